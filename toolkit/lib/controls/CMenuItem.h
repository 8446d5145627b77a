#pragma once

#include "../VSTGUIBase.h"

#include <string>

namespace VSTGUI {

class CMenuItem : public CBaseObject {
public:
    enum Flags : int32_t {
        kNoFlags = 0,
        kDisabled = 1 << 0,
        kTitle = 1 << 1,
        kChecked = 1 << 2,
        kSeparator = 1 << 3
    };

    explicit CMenuItem(const std::string& itemTitle, int32_t itemFlags = kNoFlags)
        : title(itemTitle), flags(itemFlags)
    {
    }
    const std::string& getTitle() const { return title; }
    void setTitle(const std::string& newTitle) { title = newTitle; }
    int32_t getFlags() const { return flags; }
    bool isEnabled() const { return !(flags & kDisabled); }
    bool isSeparator() const { return (flags & kSeparator) != 0; }
    bool isTitle() const { return (flags & kTitle) != 0; }
    bool isChecked() const { return (flags & kChecked) != 0; }
    bool isSelectable() const { return isEnabled() && !isSeparator() && !isTitle(); }

private:
    std::string title;
    int32_t flags;
};

class CCommandMenuItem;

// An object that menu commands are routed to (an editor, typically).
class ICommandMenuItemTarget {
public:
    virtual ~ICommandMenuItemTarget() = default;
    // Whether the item may be chosen now (it may update the item first).
    virtual bool validateCommandMenuItem(CCommandMenuItem* item) = 0;
    // True when the command was carried out.
    virtual bool onCommandMenuItemSelected(CCommandMenuItem* item) = 0;
};

// A menu entry that names a command (category and name) and the target that
// carries it out.
class CCommandMenuItem : public CMenuItem {
public:
    CCommandMenuItem(const std::string& itemTitle, const std::string& category,
                     const std::string& name, ICommandMenuItemTarget* target = nullptr)
        : CMenuItem(itemTitle), commandCategory(category), commandName(name), itemTarget(target)
    {
    }
    const std::string& getCommandCategory() const { return commandCategory; }
    const std::string& getCommandName() const { return commandName; }
    ICommandMenuItemTarget* getItemTarget() const { return itemTarget; }
    void setItemTarget(ICommandMenuItemTarget* target) { itemTarget = target; }
    bool validate() { return !itemTarget || itemTarget->validateCommandMenuItem(this); }
    bool execute() { return itemTarget && itemTarget->onCommandMenuItemSelected(this); }

private:
    std::string commandCategory;
    std::string commandName;
    ICommandMenuItemTarget* itemTarget;
};

}  // namespace VSTGUI
