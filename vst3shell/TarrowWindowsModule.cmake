# The Windows bundle: Tarrow.vst3/Contents/x86_64-win/Tarrow.vst3, a DLL that
# exports exactly the three entry points of Tarrow.def, names itself
# Tarrow.vst3 in its export directory, carries the UI description as a
# resource and imports only Windows system DLLs (runtimes linked statically,
# see TarrowWindows.cmake). Included from this folder's CMakeLists.txt.
target_sources(Tarrow PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/Tarrow.def
  ${PROJECT_SOURCE_DIR}/resources/Tarrow.rc)
set_target_properties(Tarrow PROPERTIES
  PREFIX ""
  OUTPUT_NAME Tarrow
  SUFFIX ".vst3"
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${TARROW_BUNDLE_DIR}/Contents/x86_64-win
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Tarrow.def)
# windres reads the description through the resources folder on its include path.
target_include_directories(Tarrow PRIVATE ${PROJECT_SOURCE_DIR}/resources)
set_source_files_properties(${PROJECT_SOURCE_DIR}/resources/Tarrow.rc PROPERTIES
  OBJECT_DEPENDS ${TARROW_UI_DESCRIPTION})
add_custom_command(TARGET Tarrow POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARROW_BUNDLE_DIR}/Contents/Resources)
