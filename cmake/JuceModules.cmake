# The JUCE modules are compiled once into a static library per configuration and linked by every
# target that can share it: `juce_modules` serves both VST3 plug-ins, the unit tests and the tools;
# `juce_modules_host` adds VST3 hosting and audio files for the headless test host and its tests
# (hosting code has no place inside the plug-ins).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ARDIX_AUDIO_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

set(ARDIX_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

function(ardix_add_juce_modules target)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS;LIBRARIES" ${ARGN})
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags
               juce::pkgconfig_JUCE_CURL_LINUX_DEPS
               juce::pkgconfig_JUCE_IMG_LINUX_DEPS
               ${ARG_LIBRARIES})
    target_compile_definitions(${target} PRIVATE ${ARDIX_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    # Users see the module headers and the same module settings without compiling the modules again.
    target_include_directories(${target} SYSTEM INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

ardix_add_juce_modules(juce_modules
    MODULES juce::juce_audio_processors juce::juce_analytics juce::juce_cryptography juce::juce_gui_extra)

ardix_add_juce_modules(juce_modules_host
    MODULES juce::juce_audio_processors juce::juce_audio_formats juce::juce_gui_extra
    DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_MODAL_LOOPS_PERMITTED=1
    LIBRARIES PkgConfig::ARDIX_AUDIO_CODECS)

set(ARDIX_VST3_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/Vst3ModuleExports.map)

# A VST3 plug-in of the suite: product code in a static library, JUCE's VST3 wrapper around it,
# and the modules from `juce_modules`.
function(ardix_add_vst3_plugin target)
    cmake_parse_arguments(ARG "DELIVERABLE" "PRODUCT_NAME;PLUGIN_CODE;SUBCATEGORY" "SOURCES;LIBRARIES" ${ARGN})
    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        COMPANY_NAME "Quorindal"
        PLUGIN_MANUFACTURER_CODE QRDL
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        VERSION ${PROJECT_VERSION}
        FORMATS VST3
        VST3_CATEGORIES ${ARG_SUBCATEGORY}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE)
    target_sources(${target} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} juce_modules)
    # The module exports its entry points alone: hidden visibility leaves libstdc++'s template instances
    # exported, some of them unique symbols that bind across modules whatever the host's dlopen flags.
    target_link_options(${target}_VST3 PRIVATE -Wl,--version-script=${ARDIX_VST3_EXPORTS})
    # Kept mapped after dlclose: libcurl (the analytics' requests) may leave a resolver thread running
    # behind a cancelled request, which must not find its code gone.
    target_link_options(${target}_VST3 PRIVATE -Wl,-z,nodelete)
    set_property(TARGET ${target}_VST3 APPEND PROPERTY LINK_DEPENDS ${ARDIX_VST3_EXPORTS})
    if(ARG_DELIVERABLE)
        add_dependencies(plugins ${target}_VST3)
    endif()
endfunction()
