#pragma once

#include "VSTGUIBase.h"

#include <functional>
#include <string>
#include <vector>

namespace VSTGUI {

class CFrame;

// A file dialog. create() asks the installed factory for a platform
// selector; without one it gives a selector that finds no file. Tests
// install a factory that answers as the user would.
class CNewFileSelector : public CBaseObject {
public:
    enum Style { kSelectFile, kSelectSaveFile, kSelectDirectory };
    using Factory = std::function<CNewFileSelector*(CFrame* parent, Style style)>;

    // The caller owns the returned reference (forget() it). Null when the
    // factory cannot make a selector.
    static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);
    static void setFactory(Factory factory);

    void setTitle(const std::string& text) { title = text; }
    const std::string& getTitle() const { return title; }
    void setDefaultSaveName(const std::string& name) { defaultSaveName = name; }
    const std::string& getDefaultSaveName() const { return defaultSaveName; }
    void setInitialDirectory(const std::string& directory) { initialDirectory = directory; }
    const std::string& getInitialDirectory() const { return initialDirectory; }
    Style getStyle() const { return selectorStyle; }
    CFrame* getParentFrame() const { return parentFrame; }

    // Blocks until the user has chosen; true when at least one file was chosen.
    bool runModal();
    uint32_t getNumSelectedFiles() const { return static_cast<uint32_t>(selectedFiles.size()); }
    // Null for an index past the end.
    const char* getSelectedFile(uint32_t index) const;

protected:
    CNewFileSelector(CFrame* parent, Style style) : parentFrame(parent), selectorStyle(style) {}
    // Runs the dialog and fills `selectedFiles`; false when cancelled.
    virtual bool runModalInternal() = 0;

    std::vector<std::string> selectedFiles;

private:
    CFrame* parentFrame;
    Style selectorStyle;
    std::string title;
    std::string defaultSaveName;
    std::string initialDirectory;
};

}  // namespace VSTGUI
