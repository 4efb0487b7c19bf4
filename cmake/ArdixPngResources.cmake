# ardix_add_png_resources(<target> FUNCTION <name> RESOURCES <id> <png> [<id> <png> ...] [DEPENDS <target>...])
#
# Compiles the PNG files into <target> as its module resources of type "PNG" under their ids, where the
# stand-in LICE's LICE_LoadPNGFromResource(module, id) finds them. The generated source defines
# `HINSTANCE <name>()`, the handle of this module (declare it where the module instance is set). The
# PNGs may be made at build time: the embedding runs whenever one of them changes, after the targets
# given with DEPENDS (the generator) have been built. Relative paths are taken from the current source
# folder, so give generated PNGs with their full path.
include_guard(GLOBAL)

function(ardix_add_png_resources target)
    cmake_parse_arguments(ARG "" "FUNCTION" "RESOURCES;DEPENDS" ${ARGN})
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ArdixEmbedFiles.cmake)
    if(NOT ARG_FUNCTION)
        message(FATAL_ERROR "ardix_add_png_resources(${target}): FUNCTION is required")
    endif()
    list(LENGTH ARG_RESOURCES count)
    math(EXPR odd "${count} % 2")
    if(count EQUAL 0 OR odd)
        message(FATAL_ERROR "ardix_add_png_resources(${target}): RESOURCES takes pairs of id and file")
    endif()

    set(entries "")
    set(files "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET ARG_RESOURCES ${i} id)
        list(GET ARG_RESOURCES ${j} file)
        if(NOT id MATCHES "^[0-9]+$")
            message(FATAL_ERROR "ardix_add_png_resources(${target}): '${id}' is not a resource id")
        endif()
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND files ${file})
        string(APPEND entries "${id}|${file}|")
    endforeach()
    string(REGEX REPLACE "\\|$" "" entries "${entries}")

    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_png_resources.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DKIND=png-resources -DFUNCTION=${ARG_FUNCTION} -DENTRIES=${entries}
                -DOUTPUT=${output} -P ${script}
        DEPENDS ${files} ${script} ${ARG_DEPENDS}
        COMMENT "Embedding the PNG resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
    target_link_libraries(${target} PRIVATE lice)
endfunction()
