# tarrow_pkg_config(<PREFIX> [REQUIRED] <module>...)
#
# pkg_check_modules(<PREFIX> IMPORTED_TARGET ...) that also records the
# modules, so the build tree's package (TarrowPackage.cmake) can ask
# pkg-config for the same ones in a project that links the exported targets:
# the imported target PkgConfig::<PREFIX> is not exported with them.

function(tarrow_pkg_config prefix)
  find_package(PkgConfig REQUIRED)
  set(modules ${ARGN})
  list(REMOVE_ITEM modules REQUIRED)
  pkg_check_modules(${prefix} ${ARGN} IMPORTED_TARGET)
  set(${prefix}_FOUND ${${prefix}_FOUND} PARENT_SCOPE)
  set_property(GLOBAL PROPERTY TARROW_PKG_CONFIG_MODULES_${prefix} ${modules})
endfunction()
