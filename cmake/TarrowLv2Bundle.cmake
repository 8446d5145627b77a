# tarrow_add_lv2_bundle(NAME <name> KERNEL <library> [PRESETS <table.tsv>]
#                       [UI_DESCRIPTION <file.uidesc>])
#
# The LV2 part of tarrow_add_plugin (TarrowPlugin.cmake), which a plug-in's
# folder calls instead.
# Builds <name>.lv2 in the build tree from the LV2 shell and one kernel
# library, which must define pluginRegistration() (PluginRegistration.h):
# <name>.lv2/<name>.so exporting exactly lv2_descriptor, and the Turtle files
# hosts read without loading it (manifest.ttl, <name>.ttl and, from a preset
# table, presets.ttl), written from the same kernel by tools/product/lv2ttl and checked
# with serdi (syntax) and sord_validate (against the LV2 vocabularies): an
# error fails the build. Linux only; a cross build makes
# the library alone.
# The module target is <name>_lv2; the bundle's folder is in the cache variable
# <NAME>_LV2_BUNDLE_DIR (upper case) and the target property BUNDLE_DIR; the
# target <name>_lv2_turtle writes the Turtle files. Every bundle goes on the
# build's list of LV2 bundles (TarrowBundleList.cmake), which the generic LV2
# tests run over.
# With a UI description the bundle also gets the editor as an LV2 UI
# (TarrowLv2Ui.cmake), declared in the manifest.
include(TarrowArguments)
include(TarrowLv2Ui)
include(TarrowBundleList)
include(TarrowPrograms)
function(tarrow_add_lv2_bundle)
  cmake_parse_arguments(PARSE_ARGV 0 BUNDLE "" "NAME;KERNEL;PRESETS;UI_DESCRIPTION" "")
  tarrow_refuse_unknown_arguments(tarrow_add_lv2_bundle BUNDLE NAME KERNEL PRESETS UI_DESCRIPTION)
  if(NOT BUNDLE_NAME OR NOT BUNDLE_KERNEL)
    message(FATAL_ERROR "tarrow_add_lv2_bundle needs NAME and KERNEL")
  endif()
  if(WIN32 OR NOT TARGET tarrow_lv2shell)
    return()
  endif()
  set(name ${BUNDLE_NAME})
  set(shell_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../lv2shell)
  set(bundle_dir ${CMAKE_BINARY_DIR}/${name}.lv2)
  string(TOUPPER ${name} upper_name)
  set(${upper_name}_LV2_BUNDLE_DIR ${bundle_dir} CACHE INTERNAL "The built ${name} LV2 bundle")

  add_library(${name}_lv2 MODULE ${shell_dir}/Lv2Entry.cpp)
  # The kernel after the shell: the shell's call of pluginRegistration() is
  # what pulls the kernel's objects out of its library.
  target_link_libraries(${name}_lv2 PRIVATE tarrow_lv2shell ${BUNDLE_KERNEL})
  tarrow_warnings(${name}_lv2)
  set_target_properties(${name}_lv2 PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${shell_dir}/Lv2Exports.map
    BUNDLE_DIR ${bundle_dir})
  target_link_options(${name}_lv2 PRIVATE -Wl,--version-script=${shell_dir}/Lv2Exports.map)
  if(NOT TARROW_SANITIZE AND NOT TARROW_FUZZ)
    target_link_options(${name}_lv2 PRIVATE -Wl,--no-undefined)
  endif()

  set(ui_arguments "")
  set(ui_vocabularies "")
  if(BUNDLE_UI_DESCRIPTION AND TARGET tarrow_lv2ui)
    _tarrow_add_lv2_ui(${name} ${BUNDLE_KERNEL} ${bundle_dir} ${BUNDLE_UI_DESCRIPTION})
    set(ui_arguments --ui ${name}_ui.so)
    file(GLOB ui_vocabularies ${TARROW_LV2_VOCABULARY_DIR}/ui.lv2/*.ttl
      ${TARROW_LV2_VOCABULARY_DIR}/options.lv2/*.ttl ${TARROW_LV2_VOCABULARY_DIR}/urid.lv2/*.ttl)
  endif()

  # A cross build makes the library only: its Turtle tool could not run here,
  # and the files do not depend on the processor.
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  # The Turtle tool links the same kernel, so it states exactly what the
  # module's descriptors and ports are.
  add_executable(${name}_lv2ttl ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/product/lv2ttl/Lv2TurtleMain.cpp)
  target_link_libraries(${name}_lv2ttl PRIVATE tarrow_lv2shell ${BUNDLE_KERNEL})
  tarrow_warnings(${name}_lv2ttl)
  set(outputs ${bundle_dir}/manifest.ttl ${bundle_dir}/${name}.ttl)
  set(preset_arguments "")
  if(BUNDLE_PRESETS)
    list(APPEND outputs ${bundle_dir}/presets.ttl)
    set(preset_arguments ${BUNDLE_PRESETS})
  endif()
  set(checks "")
  foreach(output IN LISTS outputs)
    list(APPEND checks COMMAND sh -c "\"$0\" -q -i turtle -o ntriples \"$1\" > /dev/null"
      ${TARROW_SERDI} ${output})
  endforeach()
  # Then the files against the vocabularies they use: types, ranges and
  # required properties (the RDF schemas, core, units, port properties, presets).
  file(GLOB vocabularies ${TARROW_LV2_VOCABULARY_DIR}/schemas.lv2/*.ttl
    ${TARROW_LV2_VOCABULARY_DIR}/core.lv2/*.ttl ${TARROW_LV2_VOCABULARY_DIR}/units.lv2/*.ttl
    ${TARROW_LV2_VOCABULARY_DIR}/port-props.lv2/*.ttl ${TARROW_LV2_VOCABULARY_DIR}/presets.lv2/*.ttl)
  list(APPEND vocabularies ${ui_vocabularies})
  list(APPEND checks COMMAND sh -c "\"$0\" \"$@\" > /dev/null" ${TARROW_SORD_VALIDATE}
    ${vocabularies} ${outputs})
  tarrow_build_step_command(write_turtle ${name}_lv2ttl)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}
    COMMAND ${write_turtle} ${ui_arguments} ${bundle_dir} ${name} ${preset_arguments}
    ${checks}
    DEPENDS ${name}_lv2ttl ${BUNDLE_PRESETS}
    COMMENT "Writing and checking ${name}.lv2's Turtle files from the kernel"
    VERBATIM)
  add_custom_target(${name}_lv2_turtle ALL DEPENDS ${outputs})
  add_dependencies(${name}_lv2 ${name}_lv2_turtle)
  _tarrow_record_bundle(lv2 ${name} ${bundle_dir})
  add_dependencies(tarrow_lv2_bundles ${name}_lv2)
endfunction()
