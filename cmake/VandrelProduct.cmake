# The product's own JUCE code, one library per layer (see VandrelLayers),
# compiled once and linked by both deliverables and by the tests. The
# plug-in links the layers up to the editor; only the standalone program
# links the standalone shell.
vandrel_add_layer(platform BELOW common LIBS vandrel_juce)
vandrel_add_layer(processor BELOW platform dsp nam common LIBS vandrel_juce)
target_compile_definitions(vandrel_processor PUBLIC
    VANDREL_PRODUCT_NAME="Vandrel"
    VANDREL_VERSION_STRING="${PROJECT_VERSION}")
vandrel_add_layer(ui BELOW processor LIBS vandrel_resources)
vandrel_add_layer(editor BELOW ui)
vandrel_add_layer(standalone BELOW editor)

# Everything at once, for tests and tools that drive the whole product.
add_library(vandrel_product INTERFACE)
target_link_libraries(vandrel_product INTERFACE vandrel_standalone)

set(VANDREL_VENDOR_URL "https://www.orbek-engineering.com" CACHE STRING "Vendor web address in the plug-in's information")
set(VANDREL_VENDOR_EMAIL "support@orbek-engineering.com" CACHE STRING "Vendor e-mail address in the plug-in's information")

juce_add_plugin(Vandrel
    PRODUCT_NAME "Vandrel"
    VERSION "${PROJECT_VERSION}"
    COMPANY_NAME "Orbek engineering"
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
