#pragma once

#include "../../CNewFileSelector.h"

#include <optional>
#include <string>

namespace VSTGUI {

// A file selector that runs the system's common item dialog: the save
// dialog (IFileSaveDialog) to save, the open dialog to open a file or pick a
// folder. Its owner is the frame's window, so the dialog is modal to the
// host's window. The chosen item is returned as its file-system path only
// (an item that has none, such as a library or a device, selects nothing),
// converted from UTF-16 to UTF-8. Cancelling, or a system without the
// dialog, selects nothing. runModal blocks the calling (GUI) thread while
// its message loop runs the dialog; COM is initialised for the call when
// the thread has not done so.
class Win32FileSelector : public CNewFileSelector {
public:
    Win32FileSelector(CFrame* parent, Style style) : CNewFileSelector(parent, style) {}

protected:
    bool runModalInternal() override;
};

CNewFileSelector* makeWin32FileSelector(CFrame* parent, CNewFileSelector::Style style);

// UTF-8 and UTF-16 for paths and titles; none for text that is not valid
// in its encoding (a lone surrogate, a broken UTF-8 sequence).
std::optional<std::wstring> wideFromUtf8(const std::string& text);
std::optional<std::string> utf8FromWide(const std::wstring& text);

}  // namespace VSTGUI
