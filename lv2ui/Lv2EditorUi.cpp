/*
 * Reads the host's LV2 features into a HostFeatures record, finds the published configuration
 * whose URI the host names, and opens the editor as a child of the host's X window. Edits leave
 * through reportControlChange and the gesture methods, which map a parameter id to its layout
 * position and port before calling the host. Host values arrive through portEvent, which maps a
 * port back to its position. portValues, indexed like layout.controls and layout.controlPorts,
 * keeps each control's last actual value and answers the editor's queries.
 */
#include "Lv2EditorUi.h"

#include "Lv2UiRunLoop.h"

#include "PluginBase.h"
#include "PluginRegistration.h"
#include "ReservedControlIds.h"

#include "lib/Resources.h"
#include "lib/platform/x11/X11Frame.h"
#include "lib/platform/x11/X11Platform.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <cmath>
#include <cstring>

namespace Lv2Ui {

namespace {

// A ui:scaleFactor outside this range is treated as if the host had given none.
constexpr double kMinimumScaleFactor = 1.0;
constexpr double kMaximumScaleFactor = 4.0;

// The host's ui:scaleFactor, or 0 when it gives none in 1..4.
double scaleFactorOption(const LV2_Options_Option* options, LV2_URID_Map* map)
{
    if (options == nullptr || map == nullptr) return 0.0;
    // Both URIDs are mapped on every call; an option counts only when its key is ui:scaleFactor
    // and its value is one atom float.
    const LV2_URID scaleKey = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    // The array ends at the entry whose key is 0. The first acceptable entry wins, and an
    // out-of-range one is skipped: with 0.5 then 2.0 the result is 2.0, and with only 0.5 it is 0.
    for (const LV2_Options_Option* option = options; option->key != 0; ++option) {
        if (option->key != scaleKey || option->type != floatType || option->size != sizeof(float) ||
            option->value == nullptr)
            continue;
        float value = 0.f;
        // Copied out rather than read through a float pointer, so nothing is assumed about how the
        // host's value is aligned.
        std::memcpy(&value, option->value, sizeof value);
        const auto factor = static_cast<double>(value);
        if (std::isfinite(factor) && factor >= kMinimumScaleFactor && factor <= kMaximumScaleFactor)
            return factor;
    }
    return 0.0;
}

}  // namespace

HostFeatures HostFeatures::read(const LV2_Feature* const* features)
{
    HostFeatures host;
    const LV2_Options_Option* options = nullptr;
    LV2_URID_Map* map = nullptr;
    // A null array reads as empty. Unknown URIs are ignored, and a repeated URI overwrites the
    // earlier entry.
    for (const LV2_Feature* const* feature = features; feature && *feature; ++feature) {
        const char* uri = (*feature)->URI;
        void* data = (*feature)->data;
        if (std::strcmp(uri, LV2_UI__parent) == 0)
            host.parent = data;
        else if (std::strcmp(uri, LV2_UI__resize) == 0)
            host.resize = static_cast<const LV2UI_Resize*>(data);
        else if (std::strcmp(uri, LV2_UI__touch) == 0)
            host.touch = static_cast<const LV2UI_Touch*>(data);
        else if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
            host.idleCalls = true;
        else if (std::strcmp(uri, LV2_OPTIONS__options) == 0)
            options = static_cast<const LV2_Options_Option*>(data);
        else if (std::strcmp(uri, LV2_URID__map) == 0)
            map = static_cast<LV2_URID_Map*>(data);
    }
    // Needs both the options and the URID map, which may come in either order, so it is read only
    // after the whole list.
    host.scaleFactor = scaleFactorOption(options, map);
    return host;
}

std::unique_ptr<Lv2EditorUi> Lv2EditorUi::open(const PluginBase& kernel, const char* pluginUri,
                                               const std::string& descriptionFolder,
                                               const std::string& descriptionName,
                                               LV2UI_Write_Function write,
                                               LV2UI_Controller controller,
                                               const HostFeatures& host)
{
    // With no write function there is nowhere to send edits, and with no parent window there is
    // nowhere to open.
    if (pluginUri == nullptr || write == nullptr || host.parent == nullptr) return nullptr;
    const PluginRegistration& registration = pluginRegistration();
    const Lv2Shell::Lv2Configuration* configuration = nullptr;
    // The URI picks the configuration, and with it the port layout; a URI that matches no
    // published configuration opens nothing.
    for (const Lv2Shell::Lv2Configuration* published : Lv2Shell::publishedConfigurations(kernel)) {
        if (Lv2Shell::pluginUri(registration, *published) == pluginUri) configuration = published;
    }
    if (configuration == nullptr) return nullptr;
    Lv2Shell::Lv2PortLayout layout = Lv2Shell::Lv2PortLayout::forKernel(kernel, *configuration);
    // The description is read when the GUI object is made.
    VSTGUI::setResourceFolder(descriptionFolder);
    std::unique_ptr<Lv2EditorUi> ui(
        new Lv2EditorUi(descriptionName, kernel, std::move(layout), write, controller, host));
    // On failure the unique_ptr destroys the UI, which runs the destructor's detach and close.
    if (!ui->openInParent()) return nullptr;
    return ui;
}

Lv2EditorUi::Lv2EditorUi(const std::string& descriptionFile, const PluginBase& pluginKernel,
                         Lv2Shell::Lv2PortLayout portLayout, LV2UI_Write_Function writeFunction,
                         LV2UI_Controller hostController, const HostFeatures& features)
    : PluginGUI(descriptionFile),
      kernel(pluginKernel),
      layout(std::move(portLayout)),
      write(writeFunction),
      controller(hostController),
      host(features)
{
    // One entry per layout control, starting at its default actual value until the host sends port
    // events.
    for (const PluginParameter* parameter : layout.controls)
        portValues.push_back(static_cast<float>(parameter->defaultActual()));
}

bool Lv2EditorUi::openInParent()
{
    // The parent is an X window id carried in a pointer. An id above 32 bits, or one that names no
    // window, is refused before anything toolkit-wide is installed.
    const auto parent = reinterpret_cast<uintptr_t>(host.parent);
    if (!hasDescription() || parent > UINT32_MAX ||
        !VSTGUI::isX11Window(static_cast<uint32_t>(parent)))
        return false;
    Lv2UiRunLoop::install();
    VSTGUI::installX11Platform();
    // Set before the editor opens, so the first frame already has the host's scale.
    if (host.scaleFactor > 0.0) setContentScale(host.scaleFactor);
    const auto copies = kernel.makeParameterCopies(true);
    if (!openEditor(kTopTemplate, host.parent, &copies, VSTGUI::PlatformType::kX11EmbedWindowID,
                    this))
        return false;
    // The host learns the size now, before the window maps itself (it waits
    // for the run loop's turn), and after every size change from here on.
    attachWindowFrame(this);
    VSTGUI::CRect size;
    getFrame()->getSize(size);
    // Tells the host the frame's current size at once through ui:resize.
    resizeWindow(0, 0, size.getWidth(), size.getHeight());
    // Without the host's idle calls nothing else would dispatch timers and display events. The
    // entry point's cleanup stops the thread again.
    if (!host.idleCalls) Lv2UiRunLoop::install().startOwnThread();
    return true;
}

Lv2EditorUi::~Lv2EditorUi()
{
    attachWindowFrame(nullptr);
    closeEditor();
}

uint32_t Lv2EditorUi::window() const
{
    // Returns 0 when no frame is open or its platform frame is not an X11 one; the host then
    // receives 0 as its widget.
    VSTGUI::CFrame* open = getFrame();
    auto* platform =
        open ? dynamic_cast<VSTGUI::X11PlatformFrame*>(open->getPlatformFrame()) : nullptr;
    return platform ? platform->getWindow() : 0;
}

int64_t Lv2EditorUi::controlOf(uint32_t controlId) const
{
    // Linear search; the ids are compared as uint32_t, and the first control with a matching id
    // wins.
    for (size_t control = 0; control < layout.controls.size(); ++control) {
        if (static_cast<uint32_t>(layout.controls[control]->controlId()) == controlId)
            return static_cast<int64_t>(control);
    }
    return -1;
}

int64_t Lv2EditorUi::controlAtPort(uint32_t port) const
{
    for (size_t control = 0; control < layout.controlPorts.size(); ++control) {
        if (layout.controlPorts[control] == port) return static_cast<int64_t>(control);
    }
    return -1;
}

void Lv2EditorUi::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    const int64_t control = controlAtPort(port);
    // Only format 0 carrying exactly one float, on a port in the layout, is taken. NaN is dropped
    // as well, so portValues never holds one.
    if (format != 0 || bufferSize != sizeof(float) || buffer == nullptr || control < 0) return;
    float value = 0.f;
    std::memcpy(&value, buffer, sizeof value);
    if (std::isnan(value)) return;
    portValues[static_cast<size_t>(control)] = value;
    const int32_t controlId = layout.controls[static_cast<size_t>(control)]->controlId();
    if (ParameterBinding* binding = findBinding(controlId))
        binding->pushValueToControls(value, nullptr);
    // The size setting's index is the value truncated: 2.7 gives index 2. It is applied only when
    // it differs from the current index, so a value that is already in effect causes no resize.
    if (controlId == SCALE_GUI_SIZE && getFrame()) {
        const auto index = static_cast<int64_t>(std::trunc(value));
        if (index != getScaleIndex()) applyScaleSetting(index);
    }
}

bool Lv2EditorUi::resizeWindow(double, double, double right, double bottom)
{
    // Without ui:resize the new size is accepted and the host is not told.
    if (host.resize == nullptr) return true;
    // Whole pixels, rounded up as the window's own size is, so that the
    // host's area holds all of it.
    return host.resize->ui_resize(host.resize->handle, static_cast<int>(std::ceil(right)),
                                  static_cast<int>(std::ceil(bottom))) == 0;
}

void Lv2EditorUi::reportControlChange(uint32_t controlId, double actualValue, double)
{
    const int64_t control = controlOf(controlId);
    // Unknown ids and NaN are ignored. The normalized value is unused, because the port carries
    // the actual value.
    if (control < 0 || std::isnan(actualValue)) return;
    const auto index = static_cast<size_t>(control);
    const PluginParameter& parameter = *layout.controls[index];
    // Clamped to the parameter's range before it is stored and written: 1.2 with a maximum of 1.0
    // becomes 1.0. It is sent as one float with protocol 0 on the control's port.
    const auto value = static_cast<float>(
        std::fmin(std::fmax(actualValue, parameter.minimum()), parameter.maximum()));
    portValues[index] = value;
    write(controller, layout.controlPorts[index], sizeof value, 0, &value);
}

void Lv2EditorUi::beginEditGesture(uint32_t controlId)
{
    const int64_t control = controlOf(controlId);
    // Reported only when the host offers ui:touch and the id has a port; true marks the grab and
    // false the release.
    if (host.touch && control >= 0)
        host.touch->touch(host.touch->handle, layout.controlPorts[static_cast<size_t>(control)],
                          true);
}

void Lv2EditorUi::endEditGesture(uint32_t controlId)
{
    const int64_t control = controlOf(controlId);
    if (host.touch && control >= 0)
        host.touch->touch(host.touch->handle, layout.controlPorts[static_cast<size_t>(control)],
                          false);
}

double Lv2EditorUi::queryNormalizedValue(uint32_t controlId)
{
    const int64_t control = controlOf(controlId);
    // An id with no port reads as 0.
    if (control < 0) return 0.0;
    // Normalized from the stored actual value, so after a port event the editor sees the host's
    // value.
    return layout.controls[static_cast<size_t>(control)]->toNormalized(
        static_cast<double>(portValues[static_cast<size_t>(control)]));
}

double Lv2EditorUi::queryActualValue(uint32_t controlId)
{
    const int64_t control = controlOf(controlId);
    return control < 0 ? 0.0 : static_cast<double>(portValues[static_cast<size_t>(control)]);
}

}  // namespace Lv2Ui
