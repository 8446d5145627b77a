/*
 * Turns the GUI's parameter copies into preset source text and saves it in a file the user
 * chooses. writePresetCode asks for a save path and names the preset after that file with
 * presetNameForPath. It writes presetCodeText's output, with each value asked from the connector
 * by parameter id. Nothing is written without a connector, a chosen path or a file that opens.
 */
#include "PresetCodeWriter.h"

#include "NumberText.h"
#include "PluginGUI.h"

#include "lib/CFileStream.h"
#include "lib/CNewFileSelector.h"

#include <locale>
#include <sstream>

std::string presetNameForPath(const std::string& path)
{
    // Both separators are searched, so "a/b\\Preset_X.txt" gives "Preset_X", and "x.y.txt" gives
    // "x.y" because only the last dot is cut.
    const size_t slash = path.find_last_of("\\/");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string presetCodeText(const std::string& name,
                           const std::vector<std::unique_ptr<PluginParameter>>& parameters,
                           const std::function<double(uint32_t)>& valueOf)
{
    // Values as a default-formatted stream writes them in the "C" locale (six
    // significant digits, shortest form), whatever locale the host has set.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "\tint index = 0;\t/*** declare this once at the top of the presets function, "
           "comment out otherwise */\n"
        << "\t// --- Plugin Preset: " << name << "\n"
        << "\tPresetInfo* " << name << " = new PresetInfo(index++, \"" << name << "\");\n"
        << "\tinitPresetParameters(" << name << "->presetParameters);\n";
    // Writing i + 1 < size rather than i < size - 1 skips the last entry and also keeps an empty
    // list from wrapping the unsigned subtraction.
    for (size_t i = 0; i + 1 < parameters.size(); ++i) {
        const PluginParameter* parameter = parameters[i].get();
        if (parameter == nullptr) continue;
        const auto id = static_cast<uint32_t>(parameter->controlId());
        out << "\tsetPresetParameter(" << name << "->presetParameters, " << id << ", "
            << NumberText::general(valueOf(id)) << ");\t// --- " << parameter->name() << "\n";
    }
    // Null entries still count here, so addPreset is written whenever the list has more than the
    // pseudo-parameter.
    if (parameters.size() > 1) out << "\taddPreset(" << name << ");\n\n";
    return out.str();
}

namespace VSTGUI {

void PluginGUI::writePresetCode()
{
    // Every value is read through the connector, so without one there is nothing to write.
    if (guiConnector == nullptr) return;
    std::string path;
    if (CNewFileSelector* selector =
            CNewFileSelector::create(frame, CNewFileSelector::kSelectSaveFile)) {
        selector->setTitle("Save Preset File");
        selector->setDefaultSaveName("Preset_X.txt");
        // A cancelled dialog leaves path empty, and the function then returns before opening any
        // file.
        if (selector->runModal() && selector->getNumSelectedFiles() > 0)
            if (const char* chosen = selector->getSelectedFile(0)) path = chosen;
        // Drops the reference create handed out, whether or not a file was chosen.
        selector->forget();
    }
    if (path.empty()) return;
    CFileStream file;
    // Truncate mode replaces an existing file's contents instead of appending to them.
    if (!file.open(path.c_str(), CFileStream::kWriteMode | CFileStream::kTruncateMode)) return;
    file << presetCodeText(presetNameForPath(path), parameterCopies,
                           [this](uint32_t id) { return guiConnector->queryActualValue(id); });
    file.close();
}

}  // namespace VSTGUI
