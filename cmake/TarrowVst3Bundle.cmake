# tarrow_add_vst3_bundle(NAME <name> KERNEL <library> [DESCRIPTION <file.uidesc>])
#
# The VST 3 part of tarrow_add_plugin (TarrowPlugin.cmake), which a plug-in's
# folder calls instead.
# Builds <name>.vst3 in the build tree from the VST 3 shell and one kernel
# library, which must define pluginRegistration() (PluginRegistration.h):
#   Linux:   <name>.vst3/Contents/x86_64-linux/<name>.so, with the UI
#            description (when given) in Contents/Resources;
#   Windows: <name>.vst3/Contents/x86_64-win/<name>.vst3, a DLL exporting
#            exactly InitDll, ExitDll and GetPluginFactory under the module
#            name <name>.vst3, with the description embedded as the resource
#            of type "DATA" named after the file (upper case).
# Both get Contents/Resources/moduleinfo.json, written from the built module
# itself (tools/product/moduleinfo) so it cannot disagree with the factory.
# The module target is called <name>; the bundle's folder is in the cache
# variable <NAME>_BUNDLE_DIR (upper case) and the target property BUNDLE_DIR;
# the target <name>_moduleinfo writes moduleinfo.json.
# Every bundle goes on the build's list of VST 3 bundles (TarrowBundleList.cmake)
# with the facts its kernel states (tests/support/BundleFactsMain.cpp), which
# the generic bundle tests hold the loaded bundle to.
include(TarrowArguments)
include(TarrowBundleList)
include(TarrowPrograms)
function(tarrow_add_vst3_bundle)
  cmake_parse_arguments(PARSE_ARGV 0 BUNDLE "" "NAME;KERNEL;DESCRIPTION" "")
  tarrow_refuse_unknown_arguments(tarrow_add_vst3_bundle BUNDLE NAME KERNEL DESCRIPTION)
  if(NOT BUNDLE_NAME OR NOT BUNDLE_KERNEL)
    message(FATAL_ERROR "tarrow_add_vst3_bundle needs NAME and KERNEL")
  endif()
  set(name ${BUNDLE_NAME})
  set(shell_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../vst3shell)
  set(bundle_dir ${CMAKE_BINARY_DIR}/${name}.vst3)
  string(TOUPPER ${name} upper_name)
  set(${upper_name}_BUNDLE_DIR ${bundle_dir} CACHE INTERNAL "The built ${name} VST 3 bundle")

  add_library(${name} MODULE ${shell_dir}/PluginFactoryEntry.cpp
    $<TARGET_OBJECTS:tarrow_vst3sdk_moduleentry>)
  # The kernel after the shell: the shell's call of pluginRegistration() is
  # what pulls the kernel's objects out of its library.
  target_link_libraries(${name} PRIVATE tarrow_vst3shell ${BUNDLE_KERNEL})
  tarrow_vst3_warnings(${name})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUNDLE_DIR ${bundle_dir})
  if(WIN32)
    _tarrow_windows_module(${name} ${bundle_dir} "${BUNDLE_DESCRIPTION}")
  else()
    _tarrow_linux_module(${name} ${bundle_dir} "${BUNDLE_DESCRIPTION}")
  endif()
  _tarrow_module_info(${name} ${bundle_dir})
  _tarrow_bundle_facts(${name} ${BUNDLE_KERNEL} facts_file)
  tarrow_program_path(listed_bundle ${bundle_dir})
  tarrow_program_path(listed_facts ${facts_file})
  _tarrow_record_bundle(vst3 ${name} ${listed_bundle} ${listed_facts})
  add_dependencies(tarrow_vst3_bundles ${name} ${name}_moduleinfo ${name}_facts)
endfunction()

function(_tarrow_linux_module name bundle_dir description)
  set(shell_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../vst3shell)
  set_target_properties(${name} PROPERTIES
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/x86_64-linux
    LINK_DEPENDS ${shell_dir}/ModuleExports.map)
  # Exactly the entry points Linux hosts look up, nothing else.
  target_link_options(${name} PRIVATE -Wl,--version-script=${shell_dir}/ModuleExports.map)
  # The editor's text libraries (pango, through glib's type system) cannot be
  # unloaded and loaded again in one process: their types stay registered and
  # the second load deadlocks. Hosts unload and reload plug-ins, so the module
  # stays resident once loaded.
  target_link_options(${name} PRIVATE -Wl,-z,nodelete)
  if(NOT TARROW_SANITIZE AND NOT TARROW_FUZZ)
    # Sanitizer runtimes live in the host executable, so only a plain build can
    # insist that the module resolves everything it needs.
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  if(description)
    get_filename_component(description_name ${description} NAME)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${description})
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}/Contents/Resources
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${description}
              ${bundle_dir}/Contents/Resources/${description_name})
  endif()
endfunction()

# Runtimes are linked statically (TarrowWindows.cmake), so the DLL imports
# only Windows system DLLs.
function(_tarrow_windows_module name bundle_dir description)
  set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  file(WRITE ${def_file}.in
    "; Exactly the three entry points VST 3 hosts look up, ordinals in\n"
    "; alphabetical order, and the module's own name in its export directory.\n"
    "LIBRARY \"${name}.vst3\"\nEXPORTS\n    ExitDll @1\n    GetPluginFactory @2\n    InitDll @3\n")
  configure_file(${def_file}.in ${def_file} COPYONLY)
  target_sources(${name} PRIVATE ${def_file})
  set_target_properties(${name} PROPERTIES
    SUFFIX ".vst3"
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/x86_64-win
    LINK_DEPENDS ${def_file})
  if(description)
    get_filename_component(description_name ${description} NAME)
    string(TOUPPER ${description_name} resource_name)
    set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    file(WRITE ${rc_file}.in
      "// The UI description, read by the editor through the module handle.\n"
      "${resource_name} DATA \"${description}\"\n")
    configure_file(${rc_file}.in ${rc_file} COPYONLY)
    target_sources(${name} PRIVATE ${rc_file})
    set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS ${description})
  endif()
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}/Contents/Resources)
endfunction()

function(_tarrow_module_info name bundle_dir)
  set(output ${bundle_dir}/Contents/Resources/moduleinfo.json)
  tarrow_program_path(info_bundle ${bundle_dir})
  tarrow_program_path(info_output ${output})
  tarrow_build_step_command(command tarrow-moduleinfo)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}/Contents/Resources
    COMMAND ${command} ${info_bundle} ${PROJECT_VERSION} ${info_output}
    DEPENDS ${name} tarrow-moduleinfo
    COMMENT "Writing ${name}.vst3's moduleinfo.json from the built module"
    VERBATIM)
  add_custom_target(${name}_moduleinfo ALL DEPENDS ${output})
endfunction()

# What the kernel says the bundle must answer, written by a program that links
# the kernel alone (not the shell), so the tests compare the bundle with an
# account of its own. The target <name>_facts writes <out>, a file in the
# current build folder.
function(_tarrow_bundle_facts name kernel out)
  set(facts_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.facts)
  add_executable(${name}_facts_probe
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/support/BundleFactsMain.cpp)
  target_link_libraries(${name}_facts_probe PRIVATE ${kernel})
  tarrow_warnings(${name}_facts_probe)
  tarrow_program_path(probe_output ${facts_file})
  tarrow_build_step_command(command ${name}_facts_probe)
  add_custom_command(OUTPUT ${facts_file}
    COMMAND ${command} ${probe_output}
    DEPENDS ${name}_facts_probe
    COMMENT "Writing what ${name}'s kernel says its bundles answer"
    VERBATIM)
  add_custom_target(${name}_facts ALL DEPENDS ${facts_file})
  set(${out} ${facts_file} PARENT_SCOPE)
endfunction()
