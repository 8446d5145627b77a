// The library's views and sub-controller by custom-view name: one factory
// per family of names, and the one call that registers them all.

#include "CustomViewLibrary.h"

#include "CVuMeterEx.h"
#include "CustomControls.h"
#include "CustomViews.h"
#include "KnobLinkController.h"
#include "NumberText.h"
#include "PluginGUI.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace VSTGUI {

namespace {

// "x, y" read as two base-10 integers; (0, 0) without a comma.
CPoint readIntegerPair(const std::string& text)
{
    // strtol reads x from the start and stops at the comma, then reads y from just after it,
    // skipping spaces; "12, 30" gives (12, 30), and a side with no digits reads as 0.
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return {};
    return {static_cast<CCoord>(std::strtol(text.c_str(), nullptr, 10)),
            static_cast<CCoord>(std::strtol(text.c_str() + comma + 1, nullptr, 10))};
}

// The number `text` starts with (as strtod reads it in the "C" locale, in
// every locale), 0 without one.
double leadingNumber(std::string_view text)
{
    // An empty result, meaning no number at the start, falls back to 0.0; "40px" gives 40.
    const auto number = NumberText::leadingDouble(text);
    return number ? number->value : 0.0;
}

// The attributes a named view is built from; `missing` turns true as soon
// as a required one is absent.
struct ViewAttributes {
    // Held by reference, so a ViewAttributes must not outlive the request it was built from.
    const UIAttributes& attributes;
    const IUIDescription* description;
    // Sticky: factories do every required lookup first, then test this once before building
    // anything.
    bool missing = false;

    // Marks the attribute as missing but still returns null, so the caller can carry on and
    // collect every other absence before checking.
    const std::string* required(const char* name)
    {
        const std::string* text = attributes.getAttributeValue(name);
        if (text == nullptr) missing = true;
        return text;
    }
    CRect rect()
    {
        // Both are looked up before either is tested, so a lack of both still marks `missing` once
        // and returns an empty rect.
        const std::string* origin = required("origin");
        const std::string* size = required("size");
        if (!origin || !size) return {};
        const CPoint o = readIntegerPair(*origin);
        const CPoint s = readIntegerPair(*size);
        // Origin "10, 20" and size "100, 50" give the rect (10, 20, 110, 70).
        return {o.x, o.y, o.x + s.x, o.y + s.y};
    }
    // Unlike required(), an absent attribute leaves `missing` alone and gives (0, 0).
    CPoint optionalPair(const char* name)
    {
        const std::string* text = attributes.getAttributeValue(name);
        return text ? readIntegerPair(*text) : CPoint();
    }
    int32_t requiredInteger(const char* name)
    {
        const std::string* text = required(name);
        // strtol stops at the first non-digit, so "12.5" gives 12; an absent attribute gives 0
        // with `missing` set.
        return text ? static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10)) : 0;
    }
    double requiredNumber(const char* name)
    {
        const std::string* text = required(name);
        return text ? leadingNumber(*text) : 0.0;
    }
    // The tag and listener of "control-tag"; without it, -1 and `fallback`.
    int32_t tag(IControlListener*& listener, IControlListener* fallback, bool isRequired)
    {
        // `isRequired` only decides whether an absent tag counts towards `missing`; either way the
        // fallback listener and -1 are handed back.
        const std::string* text =
            isRequired ? required("control-tag") : attributes.getAttributeValue("control-tag");
        if (text == nullptr) {
            listener = fallback;
            return -1;
        }
        // The listener and the tag both come from the description under the same control-tag name.
        listener = description->getControlListener(*text);
        return description->getTagForName(*text);
    }
    // The description's embedded image of that name, else the module's
    // resource file "<name>.png". The caller owns the returned reference.
    CBitmap* bitmap(const char* attribute)
    {
        const std::string* name = required(attribute);
        if (name == nullptr) return nullptr;
        // remember() gives the caller its own reference to the embedded bitmap, so the release()
        // each factory calls after building its view leaves the description's reference in place.
        if (CBitmap* embedded = description->getBitmap(*name)) {
            embedded->remember();
            return embedded;
        }
        return new CBitmap(CResourceDescription(*name + ".png"));
    }
};

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// "CustomKickButtonDU" ends in "U", so it gives BothEdges; "...D" gives PressOnly; "...U" and the
// bare name give ReleaseOnly.
ButtonEventMode eventModeForName(const std::string& name)
{
    if (name.ends_with("DU")) return ButtonEventMode::BothEdges;
    if (name.ends_with("D")) return ButtonEventMode::PressOnly;
    return ButtonEventMode::ReleaseOnly;
}

// Null-tolerant, so it pairs with bitmap() even when that returned null.
void release(CBitmap* bitmap)
{
    if (bitmap) bitmap->forget();
}

CView* makeWaveView(const CustomViewRequest& request)
{
    // Without a place and size the description's own class stands in.
    if (!request.attributes.hasAttribute("origin") || !request.attributes.hasAttribute("size"))
        return nullptr;
    // `missing` is never read here: the check above already covers the only required attributes,
    // and the tag is optional.
    ViewAttributes view{request.attributes, request.description};
    IControlListener* listener = nullptr;
    const CRect rect = view.rect();
    // With no control-tag, the GUI itself is the listener and the tag is -1.
    const int32_t tag = view.tag(listener, &request.gui, false);
    return new WaveView(rect, listener, tag);
}

CView* makeCustomKnobView(const CustomViewRequest& request)
{
    ViewAttributes view{request.attributes, request.description};
    IControlListener* listener = nullptr;
    const CRect rect = view.rect();
    const int32_t tag = view.tag(listener, &request.gui, true);
    const int32_t frames = view.requiredInteger("sub-pixmaps");
    const double frameHeight = view.requiredNumber("height-of-one-image");
    // The bitmap is fetched only after every check, so an early return never leaves a bitmap
    // reference behind.
    if (view.missing || !request.gui.findParameterCopy(tag)) return nullptr;
    CBitmap* bitmap = view.bitmap("bitmap");
    auto* knob = new CustomKnobView(rect, listener, tag, frames, frameHeight, bitmap,
                                    view.optionalPair("background-offset"));
    // Drops the reference that bitmap() handed out, after the knob has been built with it.
    release(bitmap);
    return knob;
}

// "TrackPad_X<id>_Y<id>": the parameter ids of the two axes, x first.
CView* makeTrackPad(const CustomViewRequest& request)
{
    const std::string& name = request.name;
    ViewAttributes view{request.attributes, request.description};
    const CRect rect = view.rect();
    // Only the first "_X" and "_Y" count; "TrackPad_X12_Y34" gives x 12 and y 34, and a name with
    // "_Y" before "_X" is refused.
    const size_t xAt = name.find("_X");
    const size_t yAt = name.find("_Y");
    if (view.missing || xAt == std::string::npos || yAt == std::string::npos || yAt < xAt)
        return nullptr;
    // A trackpad takes no listener or control-tag, only the two axis tags parsed from the name.
    auto* pad = new CXYPadEx(rect);
    pad->setXTag(static_cast<int32_t>(std::strtol(name.c_str() + xAt + 2, nullptr, 10)));
    pad->setYTag(static_cast<int32_t>(std::strtol(name.c_str() + yAt + 2, nullptr, 10)));
    return pad;
}

CView* makeKickButton(const CustomViewRequest& request)
{
    ViewAttributes view{request.attributes, request.description};
    IControlListener* listener = nullptr;
    const CRect rect = view.rect();
    const int32_t tag = view.tag(listener, &request.gui, true);
    // Looked up here only so that an absent bitmap sets `missing` before the check; bitmap() reads
    // it again afterwards.
    view.required("bitmap");
    if (view.missing) return nullptr;
    CBitmap* bitmap = view.bitmap("bitmap");
    auto* button =
        new CKickButtonEx(rect, listener, tag, bitmap, view.optionalPair("background-offset"));
    release(bitmap);
    // Which edges fire comes from the registered name's suffix; the attributes play no part.
    button->setEventMode(eventModeForName(request.name));
    return button;
}

CView* makeTextButton(const CustomViewRequest& request)
{
    ViewAttributes view{request.attributes, request.description};
    IControlListener* listener = nullptr;
    const CRect rect = view.rect();
    const int32_t tag = view.tag(listener, &request.gui, true);
    const std::string* title = view.required("title");
    if (view.missing) return nullptr;
    // `title` is non-null here, because an absent title would have set `missing`.
    auto* button = new TextButtonEx(rect, listener, tag, *title, CTextButton::kKickStyle);
    button->setEventMode(eventModeForName(request.name));
    return button;
}

// "KnobSwitchView" snaps to the steps of its list parameter; "UniversalAPIKnob" turns freely.
CView* makeAnimKnob(const CustomViewRequest& request)
{
    ViewAttributes view{request.attributes, request.description};
    IControlListener* listener = nullptr;
    const CRect rect = view.rect();
    const int32_t tag = view.tag(listener, &request.gui, true);
    const int32_t frames = view.requiredInteger("sub-pixmaps");
    const double frameHeight = view.requiredNumber("height-of-one-image");
    view.required("bitmap");
    // Looked up before the `missing` check, because switch mode needs the parameter's maximum
    // further down.
    const PluginParameter* copy = request.gui.findParameterCopy(tag);
    if (view.missing || copy == nullptr) return nullptr;
    CBitmap* bitmap = view.bitmap("bitmap");
    const bool switchMode = request.name == "KnobSwitchView";
    auto* knob = new CAnimKnobEx(rect, listener, tag, frames, frameHeight, bitmap,
                                 view.optionalPair("background-offset"), switchMode);
    release(bitmap);
    // A list parameter whose maximum is 3 gives 3 switch steps.
    if (switchMode) knob->setSwitchSteps(static_cast<float>(copy->maximum()));
    return knob;
}

CView* makeSlider(const CustomViewRequest& request)
{
    ViewAttributes view{request.attributes, request.description};
    IControlListener* listener = nullptr;
    const CRect rect = view.rect();
    const int32_t tag = view.tag(listener, &request.gui, true);
    const std::string* orientation = view.required("orientation");
    view.required("bitmap");
    view.required("handle-bitmap");
    // The parameter must exist even though the slider's range is fixed to 0..1 below.
    if (view.missing || request.gui.findParameterCopy(tag) == nullptr) return nullptr;
    CBitmap* handle = view.bitmap("handle-bitmap");
    CBitmap* background = view.bitmap("bitmap");
    const CPoint offset = view.optionalPair("handle-offset");
    CView* slider = nullptr;
    // Any orientation other than exactly "vertical" gives a horizontal slider.
    if (*orientation == "vertical")
        slider =
            new CVerticalSliderEx(rect, listener, tag, 0, 1, handle, background, offset, kBottom);
    else
        slider =
            new CHorizontalSliderEx(rect, listener, tag, 0, 1, handle, background, offset, kLeft);
    release(handle);
    release(background);
    return slider;
}

// LED meters ("MeterView", "InvertedMeterView") and analog needles
// ("...AnalogMeterView..._H<frame height>_Z<rest frame>"), smoothed as the
// parameter's meter settings say.
CView* makeMeter(const CustomViewRequest& request)
{
    const std::string& name = request.name;
    // A substring test, so every analog variant, inverted or not, takes this path.
    const bool analog = contains(name, "AnalogMeterView");
    ViewAttributes view{request.attributes, request.description};
    IControlListener* listener = nullptr;
    const CRect rect = view.rect();
    const int32_t tag = view.tag(listener, &request.gui, true);
    const int32_t leds = view.requiredInteger("num-led");
    view.required("bitmap");
    view.required("off-bitmap");
    if (view.missing) return nullptr;
    const PluginParameter* copy = request.gui.findParameterCopy(tag);
    if (copy == nullptr) return nullptr;
    CBitmap* on = view.bitmap("bitmap");
    CBitmap* off = view.bitmap("off-bitmap");
    const bool inverted =
        analog ? contains(name, "InvertedAnalogMeterView") : name == "InvertedMeterView";
    auto* meter = new CVuMeterEx(rect, on, off, leds, inverted, analog, kVertical);
    release(on);
    release(off);
    if (analog) {
        // "AnalogMeterView_H40_Z12" gives a frame height of 40 and a rest frame of 12; if either
        // marker is absent, neither setter is called.
        const size_t heightAt = name.find("_H");
        const size_t zeroAt = name.find("_Z");
        if (heightAt != std::string::npos && zeroAt != std::string::npos) {
            meter->setFrameHeight(leadingNumber(std::string_view(name).substr(heightAt + 2)));
            meter->setZeroFrame(leadingNumber(std::string_view(name).substr(zeroAt + 2)));
        }
        // num-led is read again, as a decimal number; it is present because the `missing` check
        // above passed.
        meter->setFrameCount(leadingNumber(*request.attributes.getAttributeValue("num-led")));
    }
    // Attack, release, mode and log scale come from the parameter's meter settings, read from the
    // GUI's copy of the parameter.
    meter->detector().configureDetector(
        20.f, static_cast<float>(copy->meterAttackMs()), static_cast<float>(copy->meterReleaseMs()),
        true, static_cast<int32_t>(copy->meterMode()), copy->meterLogScale());
    return meter;
}

// The parent controller is passed straight through to the new KnobLinkController.
IController* makeKnobLinkController(IController* parent) { return new KnobLinkController(parent); }

// Every name the library builds, in look-up order for names that contain
// others ("TrackPad_" before "AnalogMeterView").
struct NamedView {
    const char* name;
    NameMatch match;
    CustomViewFactory create;
};
// Each suffixed button name has its own row but shares the factory with the plain name, and the
// suffix picks the event mode; the wave and spectrum names share one factory too.
constexpr NamedView kNamedViews[] = {
    {"CustomWaveView", NameMatch::Whole, makeWaveView},
    {"CustomSpectrumView", NameMatch::Whole, makeWaveView},
    {"CustomKnobView", NameMatch::Whole, makeCustomKnobView},
    {"TrackPad_", NameMatch::Part, makeTrackPad},
    {"CustomKickButton", NameMatch::Whole, makeKickButton},
    {"CustomKickButtonDU", NameMatch::Whole, makeKickButton},
    {"CustomKickButtonU", NameMatch::Whole, makeKickButton},
    {"CustomKickButtonD", NameMatch::Whole, makeKickButton},
    {"CustomTextButton", NameMatch::Whole, makeTextButton},
    {"CustomTextButtonDU", NameMatch::Whole, makeTextButton},
    {"CustomTextButtonU", NameMatch::Whole, makeTextButton},
    {"CustomTextButtonD", NameMatch::Whole, makeTextButton},
    {"KnobSwitchView", NameMatch::Whole, makeAnimKnob},
    {"UniversalAPIKnob", NameMatch::Whole, makeAnimKnob},
    {"UniversalAPISlider", NameMatch::Whole, makeSlider},
    {"AnalogMeterView", NameMatch::Part, makeMeter},
    {"InvertedMeterView", NameMatch::Whole, makeMeter},
    {"MeterView", NameMatch::Whole, makeMeter},
};

}  // namespace

void registerCustomViews(CustomViewRegistry& registry)
{
    // Rows are added in table order, so the look-up order set out in the table is kept.
    for (const NamedView& view : kNamedViews) registry.addView(view.name, view.match, view.create);
    // A part match, so any sub-controller name containing "KnobLinkController" gets one.
    registry.addSubController("KnobLinkController", NameMatch::Part, makeKnobLinkController);
}

}  // namespace VSTGUI
