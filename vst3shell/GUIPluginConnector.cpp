/*
 * Carries editor events between the GUI and the shell. Custom-view attach and detach, and editor
 * open, closing and tick, go to the runner as KernelMessages. A control change goes to the runner
 * as a plain value and to the edit controller as a normalized edit. Custom views are wrapped once
 * per name in CustomViewController objects that stay in the map after their view goes, so the
 * kernel keeps the same pointer across reattachments.
 */
#include "GUIPluginConnector.h"

#include "NormalizedValue.h"
#include "PluginRunner.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cmath>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

bool GUIPluginConnector::sendToKernel(uint32_t kind, void* data, std::string text)
{
    // Without a runner, the message is dropped and false is returned.
    if (runner == nullptr) return false;
    KernelMessage message;
    message.kind = kind;
    message.inData = data;
    message.inText = std::move(text);
    return runner->editorMessage(message);
}

bool GUIPluginConnector::attachCustomView(std::string name, ICustomView* view)
{
    // operator[] creates an empty slot the first time a name is seen; later attaches of that name
    // reuse the wrapper.
    auto& wrapper = customViews[name];
    if (wrapper)
        wrapper->setView(view);
    else
        wrapper = std::make_unique<CustomViewController>(view);
    // The kernel receives the wrapper, not the view itself.
    return sendToKernel(static_cast<uint32_t>(KernelMessageKind::CustomViewAttached),
                        static_cast<ICustomView*>(wrapper.get()), name);
}

bool GUIPluginConnector::detachCustomView(ICustomView* view)
{
    for (auto& [name, wrapper] : customViews) {
        // The first wrapper holding this view is cleared; a view that is not attached returns
        // false.
        if (wrapper->getView() != view) continue;
        wrapper->setView(nullptr);
        return sendToKernel(static_cast<uint32_t>(KernelMessageKind::CustomViewDetached),
                            static_cast<ICustomView*>(wrapper.get()));
    }
    return false;
}

bool GUIPluginConnector::notifyEditorOpened()
{
    return sendToKernel(static_cast<uint32_t>(KernelMessageKind::EditorOpened));
}

bool GUIPluginConnector::notifyEditorClosing()
{
    if (runner == nullptr) return false;
    // Every wrapper loses its view before the closing message is sent, so the kernel sees no live
    // views while it handles the message.
    for (auto& entry : customViews) entry.second->setView(nullptr);
    return sendToKernel(static_cast<uint32_t>(KernelMessageKind::EditorClosing));
}

bool GUIPluginConnector::notifyEditorTick()
{
    return sendToKernel(static_cast<uint32_t>(KernelMessageKind::EditorTick));
}

void GUIPluginConnector::reportControlChange(uint32_t controlId, double actualValue,
                                             double normalizedValue)
{
    // The runner gets the actual value even when the controller update below is skipped.
    if (runner) runner->editorValueChanged(static_cast<int32_t>(controlId), actualValue);
    double normalized = normalizedValue;
    if (shell == nullptr || !sanitizeNormalized(normalized)) return;
    // The controller's own value is set before performEdit, so it matches what the host is told.
    shell->setParamNormalized(controlId, normalized);
    shell->performEdit(controlId, normalized);
}

void GUIPluginConnector::beginEditGesture(uint32_t controlId)
{
    // Only ids with a parameter get a gesture, so the host never sees begin or end for an unknown
    // id.
    if (shell && shell->getParameterObject(controlId)) shell->beginEdit(controlId);
}

void GUIPluginConnector::endEditGesture(uint32_t controlId)
{
    if (shell && shell->getParameterObject(controlId)) shell->endEdit(controlId);
}

double GUIPluginConnector::queryNormalizedValue(uint32_t controlId)
{
    Parameter* parameter = shell ? shell->getParameterObject(controlId) : nullptr;
    // A missing shell or parameter reads as 0.0, the same as a parameter at its minimum.
    return parameter ? parameter->getNormalized() : 0.0;
}

double GUIPluginConnector::queryActualValue(uint32_t controlId)
{
    Parameter* parameter = shell ? shell->getParameterObject(controlId) : nullptr;
    return parameter ? parameter->toPlain(parameter->getNormalized()) : 0.0;
}

CustomViewController* GUIPluginConnector::findCustomView(const std::string& name) const
{
    auto found = customViews.find(name);
    return found == customViews.end() ? nullptr : found->second.get();
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
