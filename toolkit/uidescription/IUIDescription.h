#pragma once

#include "../lib/CBitmap.h"
#include "../lib/CColor.h"
#include "../lib/CFontDesc.h"
#include "../lib/CGradient.h"

#include <string>

namespace VSTGUI {

class CView;
class IController;
class IControlListener;

// What views and controllers may ask of a UI description while it builds
// views: its named resources and the control-tag table.
class IUIDescription {
public:
    virtual ~IUIDescription() = default;
    // Null when the name is unknown or the image cannot be decoded.
    virtual CBitmap* getBitmap(const std::string& name) const = 0;
    // Built-in ("~ NormalFont") or defined fonts; null otherwise.
    virtual CFontRef getFont(const std::string& name) const = 0;
    // A defined colour, a built-in ("~ BlackCColor") or "#rrggbb[aa]".
    virtual bool getColor(const std::string& name, CColor& color) const = 0;
    virtual CGradient* getGradient(const std::string& name) const = 0;
    // The tag for a control-tag name, as the current controller decides (-1: none).
    virtual int32_t getTagForName(const std::string& name) const = 0;
    virtual IControlListener* getControlListener(const std::string& tagName) const = 0;
    // The controller in effect for the view being built.
    virtual IController* getController() const = 0;
    virtual bool getVariable(const std::string& name, double& value) const = 0;
    virtual bool getVariable(const std::string& name, std::string& value) const = 0;
    // Builds a template's view tree with `controller` (a page switch uses it).
    virtual CView* createView(const std::string& templateName, IController* controller) const = 0;
};

}  // namespace VSTGUI
