# The build tree as a CMake package, for an effect built outside it against
# the libraries and tools already built here (no second build of the
# framework): a project sets Tarrow_DIR to this build tree, calls
# find_package(Tarrow CONFIG REQUIRED) and then uses tarrow_add_plugin as the
# examples do. Its bundles land in its own
# build tree, listed for the generic bundle tests (TarrowBundleList.cmake).
# Linux only, like the LV2 shell; included at the end of the top-level file,
# once every exported target exists.

set(exported tarrow_kernel tarrow_identity tarrow_vst3sdk tarrow_vst3sdk_missing tarrow_vst3sdk_moduleentry
  tarrow_toolkit tarrow_toolkit_x11 tarrow_editor tarrow_custom_views tarrow_custom_views_registration
  tarrow_vst3shell tarrow_lv2shell tarrow-moduleinfo)
if(TARGET tarrow_lv2ui)
  list(APPEND exported tarrow_lv2ui)
endif()
export(TARGETS ${exported} FILE ${CMAKE_BINARY_DIR}/TarrowTargets.cmake)
# Where a project finds the package (its Tarrow_DIR).
set(TARROW_PACKAGE_DIR ${CMAKE_BINARY_DIR})

# The system libraries the exported targets link through pkg-config's
# imported targets (PkgConfig::<prefix>, visible only in the folder that
# found them): the other project asks pkg-config for the same modules, as
# tarrow_pkg_config recorded them.
set(imported_code "")
set(prefixes "")
foreach(target IN LISTS exported)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(link MATCHES "^PkgConfig::(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST prefixes)
      list(APPEND prefixes ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
foreach(prefix IN LISTS prefixes)
  get_property(modules GLOBAL PROPERTY TARROW_PKG_CONFIG_MODULES_${prefix})
  if(NOT modules)
    message(FATAL_ERROR "TarrowPackage: PkgConfig::${prefix} was not found through tarrow_pkg_config")
  endif()
  list(JOIN modules " " modules)
  string(APPEND imported_code
    "pkg_check_modules(${prefix} REQUIRED QUIET IMPORTED_TARGET ${modules})\n")
endforeach()
if(imported_code)
  set(imported_code "find_package(PkgConfig REQUIRED)\n${imported_code}")
endif()

file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/TarrowConfig.cmake CONTENT
"# Written by the Tarrow build (cmake/TarrowPackage.cmake): its kernel framework,
# shells and bundle functions, as built in ${CMAKE_BINARY_DIR}.
${imported_code}include(\${CMAKE_CURRENT_LIST_DIR}/TarrowTargets.cmake)

list(APPEND CMAKE_MODULE_PATH \"${PROJECT_SOURCE_DIR}/cmake\")
# The bundles state the framework's version, as the product's do.
set(PROJECT_VERSION \"${PROJECT_VERSION}\")
set(TARROW_VERSION_DEFINITION [==[${TARROW_VERSION_DEFINITION}]==])
set(TARROW_SANITIZE \"${TARROW_SANITIZE}\")
set(TARROW_LV2_INCLUDE_DIR \"${TARROW_LV2_INCLUDE_DIR}\")
set(TARROW_SERDI \"${TARROW_SERDI}\")
set(TARROW_SORD_VALIDATE \"${TARROW_SORD_VALIDATE}\")
set(TARROW_LV2_VOCABULARY_DIR \"${TARROW_LV2_VOCABULARY_DIR}\")
include(TarrowCompileSettings)
include(TarrowWarnings)
include(TarrowSanitizers)
include(TarrowPlugin)
")
