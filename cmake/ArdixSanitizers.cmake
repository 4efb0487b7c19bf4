if(ARDIX_SANITIZE)
    add_compile_options(-fsanitize=${ARDIX_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${ARDIX_SANITIZE})
endif()
