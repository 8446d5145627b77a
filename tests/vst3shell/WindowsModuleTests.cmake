# Tests of the Windows build that run on the build machine itself: the DLL's
# export and import tables (read with MinGW's objdump), and the output of the
# Windows module under Wine against the Linux module's, bit for bit.

add_test(NAME windows_module_tables
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check-windows-module-tables.sh ${TARROW_OBJDUMP}
          ${TARROW_BUNDLE_DIR}/Contents/x86_64-win/Tarrow.vst3)

# The Linux build tree whose module the Windows module must match; the test
# is skipped when it has no tarrow-raw-render.
set(TARROW_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH
  "Linux build tree whose tarrow-raw-render and bundle the Windows output is compared with")
tarrow_program_path(windows_bundle ${TARROW_BUNDLE_DIR})
tarrow_program_path(windows_output ${CMAKE_CURRENT_BINARY_DIR}/render-windows.raw)
add_test(NAME windows_output_equals_linux
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/compare-windows-linux-render.sh
          ${TARROW_LINUX_BUILD_DIR}/tools/testing/raw-render/tarrow-raw-render ${TARROW_LINUX_BUILD_DIR}/Tarrow.vst3
          ${CMAKE_CURRENT_BINARY_DIR}/render-linux.raw
          ${CMAKE_CURRENT_BINARY_DIR}/render-windows.raw
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tarrow-raw-render> ${windows_bundle} ${windows_output})
set_tests_properties(windows_output_equals_linux PROPERTIES SKIP_RETURN_CODE 77 LABELS bundle)
