# Code compiled for a wider instruction set than the baseline may run only
# after the CPU check picked it. vandrel_isa_objects() builds such files as an
# object library linked into a product library, and before that library is
# archived cmake/check-isa-objects makes sure the objects hold nothing the
# loader runs at start-up (a dynamic initialiser) and nothing the linker could
# share with other files (a weak or COMDAT copy of an inline function or
# template, or a global other than the entry points named here). A violation
# fails the build, so no program can link it.
#
#   vandrel_isa_objects(<name> INTO <library> SOURCES <file>... ENTRY_POINTS <qualified::name>...)
# Where the check can run: ELF objects of x86-64 (GNU binutils read them).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    set(VANDREL_CHECK_ISA_OBJECTS ON)
else()
    set(VANDREL_CHECK_ISA_OBJECTS OFF)
endif()

function(vandrel_isa_objects name)
    cmake_parse_arguments(arg "" "INTO" "SOURCES;ENTRY_POINTS" ${ARGN})
    add_library(${name} OBJECT ${arg_SOURCES})
    # The objects see what the library they go into sees, no more.
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${arg_INTO},INCLUDE_DIRECTORIES>)
    target_sources(${arg_INTO} PRIVATE $<TARGET_OBJECTS:${name}>)

    if(NOT VANDREL_CHECK_ISA_OBJECTS)
        return()
    endif()
    set(options "")
    foreach(entry IN LISTS arg_ENTRY_POINTS)
        list(APPEND options --entry "${entry}")
    endforeach()
    if(VANDREL_SANITIZE)
        list(APPEND options --sanitized)
    endif()
    add_custom_command(TARGET ${arg_INTO} PRE_LINK
        COMMAND "${PROJECT_SOURCE_DIR}/cmake/check-isa-objects" ${options} -- "$<TARGET_OBJECTS:${name}>"
        COMMENT "Checking that the ${name} objects run nothing before the CPU check"
        VERBATIM COMMAND_EXPAND_LISTS)
endfunction()
