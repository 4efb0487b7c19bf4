# Run-time instruction set dispatch: the build as a whole targets every x86-64 processor; the files
# named here are compiled for a larger instruction set as well, and the code calls into them only after
# asking the processor whether it has those instructions.
function(ardix_simd_sources flags)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
        set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
            PROPERTIES COMPILE_OPTIONS "${flags}")
    endif()
endfunction()

# AVX2 with fused multiply-add (every x86-64 processor since about 2013-2015).
function(ardix_avx2_fma_sources)
    ardix_simd_sources("-mavx2;-mfma" ${ARGN})
endfunction()

# AVX-512 with its 256-bit forms and 32 vector registers, on top of AVX2 and FMA.
function(ardix_avx512vl_sources)
    ardix_simd_sources("-mavx2;-mfma;-mavx512f;-mavx512vl" ${ARGN})
endfunction()

# The processor check and the names of the instruction sets, for the libraries that dispatch.
if(NOT TARGET ardix_simd)
    add_library(ardix_simd INTERFACE)
    target_include_directories(ardix_simd INTERFACE ${CMAKE_CURRENT_LIST_DIR}/simd)
endif()
