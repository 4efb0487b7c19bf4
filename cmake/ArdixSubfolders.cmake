# Adds every direct subfolder of the calling folder that has a CMakeLists.txt, so that an area
# (tests/eq, bench/compressor, tools/plugin-host, ...) needs no line in its parent.
function(ardix_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
