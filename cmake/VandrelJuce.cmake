# The JUCE modules the product uses, compiled once into one static library.
# JUCE's module targets are INTERFACE libraries that would otherwise compile
# JUCE again into every target linking them; here they are linked privately
# and only their include paths and definitions are passed on.
add_library(vandrel_juce STATIC)

target_link_libraries(vandrel_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_audio_basics
        juce::juce_gui_extra
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions(vandrel_juce
    PUBLIC
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_JACK=1
        JUCE_JACK_CLIENT_NAME="${VANDREL_PRODUCT_NAME}"
        JUCE_ALSA=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    INTERFACE
        $<TARGET_PROPERTY:vandrel_juce,COMPILE_DEFINITIONS>)

target_include_directories(vandrel_juce
    INTERFACE
        $<TARGET_PROPERTY:vandrel_juce,INCLUDE_DIRECTORIES>)

set_target_properties(vandrel_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# JUCE's own code is checked for memory errors but not for undefined
# behaviour: it has some (a null pointer passed to memcpy with length 0, for
# one) that the checks would stop every test on.
function(vandrel_juce_sanitizer_exceptions target)
    if(VANDREL_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
endfunction()
vandrel_juce_sanitizer_exceptions(vandrel_juce)
