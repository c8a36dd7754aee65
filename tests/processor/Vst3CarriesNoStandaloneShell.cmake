# Run as a test: the plug-in module must carry none of the standalone shell's
# code (its program, window, device host and audio-device panels), which only
# the standalone program links. The editor's own classes must be there, or
# the listing proves nothing.
#   cmake -DMODULE=<Vandrel.so> -P Vst3CarriesNoStandaloneShell.cmake
find_program(NM nm REQUIRED)
execute_process(COMMAND "${NM}" -C "${MODULE}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "nm could not read ${MODULE}")
endif()
if(NOT symbols MATCHES "OrbekNAMAudioProcessorEditor::")
    message(FATAL_ERROR "${MODULE} lists no product editor code: nothing to judge")
endif()
foreach(shell CustomStandalonePluginHolder CustomStandaloneFilterWindow OrbekNAMStandaloneApp
              NotificationArea CustomAudioDeviceSelectorComponent CustomAudioDeviceSettingsPanel)
    if(symbols MATCHES "${shell}::")
        message(FATAL_ERROR "${MODULE} carries the standalone shell's ${shell}")
    endif()
endforeach()
message(STATUS "1 passed, 0 failed")
