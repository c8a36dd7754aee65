# The product's own JUCE code, one library per layer (see VandrelLayers),
# compiled once and linked by both deliverables and by the tests. The
# plug-in links the layers up to the editor; only the standalone program
# links the standalone shell.
vandrel_add_layer(platform LIBS vandrel_juce)
# The product's name, maker and version, for every layer from the lowest that names them up.
target_compile_definitions(vandrel_platform PUBLIC
    VANDREL_PRODUCT_NAME="${VANDREL_PRODUCT_NAME}"
    VANDREL_COMPANY_NAME="${VANDREL_COMPANY_NAME}"
    VANDREL_VERSION_STRING="${PROJECT_VERSION}")
vandrel_add_layer(processor BELOW platform dsp nam LIBS vandrel_juce)
vandrel_add_layer(ui BELOW processor design LIBS vandrel_resources)
vandrel_add_layer(editor BELOW ui)
vandrel_add_layer(standalone BELOW editor)

# Everything at once, for tests and tools that drive the whole product.
add_library(vandrel_product INTERFACE)
target_link_libraries(vandrel_product INTERFACE vandrel_standalone)

set(VANDREL_VENDOR_URL "https://www.orbek-engineering.com" CACHE STRING "Vendor web address in the plug-in's information")
set(VANDREL_VENDOR_EMAIL "support@orbek-engineering.com" CACHE STRING "Vendor e-mail address in the plug-in's information")

juce_add_plugin(Vandrel
    PRODUCT_NAME "${VANDREL_PRODUCT_NAME}"
    VERSION "${PROJECT_VERSION}"
    COMPANY_NAME "${VANDREL_COMPANY_NAME}"
    COMPANY_WEBSITE "${VANDREL_VENDOR_URL}"
    COMPANY_EMAIL "${VANDREL_VENDOR_EMAIL}"
    PLUGIN_MANUFACTURER_CODE Orbk
    PLUGIN_CODE Vndl
    FORMATS VST3 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx Tools
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_link_libraries(Vandrel PUBLIC vandrel_editor)
if(TARGET Vandrel_Standalone)
    target_link_libraries(Vandrel_Standalone PRIVATE vandrel_standalone)
endif()
# JUCE opens libX11 at run time and closes it on quitting; the leak checker
# then finds the X library's still-referenced blocks unreachable. Linked in,
# the library stays mapped until the check has run.
if(VANDREL_SANITIZE AND TARGET Vandrel_Standalone)
    target_link_libraries(Vandrel_Standalone PRIVATE "-Wl,--no-as-needed" X11 "-Wl,--as-needed")
endif()
# These targets compile nothing but JUCE's plug-in wrapper sources.
foreach(wrapper Vandrel Vandrel_VST3 Vandrel_Standalone)
    if(TARGET ${wrapper})
        vandrel_juce_sanitizer_exceptions(${wrapper})
    endif()
endforeach()
# Under the sanitizers the module's runtime calls are found in the host that
# loads it (clang links the runtime into executables only).
if(VANDREL_SANITIZE AND TARGET Vandrel_VST3)
    get_target_property(vst3_link_options Vandrel_VST3 LINK_OPTIONS)
    list(REMOVE_ITEM vst3_link_options "-Wl,--no-undefined")
    set_target_properties(Vandrel_VST3 PROPERTIES LINK_OPTIONS "${vst3_link_options}")
endif()
# The module exports its entry points only (see the map's comment).
if(TARGET Vandrel_VST3)
    target_link_options(Vandrel_VST3 PRIVATE "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/Vst3Exports.map")
    set_property(TARGET Vandrel_VST3 APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/Vst3Exports.map")
endif()
set(VANDREL_VST3_BUNDLE "${CMAKE_BINARY_DIR}/Vandrel_artefacts/$<CONFIG>/VST3/Vandrel.vst3")

# The standalone program brings its own application object and window.
target_compile_definitions(Vandrel PUBLIC JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

# The VST3 module compiles a mended copy of JUCE's wrapper source, made in the
# build folder from the installed JUCE at build time (see the script for why).
if(TARGET Vandrel_VST3 AND TARGET juce_audio_plugin_client_VST3)
    set(vst3_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(vst3_wrapper "${vst3_client_dir}/VST3/juce_VST3_Wrapper.cpp")
    set(vst3_mended "${CMAKE_BINARY_DIR}/juce-mended/juce_VST3_Wrapper.cpp")
    add_custom_command(OUTPUT "${vst3_mended}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/juce-mended"
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${vst3_wrapper}" "-DDESTINATION=${vst3_mended}"
                -P "${PROJECT_SOURCE_DIR}/cmake/MendVst3Wrapper.cmake"
        DEPENDS "${vst3_wrapper}" "${PROJECT_SOURCE_DIR}/cmake/MendVst3Wrapper.cmake"
        COMMENT "Mending JUCE's VST3 wrapper (run loops shared by several views)"
        VERBATIM)

    # The module's own source does nothing but include the wrapper: it goes,
    # and the mended copy comes in its place.
    get_target_property(vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FILTER vst3_client_sources EXCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${vst3_client_sources}")
    target_sources(Vandrel_VST3 PRIVATE "${vst3_mended}")
    # The copy's own relative includes ("../utility/...") still reach JUCE's files.
    set_source_files_properties("${vst3_mended}" TARGET_DIRECTORY Vandrel_VST3 PROPERTIES
        INCLUDE_DIRECTORIES "${vst3_client_dir}/VST3")
endif()

# The user guide, made from its groff source and put where the program looks
# for it: beside the standalone executable and in the VST3 bundle's top folder.
find_program(VANDREL_GROFF groff)
if(NOT VANDREL_GROFF)
    message(FATAL_ERROR "groff is needed to make the user guide (Debian packages groff; scripts/deps installs it)")
endif()
execute_process(COMMAND sh -c "printf '.LP\\nx\\n' | \"${VANDREL_GROFF}\" -ms -Tpdf > /dev/null"
                RESULT_VARIABLE groff_pdf_result OUTPUT_QUIET ERROR_QUIET)
if(NOT groff_pdf_result EQUAL 0)
    message(FATAL_ERROR "groff cannot write PDF here: install the full Debian package groff, not only groff-base "
                        "(scripts/deps installs it)")
endif()
set(VANDREL_USER_GUIDE "${CMAKE_BINARY_DIR}/userguide.pdf")
add_custom_command(OUTPUT "${VANDREL_USER_GUIDE}"
    COMMAND sh -c "\"$0\" -ms -Tpdf -wall \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\""
            "${VANDREL_GROFF}" "${PROJECT_SOURCE_DIR}/docs/userguide.ms" "${VANDREL_USER_GUIDE}"
    DEPENDS "${PROJECT_SOURCE_DIR}/docs/userguide.ms"
    COMMENT "Making the user guide"
    VERBATIM)
add_custom_target(vandrel_user_guide DEPENDS "${VANDREL_USER_GUIDE}")
foreach(deliverable Vandrel_Standalone Vandrel_VST3)
    if(TARGET ${deliverable})
        add_dependencies(${deliverable} vandrel_user_guide)
    endif()
endforeach()
# Copied after every link of a deliverable, and again by vandrel_user_guide_in_place
# whenever a copy went missing or the guide changed without a relink.
set(guide_copies "")
if(TARGET Vandrel_Standalone)
    set(standalone_guide_copy "${CMAKE_COMMAND}" -E copy_if_different "${VANDREL_USER_GUIDE}"
                              "$<TARGET_FILE_DIR:Vandrel_Standalone>/userguide.pdf")
    add_custom_command(TARGET Vandrel_Standalone POST_BUILD COMMAND ${standalone_guide_copy} VERBATIM)
    list(APPEND guide_copies COMMAND ${standalone_guide_copy})
endif()
if(TARGET Vandrel_VST3)
    set(vst3_guide_copy "${CMAKE_COMMAND}" -E copy_if_different "${VANDREL_USER_GUIDE}" "${VANDREL_VST3_BUNDLE}/userguide.pdf")
    add_custom_command(TARGET Vandrel_VST3 POST_BUILD COMMAND ${vst3_guide_copy} VERBATIM)
    list(APPEND guide_copies COMMAND ${vst3_guide_copy})
endif()
add_custom_target(vandrel_user_guide_in_place ALL ${guide_copies} VERBATIM)
foreach(deliverable Vandrel_Standalone Vandrel_VST3)
    if(TARGET ${deliverable})
        add_dependencies(vandrel_user_guide_in_place ${deliverable})
    endif()
endforeach()
