#pragma once

// Refreshes one editor binding whenever the host parameter object of the
// same id changes: a dependent of that parameter object, created and
// registered by PluginEditor while it is attached. Notifications arrive
// synchronously on the thread that changed the parameter, which for
// controller calls is the host's main thread.

#include "base/source/fobject.h"

class ParameterBinding;

namespace Steinberg {
namespace Vst {

class EditController;

namespace PluginShell {

class VST3UpdateHandler : public FObject {
public:
    // Neither is owned; a handler missing either ignores notifications.
    VST3UpdateHandler(ParameterBinding* binding, EditController* editController)
        : guiBinding(binding), controller(editController)
    {
    }

    // For kChanged: pushes the controller's current value to the binding's
    // controls (a control the user is holding is left alone).
    void PLUGIN_API update(FUnknown* changedUnknown, int32 message) override;

    OBJ_METHODS(VST3UpdateHandler, FObject)

private:
    ParameterBinding* guiBinding;
    EditController* controller;
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
