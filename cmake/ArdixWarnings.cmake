# Warnings for our own code only; JUCE's and the VST3 SDK's sources keep their defaults.
function(ardix_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local -Wno-unused-parameter)
    endif()
endfunction()
