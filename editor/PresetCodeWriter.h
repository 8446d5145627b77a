#pragma once

// Writes the current parameter values as source lines that, pasted into a
// kernel's preset-definition function, add one more factory preset. A tool
// for the effect's designer; reached through a control on WRITE_PRESET_FILE.

#include "PluginParameter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The preset's name for a chosen path: the file name (after the last '/' or
// '\') up to its last '.'.
std::string presetNameForPath(const std::string& path);

// The file's text for `presetName`. Every parameter but the last (the GUI's
// own "Preset" pseudo-parameter) gets a line with `valueOf(id)`.
std::string presetCodeText(const std::string& presetName,
                           const std::vector<std::unique_ptr<PluginParameter>>& parameters,
                           const std::function<double(uint32_t)>& valueOf);
