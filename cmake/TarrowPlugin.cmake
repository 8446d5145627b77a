# tarrow_add_plugin(NAME <name> KERNEL <library> [UI_DESCRIPTION <file.uidesc>]
#                   [PRESETS <table.tsv>])
#
# Every bundle of one plug-in that this build can make, from one kernel
# library, which must define pluginRegistration() (PluginRegistration.h):
#   <name>.vst3  where the VST 3 shell is built (Linux and Windows trees;
#                tarrow_add_vst3_bundle, TarrowVst3Bundle.cmake);
#   <name>.lv2   where the LV2 shell is built (Linux trees, kernel-only ones
#                too; tarrow_add_lv2_bundle, TarrowLv2Bundle.cmake).
# UI_DESCRIPTION gives the plug-in the editor over that UI description: in the
# VST 3 bundle, and as the LV2 UI in the LV2 bundle where the LV2 UI is built.
# Its file name is the registration's uiDescriptionName. PRESETS is a preset
# table (one row per preset: its name, then one column per parameter, as
# presets/presets.tsv), published as the LV2 bundle's presets.ttl.
# Every bundle made goes on the build's lists that the generic bundle tests
# run over. An argument it does not know stops the configure step.
include(TarrowArguments)
include(TarrowVst3Bundle)
include(TarrowLv2Bundle)
function(tarrow_add_plugin)
  cmake_parse_arguments(PARSE_ARGV 0 PLUGIN "" "NAME;KERNEL;UI_DESCRIPTION;PRESETS" "")
  tarrow_refuse_unknown_arguments(tarrow_add_plugin PLUGIN NAME KERNEL UI_DESCRIPTION PRESETS)
  if(NOT PLUGIN_NAME OR NOT PLUGIN_KERNEL)
    message(FATAL_ERROR "tarrow_add_plugin needs NAME and KERNEL")
  endif()
  if(TARGET tarrow_vst3shell)
    set(description "")
    if(PLUGIN_UI_DESCRIPTION)
      set(description DESCRIPTION ${PLUGIN_UI_DESCRIPTION})
    endif()
    tarrow_add_vst3_bundle(NAME ${PLUGIN_NAME} KERNEL ${PLUGIN_KERNEL} ${description})
  endif()
  if(TARGET tarrow_lv2shell AND NOT WIN32)
    set(lv2_options "")
    if(PLUGIN_UI_DESCRIPTION)
      list(APPEND lv2_options UI_DESCRIPTION ${PLUGIN_UI_DESCRIPTION})
    endif()
    if(PLUGIN_PRESETS)
      list(APPEND lv2_options PRESETS ${PLUGIN_PRESETS})
    endif()
    tarrow_add_lv2_bundle(NAME ${PLUGIN_NAME} KERNEL ${PLUGIN_KERNEL} ${lv2_options})
  endif()
endfunction()
