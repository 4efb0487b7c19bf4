# An AAX module of the suite: <Name>.aaxplugin/Contents/x86_64-linux/<Name>.so, holding the product's
# sources, the AAX wrapper and the module entries. The product supplies AAXWrapper_GetEffectValues()
# and GetPluginFactory(). With DELIVERABLE the module is part of the `plugins` target. Every module has
# the framework's editor and exports the host side of its window system.
#
#   ardix_add_aax_plugin(<target> PRODUCT_NAME <Name> SOURCES <files...> [LIBRARIES <libs...>] [DELIVERABLE])
#
# The bundle folder is in the target property ARDIX_AAX_BUNDLE.
function(ardix_add_aax_plugin target)
    cmake_parse_arguments(ARG "DELIVERABLE" "PRODUCT_NAME" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_PRODUCT_NAME)
        message(FATAL_ERROR "ardix_add_aax_plugin(${target}): PRODUCT_NAME is required")
    endif()
    set(bundle "${CMAKE_CURRENT_BINARY_DIR}/${ARG_PRODUCT_NAME}.aaxplugin")
    add_library(${target} MODULE ${ARG_SOURCES} ${ARDIX_AAX_MODULE_ENTRY_SOURCES})
    target_sources(${target} PRIVATE ${ARDIX_AAX_EDITOR_ENTRY_SOURCES})
    target_link_libraries(${target} PRIVATE aaxwrapper iplug_graphics ${ARG_LIBRARIES})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${ARG_PRODUCT_NAME}"
        LIBRARY_OUTPUT_DIRECTORY "${bundle}/Contents/x86_64-linux"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        ARDIX_AAX_BUNDLE "${bundle}")
    # A module that misses a symbol should fail to link, not to load.
    if(NOT ARDIX_SANITIZE)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    ardix_warnings(${target})
    if(ARG_DELIVERABLE)
        add_dependencies(plugins ${target})
    endif()
endfunction()
