# Runs each fuzzer briefly with TMPDIR set to an empty folder of its own and
# fails when anything is left there after the fuzzer has exited, or when a
# fuzzer whose TMPDIR names a plain file starts anyway (its files would then
# go somewhere else).
#   cmake -DFUZZERS=<exe;seeds;exe;seeds...> -DWORK=<folder> -P LeavesNoTemporaryFiles.cmake
set(failures "")
list(LENGTH FUZZERS count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET FUZZERS ${i} exe)
    list(GET FUZZERS ${j} seeds)
    get_filename_component(name "${exe}" NAME)
    set(temp "${WORK}/${name}")
    set(corpus "${WORK}/${name}-corpus") # new inputs go here, not to the seeds
    file(REMOVE_RECURSE "${temp}" "${corpus}")
    file(MAKE_DIRECTORY "${temp}" "${corpus}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${temp}" "${exe}" -runs=20 -seed=1 "${corpus}" "${seeds}"
                    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        list(APPEND failures "${name} failed (${result}): ${output}")
        continue()
    endif()
    file(GLOB left LIST_DIRECTORIES true "${temp}/*" "${temp}/.*")
    if(left)
        list(APPEND failures "${name} left ${left}")
    endif()
    file(REMOVE_RECURSE "${temp}" "${corpus}")

    set(plainFile "${WORK}/${name}-not-a-folder")
    file(WRITE "${plainFile}" "")
    file(MAKE_DIRECTORY "${corpus}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${plainFile}" "${exe}" -runs=1 "${corpus}"
                    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
        list(APPEND failures "${name} ran although TMPDIR is no folder: its files went elsewhere")
    endif()
    file(REMOVE_RECURSE "${plainFile}" "${corpus}")
endforeach()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
