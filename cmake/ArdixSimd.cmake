# Run-time instruction set dispatch: the build as a whole targets every x86-64 processor; the files
# named here are compiled for AVX2 with FMA as well, and the code calls into them only after asking
# the processor whether it has those instructions.
function(ardix_avx2_fma_sources)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
        set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
            PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
    endif()
endfunction()
