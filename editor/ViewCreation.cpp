// View creation by custom-view name: where a view of the description carries
// one of the names below, the GUI builds its own control or view instead of
// the toolkit's standard class.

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
    // "12, 34" gives (12, 34): the first strtol stops at the comma and the second skips the blank
    // after it. "12" has no comma and gives (0, 0).
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return {};
    return {static_cast<CCoord>(std::strtol(text.c_str(), nullptr, 10)),
            static_cast<CCoord>(std::strtol(text.c_str() + comma + 1, nullptr, 10))};
}

// The number `text` starts with (as strtod reads it in the "C" locale, in
// every locale), 0 without one.
double leadingNumber(std::string_view text)
{
    const auto number = NumberText::leadingDouble(text);
    return number ? number->value : 0.0;
}

// The attributes a named view is built from; `missing` turns true as soon
// as a required one is absent.
struct ViewAttributes {
    const UIAttributes& attributes;
    const IUIDescription* description;
    // Nothing ever resets this flag, so a caller reads every attribute first and checks missing
    // once.
    bool missing = false;

    const std::string* required(const char* name)
    {
        const std::string* text = attributes.getAttributeValue(name);
        if (text == nullptr) missing = true;
        return text;
    }
    CRect rect()
    {
        const std::string* origin = required("origin");
        const std::string* size = required("size");
        // Both lookups have already marked missing, so the empty rectangle is never used.
        if (!origin || !size) return {};
        const CPoint o = readIntegerPair(*origin);
        const CPoint s = readIntegerPair(*size);
        // CRect takes left, top, right and bottom, so origin (10, 20) with size (30, 40) gives
        // (10, 20, 40, 60).
        return {o.x, o.y, o.x + s.x, o.y + s.y};
    }
    CPoint optionalPair(const char* name)
    {
        const std::string* text = attributes.getAttributeValue(name);
        // An absent optional pair leaves missing unchanged and gives (0, 0).
        return text ? readIntegerPair(*text) : CPoint();
    }
    int32_t requiredInteger(const char* name)
    {
        const std::string* text = required(name);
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
        const std::string* text =
            isRequired ? required("control-tag") : attributes.getAttributeValue("control-tag");
        // Only an optional tag can get here; a required one has already set missing.
        if (text == nullptr) {
            listener = fallback;
            return -1;
        }
        listener = description->getControlListener(*text);
        return description->getTagForName(*text);
    }
    // The description's embedded image of that name, else the module's
    // resource file "<name>.png". The caller owns the returned reference.
    CBitmap* bitmap(const char* attribute)
    {
        const std::string* name = required(attribute);
        if (name == nullptr) return nullptr;
        if (CBitmap* embedded = description->getBitmap(*name)) {
            // Takes a reference so that both branches hand the caller one, and the caller's single
            // forget balances either.
            embedded->remember();
            return embedded;
        }
        // The new bitmap's first reference is the one the caller owns.
        return new CBitmap(CResourceDescription(*name + ".png"));
    }
};

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

ButtonEventMode eventModeForName(const std::string& name)
{
    // "CustomKickButtonD" gives PressOnly and "CustomKickButtonDU" gives BothEdges; the plain and
    // "U" names give ReleaseOnly.
    if (name.ends_with("DU")) return ButtonEventMode::BothEdges;
    if (name.ends_with("D")) return ButtonEventMode::PressOnly;
    return ButtonEventMode::ReleaseOnly;
}

void release(CBitmap* bitmap)
{
    // view.bitmap returns null when its attribute is absent.
    if (bitmap) bitmap->forget();
}

}  // namespace

CView* PluginGUI::createView(const UIAttributes& attributes, const IUIDescription* desc)
{
    const std::string* nameAttribute = attributes.getAttributeValue("custom-view-name");
    // Returning null leaves a view without a custom name to the toolkit's standard class.
    if (nameAttribute == nullptr || nameAttribute->empty()) return nullptr;
    const std::string& name = *nameAttribute;
    ViewAttributes view{attributes, desc};
    IControlListener* listener = nullptr;

    CView* created = nullptr;
    // Without origin or size, no other branch matches these names either, so created stays null
    // and the function returns null.
    if ((name == "CustomWaveView" || name == "CustomSpectrumView") &&
        attributes.hasAttribute("origin") && attributes.hasAttribute("size")) {
        const CRect rect = view.rect();
        // The tag is optional here: an untagged view gets -1 with this GUI as its listener.
        const int32_t tag = view.tag(listener, this, false);
        created = new WaveView(rect, listener, tag);
    } else if (name == "CustomKnobView") {
        const CRect rect = view.rect();
        const int32_t tag = view.tag(listener, this, true);
        const int32_t frames = view.requiredInteger("sub-pixmaps");
        const double frameHeight = view.requiredNumber("height-of-one-image");
        // Checked before the bitmap is loaded, so a failure allocates nothing. The bitmap
        // attribute itself is only checked after the knob is built; if it is absent, the test
        // after the branches forgets the knob.
        if (view.missing || !findParameterCopy(tag)) return nullptr;
        CBitmap* bitmap = view.bitmap("bitmap");
        created = new CustomKnobView(rect, listener, tag, frames, frameHeight, bitmap,
                                     view.optionalPair("background-offset"));
        // Drops the reference view.bitmap gave this function.
        release(bitmap);
    } else if (contains(name, "TrackPad_")) {
        const CRect rect = view.rect();
        // For "TrackPad_X3_Y4", xAt + 2 points at "3_Y4" and yAt + 2 at "4", so the pad gets X tag
        // 3 and Y tag 4. The Y marker must come after the X marker.
        const size_t xAt = name.find("_X");
        const size_t yAt = name.find("_Y");
        if (view.missing || xAt == std::string::npos || yAt == std::string::npos || yAt < xAt)
            return nullptr;
        auto* pad = new CXYPadEx(rect);
        pad->setXTag(static_cast<int32_t>(std::strtol(name.c_str() + xAt + 2, nullptr, 10)));
        pad->setYTag(static_cast<int32_t>(std::strtol(name.c_str() + yAt + 2, nullptr, 10)));
        // Returns directly, so the pad skips the missing check and attachCustomView at the end.
        return pad;
    } else if (name == "CustomKickButton" || name == "CustomKickButtonDU" ||
               name == "CustomKickButtonU" || name == "CustomKickButtonD") {
        const CRect rect = view.rect();
        const int32_t tag = view.tag(listener, this, true);
        // Checked here so that an absent bitmap returns before anything is allocated.
        view.required("bitmap");
        if (view.missing) return nullptr;
        CBitmap* bitmap = view.bitmap("bitmap");
        auto* button =
            new CKickButtonEx(rect, listener, tag, bitmap, view.optionalPair("background-offset"));
        release(bitmap);
        button->setEventMode(eventModeForName(name));
        return button;
    } else if (name == "CustomTextButton" || name == "CustomTextButtonDU" ||
               name == "CustomTextButtonU" || name == "CustomTextButtonD") {
        const CRect rect = view.rect();
        const int32_t tag = view.tag(listener, this, true);
        const std::string* title = view.required("title");
        if (view.missing) return nullptr;
        // title is not null here, since an absent title set missing and returned above.
        auto* button = new TextButtonEx(rect, listener, tag, *title, CTextButton::kKickStyle);
        button->setEventMode(eventModeForName(name));
        return button;
    } else if (name == "KnobSwitchView" || name == "UniversalAPIKnob") {
        const CRect rect = view.rect();
        const int32_t tag = view.tag(listener, this, true);
        const int32_t frames = view.requiredInteger("sub-pixmaps");
        const double frameHeight = view.requiredNumber("height-of-one-image");
        view.required("bitmap");
        // The parameter copy is required, because switch mode reads its maximum.
        const PluginParameter* copy = findParameterCopy(tag);
        if (view.missing || copy == nullptr) return nullptr;
        CBitmap* bitmap = view.bitmap("bitmap");
        const bool switchMode = name == "KnobSwitchView";
        auto* knob = new CAnimKnobEx(rect, listener, tag, frames, frameHeight, bitmap,
                                     view.optionalPair("background-offset"), switchMode);
        release(bitmap);
        // The copy's maximum becomes the step count; a maximum of 3 gives 3 steps.
        if (switchMode) knob->setSwitchSteps(static_cast<float>(copy->maximum()));
        return knob;
    } else if (name == "UniversalAPISlider") {
        const CRect rect = view.rect();
        const int32_t tag = view.tag(listener, this, true);
        const std::string* orientation = view.required("orientation");
        view.required("bitmap");
        view.required("handle-bitmap");
        if (view.missing || findParameterCopy(tag) == nullptr) return nullptr;
        CBitmap* handle = view.bitmap("handle-bitmap");
        CBitmap* background = view.bitmap("bitmap");
        const CPoint offset = view.optionalPair("handle-offset");
        CView* slider = nullptr;
        // Any orientation other than "vertical" builds a horizontal slider; both run over 0..1.
        if (*orientation == "vertical")
            slider = new CVerticalSliderEx(rect, listener, tag, 0, 1, handle, background, offset,
                                           kBottom);
        else
            slider = new CHorizontalSliderEx(rect, listener, tag, 0, 1, handle, background, offset,
                                             kLeft);
        release(handle);
        release(background);
        return slider;
    } else if (contains(name, "AnalogMeterView") || name == "InvertedMeterView" ||
               name == "MeterView") {
        // This is a substring test, so names such as "InvertedAnalogMeterView_H120_Z30" build
        // analog meters too.
        const bool analog = contains(name, "AnalogMeterView");
        const CRect rect = view.rect();
        const int32_t tag = view.tag(listener, this, true);
        const int32_t leds = view.requiredInteger("num-led");
        view.required("bitmap");
        view.required("off-bitmap");
        if (view.missing) return nullptr;
        const PluginParameter* copy = findParameterCopy(tag);
        if (copy == nullptr) return nullptr;
        CBitmap* on = view.bitmap("bitmap");
        CBitmap* off = view.bitmap("off-bitmap");
        // "InvertedAnalogMeterView" gives an analog inverted meter and "InvertedMeterView" an
        // inverted LED meter.
        const bool inverted =
            analog ? contains(name, "InvertedAnalogMeterView") : name == "InvertedMeterView";
        auto* meter = new CVuMeterEx(rect, on, off, leds, inverted, analog, kVertical);
        release(on);
        release(off);
        if (analog) {
            // "AnalogMeterView_H120_Z30" sets a frame height of 120 and a zero frame of 30. Both
            // markers must be present, or neither is applied.
            const size_t heightAt = name.find("_H");
            const size_t zeroAt = name.find("_Z");
            if (heightAt != std::string::npos && zeroAt != std::string::npos) {
                meter->setFrameHeight(leadingNumber(std::string_view(name).substr(heightAt + 2)));
                meter->setZeroFrame(leadingNumber(std::string_view(name).substr(zeroAt + 2)));
            }
            // num-led passed the required check above, so the dereference has a value.
            meter->setFrameCount(leadingNumber(*attributes.getAttributeValue("num-led")));
        }
        // The rate 20 equals 1000 / kRefreshMilliseconds, the refresh timer's ticks per second;
        // true selects the analog time constant.
        meter->detector().configureDetector(20.f, static_cast<float>(copy->meterAttackMs()),
                                            static_cast<float>(copy->meterReleaseMs()), true,
                                            static_cast<int32_t>(copy->meterMode()),
                                            copy->meterLogScale());
        return meter;
    }
    // Only the wave, spectrum and custom knob views reach this point; a view whose attribute
    // turned up missing after construction is released here.
    if (created == nullptr || view.missing) {
        if (created) created->forget();
        return nullptr;
    }
    // Only views that implement ICustomView are handed over, and only while a connector exists.
    if (auto* custom = dynamic_cast<ICustomView*>(created); custom && guiConnector)
        guiConnector->attachCustomView(name, custom);
    return created;
}

IController* PluginGUI::createSubController(const char* name, const IUIDescription*)
{
    // Any sub-controller name that contains "KnobLinkController" matches, whatever comes before or
    // after it.
    if (name && std::string(name).find("KnobLinkController") != std::string::npos)
        return new KnobLinkController(this);
    return nullptr;
}

}  // namespace VSTGUI
