/*
 * Shared, platform-independent part of the view: attached opens the GUI, then connects one
 * VST3UpdateHandler per bound host parameter and a ScaleFollower on "Scale GUI", and finally sizes
 * the host window from the finished frame. removed detaches handlers and follower before closing
 * the GUI and the platform, in reverse order. While handlersInstalled is set, bindingCreated adds
 * handlers for controls bound later. Host size requests are pinned to the current rect, and the
 * size changes only through resizeHostWindow, which records the rect and asks the host frame to
 * resize.
 */
#include "PluginEditor.h"

#include "PluginBase.h"
#include "ReservedControlIds.h"

#include "missing/iidequal.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// Name of the template openEditor builds as the top view.
constexpr const char* kTopTemplate = "Editor";

constexpr float kMinimumContentScale = 1.f;
constexpr float kMaximumContentScale = 4.f;

}  // namespace

// A dependent of the host's "Scale GUI" parameter object: the editor
// rescales whenever the host changes it (automation, a loaded state), as it
// does for a pick from its own menu.
class PluginEditor::ScaleFollower : public FObject {
public:
    explicit ScaleFollower(PluginEditor& owner) : editor(owner) {}
    void PLUGIN_API update(FUnknown*, int32 message) override
    {
        if (message == IDependent::kChanged) editor.followHostScale();
    }
    OBJ_METHODS(ScaleFollower, FObject)

private:
    PluginEditor& editor;
};

PluginEditor::~PluginEditor()
{
    // A view destroyed while open is closed first, so handlers and the follower leave their
    // parameters.
    if (getFrame() || isAttached()) removed();
    // Releases any handler removed() left in the map, such as one whose id the controller no
    // longer lists.
    for (auto& entry : updateHandlers) entry.second->release();
}

tresult PLUGIN_API PluginEditor::queryInterface(const TUID iid, void** obj)
{
    const AlignedIid aligned(iid);
    if (obj != nullptr && iidEquals(aligned.id, IPlugViewContentScaleSupport::iid)) {
        addRef();
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
        return kResultOk;
    }
    return CPluginView::queryInterface(aligned.id, obj);
}

tresult PLUGIN_API PluginEditor::isPlatformTypeSupported(FIDString type)
{
    // A null type or any type other than the native one gives kInvalidArgument.
    return type && std::strcmp(type, nativePlatformType()) == 0 ? kResultTrue : kInvalidArgument;
}

tresult PLUGIN_API PluginEditor::setFrame(IPlugFrame* hostFrame)
{
    // Only stored; resizeHostWindow uses it when set and may find it null.
    plugFrame = hostFrame;
    return kResultOk;
}

tresult PLUGIN_API PluginEditor::attached(void* parent, FIDString type)
{
    if (!canEmbedIn(parent, type)) return kResultFalse;
    // With no kernel there is no GUI to build, yet the host is told the attach succeeded.
    if (kernel == nullptr) return kResultOk;
    // The window is sized once, below, from the finished frame.
    attachWindowFrame(nullptr);
    const VSTGUI::PlatformType platform = openPlatform(parent);
    const auto copies = kernel->makeParameterCopies(true);
    if (!openEditor(kTopTemplate, parent, &copies, platform, guiConnector)) {
        // The window went away since it was checked, or the editor could
        // not be built: nothing of it may stay with the host.
        closePlatform();
        return kResultFalse;
    }
    // Installed only once the GUI is open, as each handler needs the binding findBinding returns
    // for its id.
    installUpdateHandlers();
    if (Parameter* scale = controller ? controller->getParameterObject(SCALE_GUI_SIZE) : nullptr) {
        // The view keeps the follower's initial reference and gives it back in removed().
        scaleFollower = new ScaleFollower(*this);
        scale->addDependent(scaleFollower);
    }
    attachWindowFrame(this);
    VSTGUI::CRect frameSize;
    getFrame()->getSize(frameSize);
    resizeHostWindow(static_cast<int32>(frameSize.getWidth()),
                     static_cast<int32>(frameSize.getHeight()));
    platformOpened();
    CPluginView::attached(parent, type);
    return kResultOk;
}

tresult PLUGIN_API PluginEditor::removed()
{
    // Handlers and the follower leave their parameters before the GUI closes, the reverse of
    // attached.
    removeUpdateHandlers();
    if (scaleFollower) {
        // controller is set here: the follower is only created when it was.
        if (Parameter* scale = controller->getParameterObject(SCALE_GUI_SIZE))
            scale->removeDependent(scaleFollower);
        scaleFollower->release();
        scaleFollower = nullptr;
    }
    closeEditor();
    // A closed editor asks the host for no size.
    attachWindowFrame(nullptr);
    closePlatform();
    CPluginView::removed();
    return kResultOk;
}

void PluginEditor::installUpdateHandlers()
{
    if (controller == nullptr) return;
    // Walks the controller's parameter list; ids with no binding in the open GUI are skipped by
    // installUpdateHandler.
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
    // A second call for an id is ignored, so bindingCreated and installUpdateHandlers never put
    // two handlers on one parameter.
    if (binding == nullptr || parameter == nullptr || updateHandlers.count(id)) return;
    // The map keeps the handler's initial reference; the extra reference on the parameter is given
    // back in removeUpdateHandlers.
    auto* handler = new VST3UpdateHandler(binding, controller);
    updateHandlers[id] = handler;
    parameter->addRef();
    parameter->addDependent(handler);
}

void PluginEditor::bindingCreated(int32_t controlId)
{
    // Nothing is installed before attached finishes or after removed starts; a negative id names
    // no host parameter.
    if (handlersInstalled && controlId >= 0) installUpdateHandler(static_cast<ParamID>(controlId));
}

void PluginEditor::removeUpdateHandlers()
{
    // Cleared first so bindingCreated installs nothing from here on.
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
    if (getFrame() == nullptr && kernel != nullptr) {
        // Not open: the size attached will ask for, truncated alike.
        const VSTGUI::CPoint opening = scaledTemplateSize(hostScaleIndex());
        rect = ViewRect(0, 0, static_cast<int32>(opening.x), static_cast<int32>(opening.y));
    }
    *size = rect;
    return kResultOk;
}

int64_t PluginEditor::hostScaleIndex() const
{
    Parameter* scale = controller ? controller->getParameterObject(SCALE_GUI_SIZE) : nullptr;
    // Without the host parameter the GUI's own index is returned, so followHostScale finds no
    // difference and does nothing.
    if (scale == nullptr) return getScaleIndex();
    return truncateToInt64(scale->toPlain(scale->getNormalized()));
}

void PluginEditor::followHostScale()
{
    const int64_t index = hostScaleIndex();
    // A pick from the GUI's own menu has been applied already.
    if (getFrame() && index != getScaleIndex()) applyScaleSetting(index);
}

tresult PLUGIN_API PluginEditor::setContentScaleFactor(ScaleFactor factor)
{
    if (!std::isfinite(factor) || factor < kMinimumContentScale || factor > kMaximumContentScale)
        return kResultFalse;
    // Set even for a factor equal to the current one, so hasHostContentScale reports the host's
    // choice.
    hostContentScale = true;
    // A repeated factor, such as 2 followed by 2, leaves the GUI alone.
    if (static_cast<double>(factor) != getContentScale()) setContentScale(factor);
    return kResultTrue;
}

tresult PLUGIN_API PluginEditor::onSize(ViewRect* newSize)
{
    if (newSize == nullptr) return kResultOk;
    if (VSTGUI::CFrame* guiFrame = getFrame())
        guiFrame->setSize(newSize->right - newSize->left, newSize->bottom - newSize->top);
    // The host's rect is taken as is, even before the GUI is open.
    rect = *newSize;
    return kResultOk;
}

tresult PLUGIN_API PluginEditor::checkSizeConstraint(ViewRect* proposed)
{
    if (proposed) {
        // Only the far corner is pinned: a proposal of 0,0,800,600 for a 600 by 400 view comes
        // back as 0,0,600,400, with kResultFalse.
        proposed->right = rect.right;
        proposed->bottom = rect.bottom;
    }
    return kResultFalse;
}

bool PluginEditor::resizeWindow(double, double, double right, double bottom)
{
    // left and top are ignored; right and bottom become the new width and height.
    resizeHostWindow(static_cast<int32>(right), static_cast<int32>(bottom));
    return true;
}

void PluginEditor::resizeHostWindow(int32 width, int32 height)
{
    rect = ViewRect(0, 0, width, height);
    // Without a host frame only rect changes, which getSize then reports.
    if (plugFrame) plugFrame->resizeView(this, &rect);
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
