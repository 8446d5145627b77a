// The desktop file dialog: which program runs, with which arguments, and
// what comes back. Fake `zenity` and `kdialog` scripts on PATH write down
// their arguments and answer as a user would.

#include "lib/platform/x11/DialogFileSelector.h"
#include "lib/platform/x11/X11Platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace VSTGUI;

namespace {

// A folder per process under the temporary directory; PATH is set to only its bin folder, so only
// the fake programs can be found, and PATH is restored on teardown.
class DialogFileSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("dialog-selector-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "bin");
        savedPath = std::getenv("PATH");
        setenv("PATH", (folder / "bin").c_str(), 1);
        installX11Platform();
    }
    void TearDown() override
    {
        uninstallX11Platform();
        setenv("PATH", savedPath.c_str(), 1);
        std::filesystem::remove_all(folder);
    }

    // A dialog program that records its arguments, one a line, prints
    // `answer` and exits with `status`.
    void fakeProgram(const std::string& name, const std::string& answer, int status = 0)
    {
        // The script records $0 and then every argument, one a line, into folder/arguments, prints
        // answer and exits with status.
        const auto path = folder / "bin" / name;
        // answer is placed inside single quotes in the script, so it must not itself contain a
        // single quote.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '"
                            << (folder / "arguments").string() << "'\nprintf '%s\\n' '" << answer
                            << "'\nexit " << status << "\n";
        chmod(path.c_str(), 0755);
    }
    std::vector<std::string> recordedArguments()
    {
        std::ifstream in(folder / "arguments");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Runs a save dialog as the preset writer does; the chosen path or empty.
    std::string runSaveDialog(const std::string& title = "Save preset")
    {
        CNewFileSelector* selector =
            CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
        selector->setTitle(title);
        selector->setInitialDirectory("/home/user/presets");
        selector->setDefaultSaveName("Preset_X.txt");
        std::string chosen;
        // The file is read only when runModal reports success; otherwise the result stays empty.
        if (selector->runModal()) chosen = selector->getSelectedFile(0);
        selector->forget();
        return chosen;
    }

    std::filesystem::path folder;
    std::string savedPath;
};

// The first recorded line is the program's path ($0), so each expected list is that path followed
// by the arguments. With both programs present, zenity is the one that must run.
TEST_F(DialogFileSelectorTest, SaveDialogRunsZenityFirstElseKdialog)
{
    const struct {
        const char* name;
        std::vector<std::string> programs;
        std::vector<std::string> expectedArguments;  // after the program's path
    } cases[] = {
        {"zenity",
         {"zenity"},
         {"--file-selection", "--save", "--confirm-overwrite", "--title=Save preset",
          "--filename=/home/user/presets/Preset_X.txt"}},
        {"kdialog",
         {"kdialog"},
         {"--title", "Save preset", "--getsavefilename", "/home/user/presets/Preset_X.txt"}},
        {"both",
         {"kdialog", "zenity"},
         {"--file-selection", "--save", "--confirm-overwrite", "--title=Save preset",
          "--filename=/home/user/presets/Preset_X.txt"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The bin folder is emptied per case so programs from an earlier case do not remain.
        std::filesystem::remove_all(folder / "bin");
        std::filesystem::create_directories(folder / "bin");
        for (const std::string& program : testCase.programs)
            fakeProgram(program, "/chosen/" + program + ".txt");
        // zenity when it is the only program or when both exist; kdialog only when it is alone.
        const std::string used =
            testCase.programs.back() == "zenity" || testCase.programs.size() > 1 ? "zenity"
                                                                                 : "kdialog";
        EXPECT_EQ(runSaveDialog(), "/chosen/" + used + ".txt");
        std::vector<std::string> expected{(folder / "bin" / used).string()};
        expected.insert(expected.end(), testCase.expectedArguments.begin(),
                        testCase.expectedArguments.end());
        EXPECT_EQ(recordedArguments(), expected);
    }
}

TEST_F(DialogFileSelectorTest, NoPathWhenCancelledOrWithoutAProgram)
{
    // Without any dialog program the result is empty; an exit status of 1 (cancel) or 5 also gives
    // empty, even when a path was printed.
    EXPECT_EQ(runSaveDialog(), "") << "no dialog program";
    fakeProgram("zenity", "", 1);
    EXPECT_EQ(runSaveDialog(), "") << "cancelled";
    fakeProgram("zenity", "/chosen/but/failed.txt", 5);
    EXPECT_EQ(runSaveDialog(), "") << "the program failed";
}

TEST_F(DialogFileSelectorTest, TitleReachesTheProgramVerbatimWithoutAShell)
{
    fakeProgram("zenity", "/chosen/file.txt");
    // If the title went through a shell, the touch commands in it would create this file.
    const std::string marker = (folder / "pwned").string();
    const std::string title =
        "$(touch " + marker + "); `touch " + marker + "` 'quoted' \"x\" | & ;";
    EXPECT_EQ(runSaveDialog(title), "/chosen/file.txt");
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::vector<std::string> arguments = recordedArguments();
    ASSERT_GE(arguments.size(), 5u);
    // The fifth line follows $0 and the three fixed zenity options; an exact match shows the title
    // came through unquoted and unchanged.
    EXPECT_EQ(arguments[4], "--title=" + title);
}

}  // namespace
