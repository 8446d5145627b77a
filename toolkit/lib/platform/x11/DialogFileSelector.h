#pragma once

#include "../../CNewFileSelector.h"

#include <string>
#include <vector>

namespace VSTGUI {

// A file selector that runs a desktop dialog program: `zenity`, else
// `kdialog`, found on PATH. The program is started with posix_spawn and an
// argument vector, never through a shell, so a title or file name is passed
// on verbatim whatever it contains. The chosen path is what the program
// prints; cancelling, a failing program or no program at all selects
// nothing. runModal blocks the calling thread until the dialog closes.
class DialogFileSelector : public CNewFileSelector {
public:
    DialogFileSelector(CFrame* parent, Style style) : CNewFileSelector(parent, style) {}

    // The program and arguments the dialog would run with, for `program`
    // ("zenity" or "kdialog"); the first element is the program's path.
    std::vector<std::string> commandFor(const std::string& programPath) const;

protected:
    bool runModalInternal() override;
};

CNewFileSelector* makeDialogFileSelector(CFrame* parent, CNewFileSelector::Style style);

// The first executable `name` in the directories of PATH, or empty.
std::string findProgramOnPath(const std::string& name);

}  // namespace VSTGUI
