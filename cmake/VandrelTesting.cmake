# Test executables are found by name: every tests/<layer>/<Name>Tests.cpp is one
# executable, so adding a test file needs no change to the build.
#   vandrel_add_test_dir(<layer> [GUI] LIBS <targets...>)
# GUI: the executable gets a main that starts JUCE's message loop.
# A file named *RealtimeTests.cpp also gets the allocation and lock counters
# (never in a sanitizer build, whose runtime owns malloc and the locks).
# Tests that open real windows (file names with Window, Editor or Standalone,
# or a source that puts a component on the desktop itself) never run at the
# same time as each other: they share one X server, so a window of one
# process can open over another's and take the pointer a test is driving,
# and a window vanishing in one process while another walks the window tree
# kills the walker with BadWindow.
include(GoogleTest)
find_package(GTest REQUIRED)

function(vandrel_add_test_dir layer)
    cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
    file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Tests.cpp")
    foreach(source IN LISTS test_sources)
        get_filename_component(stem "${source}" NAME_WE)
        if(VANDREL_SANITIZE AND stem MATCHES "Realtime")
            continue()
        endif()
        set(target "${layer}_${stem}")
        add_executable(${target} "${source}")
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} vandrel_test_support GTest::gtest)
        if(ARG_GUI)
            target_link_libraries(${target} PRIVATE vandrel_test_gui_main)
        else()
            target_link_libraries(${target} PRIVATE GTest::gtest_main)
        endif()
        if(stem MATCHES "Realtime")
            target_link_libraries(${target} PRIVATE vandrel_test_alloc)
        endif()
        set(lock "")
        file(STRINGS "${source}" desktop_calls REGEX "addToDesktop")
        if(stem MATCHES "Window|Editor|Standalone" OR desktop_calls)
            set(lock RESOURCE_LOCK x11_windows)
        endif()
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS "${layer}" TIMEOUT 900 ${lock})
    endforeach()
endfunction()
