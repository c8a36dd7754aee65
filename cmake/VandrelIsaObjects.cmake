# Code compiled for a wider instruction set than the baseline may run only
# after the CPU check picked it. vandrel_isa_objects() builds such files as an
# object library linked into a product library, and before that library is
# archived cmake/check-isa-objects makes sure the objects hold nothing the
# loader runs at start-up (a dynamic initialiser) and nothing the linker could
# share with other files (a weak or COMDAT copy of an inline function or
# template, or a global other than the entry points named here). A violation
# fails the build, so no program can link it.
#
#   vandrel_isa_objects(<name> INTO <library> SET <avx2|avx512> SOURCES <file>... ENTRY_POINTS <qualified::name>...)

# What each set's files are compiled with. isa::bestIsa (isa/InstructionSet.cpp)
# takes a set only on a CPU that has every extension named here: the compiler
# may use any of them anywhere in those files.
set(VANDREL_ISA_FLAGS_avx2 -mavx2 -mfma)
set(VANDREL_ISA_FLAGS_avx512 -mavx512f -mavx512vl -mavx512dq -mavx512bw -mavx2 -mfma)
# Where the check can run: ELF objects of x86-64 (GNU binutils read them).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    set(VANDREL_CHECK_ISA_OBJECTS ON)
else()
    set(VANDREL_CHECK_ISA_OBJECTS OFF)
endif()

function(vandrel_isa_objects name)
    cmake_parse_arguments(arg "" "INTO;SET" "SOURCES;ENTRY_POINTS" ${ARGN})
    if(NOT DEFINED VANDREL_ISA_FLAGS_${arg_SET})
        message(FATAL_ERROR "${name}: SET must be avx2 or avx512, not '${arg_SET}'")
    endif()
    add_library(${name} OBJECT ${arg_SOURCES})
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
        target_compile_options(${name} PRIVATE ${VANDREL_ISA_FLAGS_${arg_SET}})
    endif()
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
