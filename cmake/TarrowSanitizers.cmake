# TARROW_SANITIZE applies to every target, the SDK included, so that the
# sanitizer runtimes see the whole process.
if(TARROW_SANITIZE)
  string(REPLACE "," ";" sanitizer_list "${TARROW_SANITIZE}")
  foreach(sanitizer IN LISTS sanitizer_list)
    add_compile_options(-fsanitize=${sanitizer})
    add_link_options(-fsanitize=${sanitizer})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()
