# tarrow_add_vst3_bundle(NAME <name> KERNEL <library> [DESCRIPTION <file.uidesc>])
#
# Builds <name>.vst3 in the build tree from the VST 3 shell and one kernel
# library, which must define pluginRegistration() (PluginRegistration.h):
#   <name>.vst3/Contents/x86_64-linux/<name>.so
#   <name>.vst3/Contents/Resources/<description>   (when DESCRIPTION is given)
# The module target is called <name>; the bundle's folder is in the cache
# variable <NAME>_BUNDLE_DIR (upper case) and the target property BUNDLE_DIR.
function(tarrow_add_vst3_bundle)
  cmake_parse_arguments(PARSE_ARGV 0 BUNDLE "" "NAME;KERNEL;DESCRIPTION" "")
  if(NOT BUNDLE_NAME OR NOT BUNDLE_KERNEL)
    message(FATAL_ERROR "tarrow_add_vst3_bundle needs NAME and KERNEL")
  endif()
  set(shell_dir ${PROJECT_SOURCE_DIR}/vst3shell)
  set(bundle_dir ${CMAKE_BINARY_DIR}/${BUNDLE_NAME}.vst3)
  string(TOUPPER ${BUNDLE_NAME} upper_name)
  set(${upper_name}_BUNDLE_DIR ${bundle_dir} CACHE INTERNAL "The built ${BUNDLE_NAME} VST 3 bundle")

  add_library(${BUNDLE_NAME} MODULE ${shell_dir}/PluginFactoryEntry.cpp
    $<TARGET_OBJECTS:tarrow_vst3sdk_moduleentry>)
  # The kernel after the shell: the shell's call of pluginRegistration() is
  # what pulls the kernel's objects out of its library.
  target_link_libraries(${BUNDLE_NAME} PRIVATE tarrow_vst3shell ${BUNDLE_KERNEL})
  tarrow_vst3_warnings(${BUNDLE_NAME})
  set_target_properties(${BUNDLE_NAME} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${BUNDLE_NAME}
    SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/x86_64-linux
    BUNDLE_DIR ${bundle_dir}
    LINK_DEPENDS ${shell_dir}/ModuleExports.map)
  # Exactly the entry points Linux hosts look up, nothing else.
  target_link_options(${BUNDLE_NAME} PRIVATE -Wl,--version-script=${shell_dir}/ModuleExports.map)
  # The editor's text libraries (pango, through glib's type system) cannot be
  # unloaded and loaded again in one process: their types stay registered and
  # the second load deadlocks. Hosts unload and reload plug-ins, so the module
  # stays resident once loaded.
  target_link_options(${BUNDLE_NAME} PRIVATE -Wl,-z,nodelete)
  if(NOT TARROW_SANITIZE)
    # Sanitizer runtimes live in the host executable, so only a plain build can
    # insist that the module resolves everything it needs.
    target_link_options(${BUNDLE_NAME} PRIVATE -Wl,--no-undefined)
  endif()
  if(BUNDLE_DESCRIPTION)
    get_filename_component(description_name ${BUNDLE_DESCRIPTION} NAME)
    set_property(TARGET ${BUNDLE_NAME} APPEND PROPERTY LINK_DEPENDS ${BUNDLE_DESCRIPTION})
    add_custom_command(TARGET ${BUNDLE_NAME} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}/Contents/Resources
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${BUNDLE_DESCRIPTION}
              ${bundle_dir}/Contents/Resources/${description_name})
  endif()
endfunction()
