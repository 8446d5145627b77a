/*
 * Runs an editor built from a parsed UI description: it builds the template view in a CFrame,
 * binds each control to a ParameterBinding by id, keeps the window size in step with the scale,
 * and turns user edits into host gestures and change reports. openEditor copies the kernel
 * parameters, reads the stored scale and builds the view. While the view is built, the description
 * calls back through createView, createSubController and controlTagDidChange, and the frame's
 * removal observer unbinds views again. A timer drives kernel ticks, polled meter controls and the
 * frame's idle work while the editor is open. closeEditor ends pending gestures and drops bindings
 * before the frame closes.
 */
#include "PluginGUI.h"

#include "AxisPairControl.h"
#include "CustomViewRegistry.h"
#include "TypedValue.h"

#include "ReservedControlIds.h"
#include "ScaleGuiSizes.h"

#include "lib/Resources.h"
#include "lib/controls/CTextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VSTGUI {

namespace {

// Only this template's "size" attribute gives the unscaled editor size, whichever template is
// opened.
constexpr const char* kEditorTemplate = "Editor";

// The factor of a "Scale GUI" index, computed in single precision as the
// list's percentages always were (65 % is 0.6499999761581421).
double settingFactor(int64_t index) { return static_cast<double>(scaleGuiPercent(index) * 0.01f); }

}  // namespace

PluginGUI::PluginGUI(const std::string& name, const void* moduleAddress) : descriptionName(name)
{
    if (moduleAddress) {
        // A module outside a bundle (a test linking the shell) keeps the
        // folder it was given.
        const std::string previousFolder = getResourceFolder();
        // If either step fails, the folder from before is restored.
        if (!setModuleHandle(moduleAddress) || !findResourcePath(descriptionName))
            setResourceFolder(previousFolder);
    }
    adoptDescription(new UIDescription(CResourceDescription(descriptionName)));
}

PluginGUI::PluginGUI(const std::string& name, std::optional<std::string> content)
    : descriptionName(name)
{
    adoptDescription(
        content ? new UIDescription(MemoryContentProvider(content->data(), content->size()))
                : nullptr);
}

PluginGUI::PluginGUI(const std::string& name, SharedPointer<UIDescription> shared)
    : descriptionName(name)
{
    // This extra reference belongs to the GUI; it is released when parsing fails or in the
    // destructor, while the caller's SharedPointer keeps its own reference.
    if (shared) shared->remember();
    adoptDescription(shared.get());
}

void PluginGUI::adoptDescription(UIDescription* parsed)
{
    description = parsed;
    // A description that does not parse is released and set to null, and openEditor then refuses
    // to open.
    if (description && !description->parse()) {
        description->forget();
        description = nullptr;
    }
    // Known before the first opening, so that the size can be told early.
    if (description) readTemplateSize();
    // The timer is created even without a description, so the destructor can stop and release it
    // unconditionally.
    refreshTimer = new CVSTGUITimer(this, kRefreshMilliseconds, false);
}

PluginGUI::~PluginGUI()
{
    if (frame) closeEditor();
    if (description) description->forget();
    refreshTimer->stop();
    refreshTimer->forget();
}

bool PluginGUI::openEditor(const std::string& name, void* parentWindow,
                           const std::vector<std::unique_ptr<PluginParameter>>* parameters,
                           PlatformType platformType, IGUIPluginConnector* connector)
{
    guiConnector = connector;
    templateName = name;
    if (parameters == nullptr || description == nullptr) return false;

    // The copies are rebuilt on each opening and null entries are skipped. A two-entry switch is
    // then added for WRITE_PRESET_FILE, so that id also has a parameter to bind to.
    parameterCopies.clear();
    for (const auto& parameter : *parameters)
        if (parameter) parameterCopies.push_back(std::make_unique<PluginParameter>(*parameter));
    parameterCopies.push_back(std::make_unique<PluginParameter>(
        WRITE_PRESET_FILE, "Preset", std::string("SWITCH_OFF,SWITCH_ON"), "SWITCH_OFF"));

    UIAttributes* settings = description->getCustomAttributes("Settings", true);
    int32_t knobAction = 0;
    // KnobAction comes from the Settings attributes and is 0 when it is absent; getKnobMode maps
    // the number to a knob mode.
    knobMode = settings && settings->getIntegerAttribute("KnobAction", knobAction) ? knobAction : 0;

    readTemplateSize();
    // The stored scale applies from the start, whichever page shows, so the
    // window opens at the size the host was told beforehand.
    scaleIndex = storedScaleIndex();
    settingScale = settingFactor(scaleIndex);
    // The two factors multiply; for example, an index whose percent is 150, with contentScale 2,
    // gives a scaleFactor of 3.0.
    scaleFactor = settingScale * contentScale;

    auto* newFrame = new CFrame(CRect(), this);
    // A frame that fails to open is released, and frame is left unchanged.
    if (!newFrame->open(parentWindow, platformType)) {
        newFrame->forget();
        return false;
    }
    frame = newFrame;
    frame->setTransparency(true);
    frame->registerViewAddedRemovedObserver(this);
    frame->registerMouseObserver(this);
    frame->enableTooltips(true, 1000);

    // The observers are removed and frame is cleared before closing, so the views that closing
    // removes are not reported back to this GUI.
    if (!buildTemplateView()) {
        frame->unregisterViewAddedRemovedObserver(this);
        frame->unregisterMouseObserver(this);
        CFrame* failed = frame;
        frame = nullptr;
        failed->close();
        return false;
    }
    refreshTimer->setFireTime(kRefreshMilliseconds);
    refreshTimer->start();
    if (guiConnector) guiConnector->notifyEditorOpened();
    return true;
}

bool PluginGUI::buildTemplateView()
{
    if (frame == nullptr) return false;
    frame->removeAll();
    CView* view = description->createView(templateName, this);
    if (view == nullptr) return false;
    // The frame is sized in scaled pixels and the transform scales the unscaled view into it. For
    // example, a view 400 wide at factor 1.5 fills 600 pixels.
    const double width = view->getWidth() * scaleFactor;
    const double height = view->getHeight() * scaleFactor;
    frame->setSize(width, height);
    frame->addView(view);
    frame->setTransform(CGraphicsTransform(scaleFactor, 0, 0, scaleFactor, 0, 0));
    frame->invalid();
    frame->setDirty(false);
    if (windowFrame) windowFrame->resizeWindow(0, 0, width, height);
    frame->setFocusDrawingEnabled(false);
    return true;
}

void PluginGUI::readTemplateSize()
{
    const UIAttributes* editorAttributes = description->getViewAttributes(kEditorTemplate);
    CPoint size;
    // Without an Editor template or its size attribute, the previous width and height stay as they
    // were.
    if (editorAttributes && editorAttributes->getPointAttribute("size", size)) {
        templateWidth = static_cast<float>(size.x);
        templateHeight = static_cast<float>(size.y);
    }
}

int64_t PluginGUI::storedScaleIndex() const
{
    const PluginParameter* copy = findParameterCopy(SCALE_GUI_SIZE);
    if (copy == nullptr) return scaleIndex;
    // When a connector is present, the host's normalized value is preferred and mapped through the
    // parameter's taper; otherwise the copy's own value is used. The result is truncated to an
    // index.
    const double stored =
        guiConnector ? copy->toActual(guiConnector->queryNormalizedValue(SCALE_GUI_SIZE), true)
                     : static_cast<double>(copy->value());
    return truncateToInt64(stored);
}

CPoint PluginGUI::scaledTemplateSize(int64_t index) const
{
    // Gives the size for an index without applying it, using the current content scale.
    const double factor = settingFactor(index) * contentScale;
    return {static_cast<double>(templateWidth) * factor,
            static_cast<double>(templateHeight) * factor};
}

void PluginGUI::applyScaleSetting(int64_t index)
{
    scaleIndex = index;
    settingScale = settingFactor(index);
    applyScale();
}

void PluginGUI::setContentScale(double factor)
{
    contentScale = factor;
    applyScale();
}

void PluginGUI::applyScale()
{
    // The frame size and transform are recomputed from the unscaled template size; the host window
    // is resized even while no frame is open.
    scaleFactor = settingScale * contentScale;
    const double width = static_cast<double>(templateWidth) * scaleFactor;
    const double height = static_cast<double>(templateHeight) * scaleFactor;
    if (frame) {
        frame->setSize(width, height);
        frame->setTransform(CGraphicsTransform(scaleFactor, 0, 0, scaleFactor, 0, 0));
        frame->invalid();
        frame->setDirty(false);
    }
    if (windowFrame) windowFrame->resizeWindow(0, 0, width, height);
}

int32_t PluginGUI::getKnobMode() const
{
    // 0 selects circular mode, 1 relative circular mode, and any other value linear mode.
    if (knobMode == 0) return kCircularMode;
    if (knobMode == 1) return kRelativCircularMode;
    return kLinearMode;
}

CMessageResult PluginGUI::notify(CBaseObject* /*sender*/, IdStringPtr message)
{
    if (message == CVSTGUITimer::kMsgTimer && frame) onTimerTick();
    return kMessageNotified;
}

void PluginGUI::onTimerTick()
{
    if (guiConnector) guiConnector->notifyEditorTick();
    // On each tick, every polled control shows the host's normalized value for its tag; without a
    // connector nothing is polled.
    for (CControl* control : polledControls) {
        if (!guiConnector) continue;
        control->setValue(static_cast<float>(
            guiConnector->queryNormalizedValue(static_cast<uint32_t>(control->getTag()))));
        control->invalid();
    }
    if (frame) frame->idle();
}

void PluginGUI::closeEditor()
{
    // Gestures end before the kernel hears of the closing, and they end even when no frame is
    // open.
    endOpenGestures();
    if (guiConnector) guiConnector->notifyEditorClosing();
    if (frame == nullptr) return;
    frame->unregisterMouseObserver(this);
    // Bindings go first: closing the frame reports every removed view.
    bindings.clear();
    for (CControl* control : polledControls) control->forget();
    polledControls.clear();
    parameterCopies.clear();
    refreshTimer->stop();
    frame->unregisterViewAddedRemovedObserver(this);
    // frame is null before close is called, so a timer notification that arrives meanwhile does no
    // tick.
    CFrame* closing = frame;
    frame = nullptr;
    closing->close();
}

// --- binding ----------------------------------------------------------------------

ParameterBinding* PluginGUI::findBinding(int32_t controlId) const
{
    if (controlId == -1) return nullptr;
    auto found = bindings.find(controlId);
    return found == bindings.end() ? nullptr : found->second.get();
}

PluginParameter* PluginGUI::findParameterCopy(int32_t controlId) const
{
    for (const auto& copy : parameterCopies)
        if (copy->controlId() == controlId) return copy.get();
    return nullptr;
}

void PluginGUI::addPolledControl(const PluginParameter* copy, CControl* control)
{
    // Only parameters flagged as meters are polled, and each control is added once; it holds a
    // reference until removePolledControl or closeEditor.
    if (copy == nullptr || !copy->meterControl()) return;
    if (std::find(polledControls.begin(), polledControls.end(), control) != polledControls.end())
        return;
    control->remember();
    polledControls.push_back(control);
}

void PluginGUI::removePolledControl(CControl* control)
{
    auto found = std::find(polledControls.begin(), polledControls.end(), control);
    if (found == polledControls.end()) return;
    polledControls.erase(found);
    control->forget();
}

void PluginGUI::syncBindingFromHost(int32_t controlId)
{
    ParameterBinding* binding = findBinding(controlId);
    // A new or rebound control shows the host's current value at once.
    if (guiConnector && binding) {
        binding->pushNormalizedValue(
            guiConnector->queryNormalizedValue(static_cast<uint32_t>(controlId)), nullptr);
    }
    // For SCALE_GUI_SIZE, the binding's value, which has just been refreshed when a connector is
    // present, also resizes the GUI.
    if (controlId == SCALE_GUI_SIZE && binding)
        applyScaleSetting(truncateToInt64(binding->value()));
}

void PluginGUI::bindControl(CControl* control, int32_t controlId)
{
    PluginParameter* copy = findParameterCopy(controlId);
    addPolledControl(copy, control);
    // A further control for an id joins that id's existing binding; the first control for the id
    // creates the binding, and bindingCreated is told of the new id.
    if (ParameterBinding* binding = findBinding(controlId)) {
        binding->addControl(control);
    } else {
        bindings[controlId] = std::make_unique<ParameterBinding>(control, copy);
        bindingCreated(controlId);
    }
    syncBindingFromHost(controlId);
}

void PluginGUI::unbindControl(CControl* control, int32_t controlId)
{
    if (ParameterBinding* binding = findBinding(controlId)) {
        binding->removeControl(control);
        removePolledControl(control);
    }
}

void PluginGUI::controlTagDidChange(CControl* control)
{
    // Only controls that carry a tag and listen to this GUI are bound.
    if (control->getTag() == -1 || control->getListener() != this) return;
    auto* pad = dynamic_cast<IAxisPairControl*>(control);
    // An XY_TRACKPAD control is bound under each of its axis ids instead of its own tag, so it
    // joins up to two bindings.
    if (control->getTag() == XY_TRACKPAD && pad) {
        if (pad->getXTag() != -1) bindControl(control, pad->getXTag());
        if (pad->getYTag() != -1) bindControl(control, pad->getYTag());
        return;
    }
    bindControl(control, control->getTag());
}

void PluginGUI::controlTagWillChange(CControl* control)
{
    if (control->getTag() == -1 || control->getListener() != this) return;
    unbindControl(control, control->getTag());
}

// --- views by custom-view name --------------------------------------------------------

CView* PluginGUI::createView(const UIAttributes& attributes, const IUIDescription* desc)
{
    const std::string* name = attributes.getAttributeValue("custom-view-name");
    // Returning null lets the description build its standard class for the view.
    if (name == nullptr || name->empty()) return nullptr;
    const CustomViewFactory create = customViewRegistry().findView(*name);
    if (create == nullptr) return nullptr;
    CView* created = create({*name, attributes, desc, *this});
    // A created view that is an ICustomView is also attached to the kernel under its description
    // name, and onViewRemoved detaches it later.
    if (auto* custom = dynamic_cast<ICustomView*>(created); custom && guiConnector)
        guiConnector->attachCustomView(*name, custom);
    return created;
}

IController* PluginGUI::createSubController(const char* name, const IUIDescription*)
{
    if (name == nullptr) return nullptr;
    const SubControllerFactory create = customViewRegistry().findSubController(name);
    return create ? create(this) : nullptr;
}

void PluginGUI::onViewAdded(CFrame*, CView*) {}

void PluginGUI::onViewRemoved(CFrame*, CView* view)
{
    // Custom views are detached from the kernel first, whatever their tag.
    if (auto* custom = dynamic_cast<ICustomView*>(view); custom && guiConnector)
        guiConnector->detachCustomView(custom);
    auto* control = dynamic_cast<CControl*>(view);
    if (control == nullptr || control->getTag() == -1) return;
    // Axis-pair controls are unbound under each axis id, matching the way they were bound.
    if (auto* pad = dynamic_cast<IAxisPairControl*>(control)) {
        if (pad->getXTag() != -1) unbindControl(control, pad->getXTag());
        if (pad->getYTag() != -1) unbindControl(control, pad->getYTag());
        return;
    }
    unbindControl(control, control->getTag());
}

// --- user edits -----------------------------------------------------------------------

void PluginGUI::report(int32_t controlId, double actualValue, double normalizedValue)
{
    // A NaN normalized value is never reported.
    if (!guiConnector || std::isnan(normalizedValue)) return;
    const auto id = static_cast<uint32_t>(controlId);
    // There are three cases. Inside the id's own gesture, the change is reported bare. With no
    // gesture open at all, it gets a begin and end of its own. While another id's gesture is open,
    // this id joins once and stays open until every gesture has ended in controlEndEdit.
    const bool ownGesture = openGestures.count(controlId) != 0;
    const bool alone = !ownGesture && openGestures.empty();
    if (!ownGesture && !alone &&
        std::find(joinedGestures.begin(), joinedGestures.end(), controlId) ==
            joinedGestures.end()) {
        joinedGestures.push_back(controlId);
        guiConnector->beginEditGesture(id);
    }
    if (alone) guiConnector->beginEditGesture(id);
    // The normalized value is clamped to 0..1; for example, 1.2 is reported as 1.0, and the actual
    // value is passed unchanged.
    guiConnector->reportControlChange(id, actualValue,
                                      std::fmin(std::fmax(normalizedValue, 0.0), 1.0));
    if (alone) guiConnector->endEditGesture(id);
}

std::vector<int32_t> PluginGUI::gestureIds(CControl* control)
{
    // A typed value is committed in one go: its gesture is made around the
    // edit itself (the field's own begin and end span the typing).
    if (dynamic_cast<CTextLabel*>(control)) return {};
    // Axis pairs open a gesture on each axis that has an id; for example, a pad whose y tag is -1
    // gives just its x tag.
    if (auto* pad = dynamic_cast<IAxisPairControl*>(control)) {
        std::vector<int32_t> axes;
        for (int32_t axis : {pad->getXTag(), pad->getYTag()})
            if (axis != -1) axes.push_back(axis);
        return axes;
    }
    // Unbound controls and the preset-write switch open no gesture.
    if (control->getTag() == -1 || control->getTag() == WRITE_PRESET_FILE) return {};
    return {control->getTag()};
}

void PluginGUI::controlBeginEdit(CControl* control)
{
    for (int32_t id : gestureIds(control))
        if (openGestures[id]++ == 0 && guiConnector)
            guiConnector->beginEditGesture(static_cast<uint32_t>(id));
}

void PluginGUI::controlEndEdit(CControl* control)
{
    for (int32_t id : gestureIds(control)) {
        auto open = openGestures.find(id);
        if (open == openGestures.end()) continue;
        if (--open->second > 0) continue;
        openGestures.erase(open);
        if (guiConnector) guiConnector->endEditGesture(static_cast<uint32_t>(id));
    }
    // Joined ids close only after every counted gesture has closed, and the member is emptied
    // before the connector is called.
    if (!openGestures.empty()) return;
    auto joined = std::move(joinedGestures);
    joinedGestures.clear();
    for (int32_t id : joined)
        if (guiConnector) guiConnector->endEditGesture(static_cast<uint32_t>(id));
}

void PluginGUI::endOpenGestures()
{
    // Both containers are emptied even without a connector, so no gesture can be ended twice.
    auto open = std::move(openGestures);
    openGestures.clear();
    auto joined = std::move(joinedGestures);
    joinedGestures.clear();
    if (!guiConnector) return;
    for (const auto& entry : open) guiConnector->endEditGesture(static_cast<uint32_t>(entry.first));
    for (int32_t id : joined) guiConnector->endEditGesture(static_cast<uint32_t>(id));
}

void PluginGUI::textEntered(CControl* control, ParameterBinding& binding, double& actualValue,
                            double& normalizedValue)
{
    auto* label = static_cast<CTextLabel*>(control);
    // typedValue parses the text within the parameter's range, and an empty result means the input
    // is unusable.
    const std::optional<float> typed =
        typedValue(label->getText(), binding.minimum(), binding.maximum());
    if (!typed) {
        // Not a number: the parameter keeps its value and the field shows it again.
        label->setText(binding.displayText());
        // NaN tells valueChanged to report nothing.
        actualValue = std::nan("");
        return;
    }
    const float number = *typed;
    // The label is the originator, so the other controls show the number, and the label's own text
    // is then set from the stored value.
    binding.pushValueToControls(number, control);
    label->setText(binding.displayText());
    actualValue = number;
    normalizedValue = binding.normalizedValue();
}

void PluginGUI::valueChanged(CControl* control)
{
    const int32_t tag = control->getTag();
    // The scale switch resizes the GUI at once, even without a binding, and is then reported like
    // any other control.
    if (tag == SCALE_GUI_SIZE) {
        applyScaleSetting(truncateToInt64(control->getValue()));
        ParameterBinding* binding = findBinding(tag);
        if (binding == nullptr) return;
        const double normalized = control->getValueNormalized();
        report(tag, binding->pushNormalizedValue(normalized, control), normalized);
        return;
    }
    if (tag == WRITE_PRESET_FILE) {
        // The preset switch writes the preset code and springs back to 0 without being reported to
        // the host.
        writePresetCode();
        control->setValue(0.f);
        return;
    }
    if (auto* pad = dynamic_cast<IAxisPairControl*>(control)) {
        const XYPadValue axes = XYPadValue::decode(control->getValue());
        // Each axis is pushed and reported under its own id, with y flipped so that up means
        // larger. For example, a pad y of 0.25 is reported as 0.75.
        const float axisValues[2] = {axes.x, 1.f - axes.y};
        const int32_t axisIds[2] = {pad->getXTag(), pad->getYTag()};
        for (int axis = 0; axis < 2; ++axis) {
            if (axisIds[axis] == -1) continue;
            double actual = 0.0;
            // An axis id without a binding is reported with an actual value of 0.
            if (ParameterBinding* binding = findBinding(axisIds[axis]))
                actual = binding->pushNormalizedValue(axisValues[axis], control);
            report(axisIds[axis], actual, axisValues[axis]);
        }
        return;
    }
    double normalized = control->getValueNormalized();
    double actual = 0.0;
    if (ParameterBinding* binding = findBinding(tag)) {
        // A text field gives a typed number rather than a position, so textEntered replaces both
        // values.
        if (dynamic_cast<CTextLabel*>(control)) {
            textEntered(control, *binding, actual, normalized);
            if (std::isnan(actual)) return;
        } else {
            actual = binding->pushNormalizedValue(normalized, control);
        }
    }
    // A tag without a binding is still reported, with an actual value of 0.
    report(tag, actual, normalized);
}

}  // namespace VSTGUI
