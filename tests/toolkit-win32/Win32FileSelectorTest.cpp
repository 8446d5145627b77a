// The system's save dialog behind CNewFileSelector, under Wine: a timer of
// the dialog's own modal loop plays the user, pressing Save or Cancel.

#include "lib/platform/win32/Win32FileSelector.h"
#include "lib/platform/win32/Win32Platform.h"
#include "vstgui.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

using namespace VSTGUI;

namespace {

// The button the simulated user presses once the dialog is up.
int pressedButton = 0;
// Set by pressOnDialog once a visible dialog window is found and cleared by runSaveDialog before
// each run, so each test can check that the dialog really came up and was pressed.
bool dialogSeen = false;

// Thread-window enumeration callback: it skips hidden windows and any class but the standard
// dialog class "#32770". On the first match it posts a BN_CLICKED command for pressedButton and
// returns FALSE to stop the enumeration, so only one dialog gets the press.
BOOL CALLBACK pressOnDialog(HWND window, LPARAM)
{
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (!IsWindowVisible(window) || std::wstring(className) != L"#32770") return TRUE;
    dialogSeen = true;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(pressedButton, BN_CLICKED), 0);
    return FALSE;
}

// A thread timer (null window) is dispatched by whatever message loop runs on the thread, here the
// dialog's modal one. It stops itself once the dialog is seen, so the press is posted once.
void CALLBACK lookForDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), pressOnDialog, 0);
    if (dialogSeen) KillTimer(nullptr, timer);
}

// Runs a save dialog with `name` proposed in `folder`, pressing `button`.
CNewFileSelector* runSaveDialog(const std::string& folder, const std::string& name, int button)
{
    pressedButton = button;
    dialogSeen = false;
    CNewFileSelector* selector =
        CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
    // create may give null; the tests then fail on their ASSERT_NE.
    if (!selector) return nullptr;
    selector->setTitle("Write preset code");
    selector->setInitialDirectory(folder);
    selector->setDefaultSaveName(name);
    // Set before runModal because runModal does not return until the dialog closes; the dialog is
    // polled every 200 ms.
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, lookForDialog);
    selector->runModal();
    // Also covers a run where the dialog never appeared and the callback never killed the timer.
    KillTimer(nullptr, timer);
    // The caller owns the selector and must call forget() on it.
    return selector;
}

class Win32FileSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installWin32Platform();
        wchar_t temporary[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temporary);
        // A folder outside ASCII: the path crosses UTF-16 and UTF-8 both ways.
        folderWide = std::wstring(temporary) + L"Tarrow \u00dcn\u00efc\u00f8d\u00e9";
        CreateDirectoryW(folderWide.c_str(), nullptr);
        // The UTF-8 form is what the selector is given and what it must return.
        folder = *utf8FromWide(folderWide);
    }
    // RemoveDirectoryW removes only an empty folder.
    void TearDown() override { RemoveDirectoryW(folderWide.c_str()); }

    std::wstring folderWide;
    std::string folder;
};

TEST_F(Win32FileSelectorTest, SavingGivesThePathOfTheChosenFileAsUtf8)
{
    CNewFileSelector* selector = runSaveDialog(folder, "preset code.txt", IDOK);
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(selector->getNumSelectedFiles(), 1u);
    // Expected is the folder in UTF-8, a backslash and the proposed name, so the dialog's UTF-16
    // result must come back converted.
    EXPECT_EQ(std::string(selector->getSelectedFile(0)), folder + "\\preset code.txt");
    selector->forget();
}

TEST_F(Win32FileSelectorTest, CancellingGivesNoFile)
{
    CNewFileSelector* selector = runSaveDialog(folder, "preset code.txt", IDCANCEL);
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(selector->getNumSelectedFiles(), 0u);
    // Asking for index 0 when nothing was chosen gives null, not an empty string.
    EXPECT_EQ(selector->getSelectedFile(0), nullptr);
    selector->forget();
}

TEST(Win32TextTest, ConvertsBetweenUtf8AndUtf16AndRefusesBrokenText)
{
    // The same path both ways; the last character lies outside the BMP, so it is four UTF-8 bytes
    // and a surrogate pair in UTF-16.
    EXPECT_EQ(*wideFromUtf8("C:\\\xC3\x9C\\\xF0\x9F\x98\x80"), L"C:\\\u00dc\\\U0001F600");
    EXPECT_EQ(*utf8FromWide(L"C:\\\u00dc\\\U0001F600"), "C:\\\xC3\x9C\\\xF0\x9F\x98\x80");
    EXPECT_EQ(*wideFromUtf8(""), L"");
    // A lone lead byte with no continuation gives an empty result.
    EXPECT_FALSE(wideFromUtf8("\xC3"));
    // An unpaired high surrogate is refused as well.
    EXPECT_FALSE(utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xd800))));
}

}  // namespace
