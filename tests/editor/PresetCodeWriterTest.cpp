// The preset-code writer, with a file selector that answers as a user would.

#include "EditorTestSupport.h"

#include "PresetCodeWriter.h"

#include "lib/CNewFileSelector.h"
#include "lib/controls/COnOffButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace editor_test {
namespace {

// Stands in for the save dialog without showing anything. It records the title and default name it
// was given, and answers with a fixed path. An empty answer acts as a cancel and returns false.
class ScriptedSelector : public CNewFileSelector {
public:
    ScriptedSelector(CFrame* parent, std::string answer)
        : CNewFileSelector(parent, kSelectSaveFile), path(std::move(answer))
    {
    }
    // These are static so they can be read after the writer has thrown away the selector that the
    // factory made.
    static inline std::string lastTitle;
    static inline std::string lastDefaultName;

protected:
    bool runModalInternal() override
    {
        lastTitle = getTitle();
        lastDefaultName = getDefaultSaveName();
        if (path.empty()) return false;
        selectedFiles.push_back(path);
        return true;
    }

private:
    std::string path;
};

std::string readFile(const std::filesystem::path& path)
{
    // The file is read in binary so tabs and newlines are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PresetCodeWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name carries the process id, so separate test processes do not share it.
        folder = std::filesystem::temp_directory_path() /
                 ("tarrow-preset-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(editor.open());
    }
    void TearDown() override
    {
        // The factory is cleared so that no later test gets a scripted selector.
        CNewFileSelector::setFactory(nullptr);
        std::filesystem::remove_all(folder);
    }
    // Runs the writer as a user would: a control on WRITE_PRESET_FILE set to 1.
    void writeAs(const std::string& answer)
    {
        // The answer is captured by value, so every selector the writer creates during this call
        // returns the same path.
        CNewFileSelector::setFactory([answer](CFrame* parent, CNewFileSelector::Style) {
            return new ScriptedSelector(parent, answer);
        });
        // The button has the GUI as its listener and the writer's id. Setting it to 1 and passing
        // it to valueChanged is how the write starts.
        auto trigger =
            makeOwned<COnOffButton>(CRect(0, 0, 10, 10), editor.gui.get(), WRITE_PRESET_FILE);
        trigger->setValue(1.f);
        editor.gui->valueChanged(trigger);
        // The writer sets the trigger back to 0 afterwards.
        EXPECT_EQ(trigger->getValue(), 0.f);
    }

    std::filesystem::path folder;
    PedalEditor editor;
};

TEST_F(PresetCodeWriterTest, WritesTheDefaultsAsPresetSourceLines)
{
    // The preset name is the file name without its extension, used as given, space included, both
    // as the variable name and inside the quotes.
    const auto path = folder / "My Room.txt";
    writeAs(path.string());
    EXPECT_EQ(ScriptedSelector::lastTitle, "Save Preset File");
    EXPECT_EQ(ScriptedSelector::lastDefaultName, "Preset_X.txt");
    // Writing a preset file sends nothing to the host.
    EXPECT_TRUE(editor.connector->reports.empty());
    // The lines follow the order of the parameter copies, not the order of the ids. The scale
    // setting appears with index 3, the normal size, and the GUI's own pseudo-parameter does not
    // appear.
    const std::string expected =
        "\tint index = 0;\t/*** declare this once at the top of the presets function, comment out "
        "otherwise */\n"
        "\t// --- Plugin Preset: My Room\n"
        "\tPresetInfo* My Room = new PresetInfo(index++, \"My Room\");\n"
        "\tinitPresetParameters(My Room->presetParameters);\n"
        "\tsetPresetParameter(My Room->presetParameters, 0, 1);\t// --- Volume\n"
        "\tsetPresetParameter(My Room->presetParameters, 1, 0.5);\t// --- RevTime\n"
        "\tsetPresetParameter(My Room->presetParameters, 2, 0.13);\t// --- WetLevel\n"
        "\tsetPresetParameter(My Room->presetParameters, 8, 0);\t// --- InputChannel\n"
        "\tsetPresetParameter(My Room->presetParameters, 39, 0);\t// --- OffOn\n"
        "\tsetPresetParameter(My Room->presetParameters, 29, 0);\t// --- VIEW\n"
        "\tsetPresetParameter(My Room->presetParameters, 3, 0.66);\t// --- Gain\n"
        "\tsetPresetParameter(My Room->presetParameters, 6, 0);\t// --- WideModeOFFON\n"
        "\tsetPresetParameter(My Room->presetParameters, 131077, 3);\t// --- Scale GUI\n"
        "\tsetPresetParameter(My Room->presetParameters, 40, 0);\t// --- Trails\n"
        "\tsetPresetParameter(My Room->presetParameters, 41, 0);\t// --- Smooth\n"
        "\taddPreset(My Room);\n\n";
    EXPECT_EQ(readFile(path), expected);
}

TEST_F(PresetCodeWriterTest, OverwritesAnExistingFileAndSilentlyIgnoresCancelAndBadPaths)
{
    const auto path = folder / "Hall.txt";
    // The file is filled with 10000 '#' first, so a leftover '#' would show the old contents were
    // not fully replaced.
    std::ofstream(path) << std::string(10000, '#');
    writeAs(path.string());
    const std::string text = readFile(path);
    EXPECT_EQ(text.find('#'), std::string::npos);
    EXPECT_NE(text.find("PresetInfo* Hall = "), std::string::npos);

    // Neither a cancel nor a path in a folder that does not exist may throw. The bad path must not
    // create the folder either.
    writeAs("");  // cancelled
    writeAs((folder / "no-such-folder" / "a.txt").string());
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
}

TEST(PresetName, IsTheFileNameWithoutItsLastExtension)
{
    // Both kinds of slash count as separators and only the last extension is dropped. For a name
    // that starts with a dot, everything after the dot is taken as the extension, which leaves an
    // empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/me/My Room.txt", "My Room"}, {"D:/presets/Hall", "Hall"}, {"a.b.c.txt", "a.b.c"},
        {"C:\\presets\\Plate.txt", "Plate"}, {"/tmp/.hidden", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(presetNameForPath(path), name) << path;
}

TEST(PresetCodeText, FormatsValuesInShortestGeneralForm)
{
    std::vector<std::unique_ptr<PluginParameter>> parameters;
    for (int32_t id : {5, 6, 7})
        parameters.push_back(std::make_unique<PluginParameter>(id, "P", ValueKind::DoubleValue));
    // Id 7 has no entry, so values.at would throw if the writer asked for it. The test therefore
    // also shows that the last parameter is never read.
    const std::map<uint32_t, double> values = {{5, 1e-07}, {6, 1234567.0}};
    const std::string text =
        presetCodeText("N", parameters, [&](uint32_t id) { return values.at(id); });
    EXPECT_NE(text.find("N->presetParameters, 5, 1e-07);"), std::string::npos);
    // Values are printed with six significant digits in general form: 1234567 becomes 1.23457e+06.
    EXPECT_NE(text.find("N->presetParameters, 6, 1.23457e+06);"), std::string::npos);
    EXPECT_EQ(text.find(", 7, "), std::string::npos);  // the last is the GUI's pseudo-parameter
}

}  // namespace
}  // namespace editor_test
