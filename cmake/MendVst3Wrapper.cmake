# Run as a build step (cmake -P): writes DESTINATION, a copy of JUCE 7.0.5's
# VST3 wrapper source SOURCE with one correction.
#
# The wrapper keeps the host run loops its views were given in a multiset and
# forgets a closed view's loop by value, which drops every entry for that
# loop. A host that hands all views one shared run loop (Ardour does) then
# stops servicing the editors still open: they are never painted again.
# The correction forgets one entry only.
# Script mode sets no policies of its own.
cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE OR NOT DESTINATION)
    message(FATAL_ERROR "MendVst3Wrapper: SOURCE and DESTINATION are required")
endif()
if(NOT EXISTS "${SOURCE}")
    message(FATAL_ERROR "MendVst3Wrapper: JUCE's VST3 wrapper is not at ${SOURCE}")
endif()

file(READ "${SOURCE}" text)
set(faulty "hostRunLoops.erase (runLoop);")
set(mended "{ const auto one = hostRunLoops.find (runLoop); if (one != hostRunLoops.end()) hostRunLoops.erase (one); }")

# Found once when its first and last places are the same. (Matches counted as
# a list would split on the statement's own semicolon.)
string(FIND "${text}" "${faulty}" first)
string(FIND "${text}" "${faulty}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
    if(first EQUAL -1)
        set(times "not at all")
    else()
        set(times "more than once")
    endif()
    message(FATAL_ERROR "MendVst3Wrapper: expected the run-loop erase exactly once in ${SOURCE}, found it ${times}. "
                        "This JUCE is not the one the correction was made for: check whether it still "
                        "erases every entry of a shared run loop, then update or drop cmake/MendVst3Wrapper.cmake.")
endif()

string(REPLACE "${faulty}" "${mended}" text "${text}")
file(WRITE "${DESTINATION}.part" "${text}")
file(RENAME "${DESTINATION}.part" "${DESTINATION}")
