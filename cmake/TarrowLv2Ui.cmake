# _tarrow_add_lv2_ui(<name> <kernel library> <bundle dir> <description>)
#
# Called by tarrow_add_lv2_bundle for a kernel with a UI description: the
# editor as an LV2 UI, <bundle dir>/<name>_ui.so exporting exactly
# lv2ui_descriptor, with the description copied beside it. The target is
# <name>_lv2ui. The library loads the editor's text libraries (pango through
# glib's types), which cannot be unloaded and loaded again in one process,
# so it stays resident once loaded, as the VST 3 module does.
function(_tarrow_add_lv2_ui name kernel bundle_dir description)
  set(ui_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../lv2ui)
  get_filename_component(description_name ${description} NAME)
  add_library(${name}_lv2ui MODULE ${ui_dir}/Lv2UiEntry.cpp)
  target_link_libraries(${name}_lv2ui PRIVATE tarrow_lv2ui ${kernel})
  tarrow_warnings(${name}_lv2ui)
  # The bundle's file the UI opens its description from.
  target_compile_definitions(${name}_lv2ui PRIVATE TARROW_LV2_UI_DESCRIPTION="${description_name}")
  set_target_properties(${name}_lv2ui PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}_ui
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${ui_dir}/Lv2UiExports.map;${description}")
  target_link_options(${name}_lv2ui PRIVATE -Wl,--version-script=${ui_dir}/Lv2UiExports.map
    -Wl,-z,nodelete)
  if(NOT TARROW_SANITIZE AND NOT TARROW_FUZZ)
    target_link_options(${name}_lv2ui PRIVATE -Wl,--no-undefined)
  endif()
  add_custom_command(TARGET ${name}_lv2ui POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${description} ${bundle_dir}/${description_name})
  # The bundle target builds its UI too.
  add_dependencies(${name}_lv2 ${name}_lv2ui)
endfunction()
