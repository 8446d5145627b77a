#include "PluginEditor.h"

#include "HostRunLoop.h"

#include "lib/platform/x11/X11Platform.h"

#include "PluginBase.h"

#include "missing/iidequal.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstring>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

constexpr const char* kTopTemplate = "Editor";

// Any address inside this module: the toolkit finds the bundle's resources
// from it.
void moduleAnchor() {}

}  // namespace

PluginEditor::PluginEditor(const char* descriptionFile, PluginBase* pluginKernel,
                           IGUIPluginConnector* connector, EditController* editController)
    : PluginGUI(descriptionFile, reinterpret_cast<const void*>(&moduleAnchor)),
      kernel(pluginKernel),
      guiConnector(connector),
      controller(editController)
{
}

PluginEditor::~PluginEditor()
{
    if (getFrame() || isAttached()) removed();
    for (auto& entry : updateHandlers) entry.second->release();
}

tresult PLUGIN_API PluginEditor::queryInterface(const TUID iid, void** obj)
{
    const AlignedIid aligned(iid);
    return CPluginView::queryInterface(aligned.id, obj);
}

tresult PLUGIN_API PluginEditor::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                         : kInvalidArgument;
}

tresult PLUGIN_API PluginEditor::setFrame(IPlugFrame* hostFrame)
{
    plugFrame = hostFrame;
    return kResultOk;
}

tresult PLUGIN_API PluginEditor::attached(void* parent, FIDString type)
{
    if (kernel == nullptr) return kResultOk;
    HostRunLoop& runLoop = HostRunLoop::install();
    hostRunLoop = nullptr;
    if (plugFrame) {
        Linux::IRunLoop* offered = nullptr;
        if (plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&offered)) ==
                kResultOk &&
            offered) {
            hostRunLoop = offered;
            offered->release();  // the frame outlives the attachment
        }
    }
    runLoop.useHostLoop(hostRunLoop);
    VSTGUI::installX11Platform();
    // Without a parent window there is nothing to embed in: the GUI then
    // draws offscreen, so a host (or a test) can still drive it.
    const auto platform =
        parent ? VSTGUI::PlatformType::kX11EmbedWindowID : VSTGUI::PlatformType::kOffscreen;

    // The window is sized once, below, from the finished frame.
    attachWindowFrame(nullptr);
    const auto copies = kernel->makeParameterCopies(true);
    if (openEditor(kTopTemplate, parent, &copies, platform, guiConnector)) {
        installUpdateHandlers();
        attachWindowFrame(this);
        VSTGUI::CRect frameSize;
        getFrame()->getSize(frameSize);
        resizeHostWindow(static_cast<int32>(frameSize.getWidth()),
                         static_cast<int32>(frameSize.getHeight()));
    }
    CPluginView::attached(parent, type);
    return kResultOk;
}

tresult PLUGIN_API PluginEditor::removed()
{
    removeUpdateHandlers();
    closeEditor();
    if (hostRunLoop) HostRunLoop::install().forgetHostLoop(hostRunLoop);
    hostRunLoop = nullptr;
    CPluginView::removed();
    return kResultOk;
}

void PluginEditor::installUpdateHandlers()
{
    if (controller == nullptr) return;
    for (int32 index = 0; index < controller->getParameterCount(); ++index) {
        ParameterInfo info{};
        if (controller->getParameterInfo(index, info) != kResultOk) continue;
        installUpdateHandler(info.id);
    }
    handlersInstalled = true;
}

void PluginEditor::installUpdateHandler(ParamID id)
{
    ParameterBinding* binding = findBinding(static_cast<int32_t>(id));
    Parameter* parameter = controller ? controller->getParameterObject(id) : nullptr;
    if (binding == nullptr || parameter == nullptr || updateHandlers.count(id)) return;
    auto* handler = new VST3UpdateHandler(binding, controller);
    updateHandlers[id] = handler;
    parameter->addRef();
    parameter->addDependent(handler);
}

void PluginEditor::bindingCreated(int32_t controlId)
{
    if (handlersInstalled && controlId >= 0) installUpdateHandler(static_cast<ParamID>(controlId));
}

void PluginEditor::removeUpdateHandlers()
{
    handlersInstalled = false;
    if (controller == nullptr) return;
    for (int32 index = 0; index < controller->getParameterCount(); ++index) {
        ParameterInfo info{};
        if (controller->getParameterInfo(index, info) != kResultOk) continue;
        auto found = updateHandlers.find(info.id);
        if (found == updateHandlers.end()) continue;
        if (Parameter* parameter = controller->getParameterObject(info.id)) {
            parameter->removeDependent(found->second);
            parameter->release();
        }
        found->second->release();
        updateHandlers.erase(found);
    }
}

tresult PLUGIN_API PluginEditor::getSize(ViewRect* size)
{
    if (size == nullptr) return kInvalidArgument;
    *size = rect;
    return kResultOk;
}

tresult PLUGIN_API PluginEditor::onSize(ViewRect* newSize)
{
    if (newSize == nullptr) return kResultOk;
    if (VSTGUI::CFrame* guiFrame = getFrame())
        guiFrame->setSize(newSize->right - newSize->left, newSize->bottom - newSize->top);
    rect = *newSize;
    return kResultOk;
}

tresult PLUGIN_API PluginEditor::checkSizeConstraint(ViewRect* proposed)
{
    if (proposed) {
        proposed->right = rect.right;
        proposed->bottom = rect.bottom;
    }
    return kResultFalse;
}

bool PluginEditor::resizeWindow(double, double, double right, double bottom)
{
    resizeHostWindow(static_cast<int32>(right), static_cast<int32>(bottom));
    return true;
}

void PluginEditor::resizeHostWindow(int32 width, int32 height)
{
    rect = ViewRect(0, 0, width, height);
    if (plugFrame) plugFrame->resizeView(this, &rect);
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
