# _tarrow_record_bundle(<format> <name> <field>...)
#
# Called by the bundle functions: adds one line for the bundle <name> to the
# build's list of <format> bundles (vst3 or lv2), <build>/<format>-bundles.list,
# which the generic bundle tests read at run time. A line is the name and the
# fields, tab-separated; paths in the fields are as the test programs see them
# (Wine paths in the Windows tree). The list is written once the whole
# configuration is read, so a bundle added anywhere in the tree is on it.
# The target tarrow_<format>_bundles builds every bundle on the list and what
# its line names; a test that reads the list depends on it.
function(_tarrow_record_bundle format name)
  set(property TARROW_${format}_BUNDLES)
  get_property(recorded GLOBAL PROPERTY ${property} SET)
  if(NOT recorded)
    add_custom_target(tarrow_${format}_bundles)
    # A deferred call reads its arguments when it runs: evaluate them now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\"
      CALL _tarrow_write_bundle_list ${format})")
  endif()
  list(JOIN ARGN "\t" fields)
  set_property(GLOBAL APPEND PROPERTY ${property} "${name}\t${fields}")
endfunction()

# The list file of <format>'s bundles in this build tree.
function(tarrow_bundle_list out format)
  set(${out} ${CMAKE_BINARY_DIR}/${format}-bundles.list PARENT_SCOPE)
endfunction()

function(_tarrow_write_bundle_list format)
  get_property(lines GLOBAL PROPERTY TARROW_${format}_BUNDLES)
  list(JOIN lines "\n" content)
  tarrow_bundle_list(list_file ${format})
  file(GENERATE OUTPUT ${list_file} CONTENT "${content}\n")
endfunction()
