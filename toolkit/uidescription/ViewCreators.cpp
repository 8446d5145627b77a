// The attribute vocabulary of each standard class: how a description's text
// attributes become settings of the views.

#include "IUIDescription.h"
#include "UIViewFactory.h"
#include "UIViewSwitchContainer.h"

#include "../lib/controls/CKnob.h"
#include "../lib/controls/COnOffButton.h"
#include "../lib/controls/COptionMenu.h"
#include "../lib/controls/CSegmentButton.h"
#include "../lib/controls/CSlider.h"
#include "../lib/controls/CTextButton.h"
#include "../lib/controls/CTextEdit.h"
#include "../lib/controls/CVuMeter.h"
#include "../lib/controls/CXYPad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VSTGUI {

namespace {

// Reads one attribute into a setter when it is present and well formed.
class Reader {
public:
    // Holds references only, so the attributes and the description must outlive the Reader; add
    // builds one per apply call. The description may be null, and then the color, font, gradient
    // and bitmap lookups never call their setters.
    Reader(const UIAttributes& a, const IUIDescription* d) : attributes(a), description(d) {}

    template <class Set>
    void color(const char* name, Set set) const
    {
        // The setter runs only when the attribute exists, a description is present and that
        // description resolves the text to a color; otherwise the view keeps the color it had.
        CColor c;
        if (const std::string* text = attributes.getAttributeValue(name);
            text && description && description->getColor(*text, c))
            set(c);
    }
    template <class Set>
    void font(const char* name, Set set) const
    {
        // The name is looked up through the description, and a null font skips the setter, so the
        // view keeps its current font.
        if (const std::string* text = attributes.getAttributeValue(name); text && description)
            if (CFontRef f = description->getFont(*text)) set(f);
    }
    template <class Set>
    void gradient(const char* name, Set set) const
    {
        // As with fonts: the description resolves the name, and a null result leaves the view
        // unchanged.
        if (const std::string* text = attributes.getAttributeValue(name); text && description)
            if (CGradient* g = description->getGradient(*text)) set(g);
    }
    // A missing bitmap leaves the view without one.
    template <class Set>
    void bitmap(const char* name, Set set) const
    {
        // A name the description cannot resolve gives null and skips the setter, so no null bitmap
        // is ever passed.
        if (const std::string* text = attributes.getAttributeValue(name); text && description)
            if (CBitmap* b = description->getBitmap(*text)) set(b);
    }
    template <class Set>
    void boolean(const char* name, Set set) const
    {
        bool b = false;
        // UIAttributes does the parsing; an absent or unparsable value skips the setter, so the
        // default false is never applied.
        if (attributes.getBooleanAttribute(name, b)) set(b);
    }
    template <class Set>
    void number(const char* name, Set set) const
    {
        double d = 0;
        // Absent or non-numeric text skips the setter; the value passed on has no range check
        // here.
        if (attributes.getDoubleAttribute(name, d)) set(d);
    }
    template <class Set>
    void point(const char* name, Set set) const
    {
        CPoint p;
        if (attributes.getPointAttribute(name, p)) set(p);
    }
    template <class Set>
    void text(const char* name, Set set) const
    {
        // The raw text is passed on unchecked, so an empty attribute still reaches the setter.
        if (const std::string* t = attributes.getAttributeValue(name)) set(*t);
    }
    template <class Set>
    void list(const char* name, Set set) const
    {
        std::vector<std::string> items;
        // Splitting into items is done by UIAttributes; the setter runs only when that succeeds.
        if (attributes.getStringArrayAttribute(name, items)) set(items);
    }
    template <class Set>
    void alignment(const char* name, Set set) const
    {
        // Only the exact lowercase words map to an alignment; any other text, such as "Left", is
        // ignored and the view keeps its alignment.
        text(name, [&](const std::string& t) {
            if (t == "left")
                set(kLeftText);
            else if (t == "right")
                set(kRightText);
            else if (t == "center")
                set(kCenterText);
        });
    }

private:
    const UIAttributes& attributes;
    const IUIDescription* description;
};

float toFloat(double d) { return static_cast<float>(d); }

// A count from a description: converting a number outside int32's range (or
// NaN) to an integer is undefined, so it is pinned to 0..kMaxDescribedCount.
constexpr double kMaxDescribedCount = 65536.0;
int32_t toCount(double d)
{
    // The NaN test comes first because std::clamp returns NaN unchanged. Examples: -3 becomes 0,
    // 1e9 becomes 65536, and 12.7 is truncated to 12.
    return std::isnan(d) ? 0 : static_cast<int32_t>(std::clamp(d, 0.0, kMaxDescribedCount));
}

// Registers a class name with its factory and an apply step. Some callers pass a null factory, for
// base classes that only contribute attributes.
template <class T>
void add(UIViewFactory& factory, const char* className, std::function<CView*()> create,
         std::function<void(T*, const Reader&, const UIAttributes&, const IUIDescription*)> apply)
{
    factory.registerCreator(
        {className, std::move(create),
         [apply](CView* view, const UIAttributes& attributes, const IUIDescription* description) {
             // The dynamic_cast lets any view reach this apply step; a view that is not a T is
             // left untouched.
             if (auto* typed = dynamic_cast<T*>(view))
                 apply(typed, Reader(attributes, description), attributes, description);
         }});
}

void applyView(CView* view, const Reader& r, const UIAttributes&, const IUIDescription*)
{
    // Starting from the current rectangle lets a description give origin or size alone: size
    // "100,20" without an origin keeps the current top-left corner.
    CPoint origin = view->getViewSize().getTopLeft();
    CPoint size = view->getViewSize().getSize();
    r.point("origin", [&](CPoint p) { origin = p; });
    r.point("size", [&](CPoint p) { size = p; });
    view->setViewSize(CRect(origin, size), false);
    // The mouseable area is reset to the same rectangle, so any earlier custom area is replaced.
    view->setMouseableArea(CRect(origin, size));
    r.boolean("transparent", [&](bool b) { view->setTransparency(b); });
    r.boolean("mouse-enabled", [&](bool b) { view->setMouseEnabled(b); });
    r.boolean("visible", [&](bool b) { view->setVisible(b); });
    r.boolean("wants-focus", [&](bool b) { view->setWantsFocus(b); });
    // Opacity is narrowed to float with no clamping here.
    r.number("opacity", [&](double d) { view->setAlphaValue(toFloat(d)); });
    r.bitmap("bitmap", [&](CBitmap* b) { view->setBackground(b); });
}

void applyContainer(CViewContainer* container, const Reader& r, const UIAttributes&,
                    const IUIDescription*)
{
    r.color("background-color", [&](CColor c) { container->setBackgroundColor(c); });
    // Only the three exact phrases change the draw style; any other text leaves it as it was.
    r.text("background-color-draw-style", [&](const std::string& t) {
        if (t == "stroked")
            container->setBackgroundColorDrawStyle(kDrawStroked_Background);
        else if (t == "filled")
            container->setBackgroundColorDrawStyle(kDrawFilled_Background);
        else if (t == "filled and stroked")
            container->setBackgroundColorDrawStyle(kDrawFilledAndStroked_Background);
    });
}

void applyControl(CControl* control, const Reader& r, const UIAttributes&, const IUIDescription*)
{
    // Each bound is set separately in this order; nothing here checks that min-value stays below
    // max-value.
    r.number("min-value", [&](double d) { control->setMin(toFloat(d)); });
    r.number("max-value", [&](double d) { control->setMax(toFloat(d)); });
    r.number("default-value", [&](double d) { control->setDefaultValue(toFloat(d)); });
    r.number("wheel-inc-value", [&](double d) { control->setWheelInc(toFloat(d)); });
    r.point("background-offset", [&](CPoint p) { control->setBackOffset(p); });
}

void applyMultiBitmap(IMultiBitmapControl* control, CView* view, const Reader& r)
{
    r.number("height-of-one-image", [&](double d) { control->setHeightOfOneImage(d); });
    // The count is pinned to 0..65536 by toCount before it reaches the control.
    r.number("sub-pixmaps", [&](double d) { control->setNumSubPixmaps(toCount(d)); });
    // This check runs after the attribute is read, so an explicit 0 or a negative height is
    // replaced too. For example, a 30-pixel-tall view without the attribute gets 30.
    if (control->getHeightOfOneImage() <= 0) control->setHeightOfOneImage(view->getHeight());
}

void applyParamDisplay(CParamDisplay* display, const Reader& r, const UIAttributes&,
                       const IUIDescription*)
{
    r.font("font", [&](CFontRef f) { display->setFont(f); });
    r.color("font-color", [&](CColor c) { display->setFontColor(c); });
    r.color("back-color", [&](CColor c) { display->setBackColor(c); });
    r.color("frame-color", [&](CColor c) { display->setFrameColor(c); });
    r.color("shadow-color", [&](CColor c) { display->setShadowColor(c); });
    r.alignment("text-alignment", [&](CHoriTxtAlign a) { display->setHoriAlign(a); });
    r.number("round-rect-radius", [&](double d) { display->setRoundRectRadius(d); });
    r.number("frame-width", [&](double d) { display->setFrameWidth(d); });
    r.point("text-inset", [&](CPoint p) { display->setTextInset(p); });
    r.boolean("font-antialias", [&](bool b) { display->setAntialias(b); });
    r.number("value-precision", [&](double d) {
        // The value is clamped before narrowing to uint8_t: 300 becomes 20, -1 becomes 0, and 2.9
        // is truncated to 2.
        display->setPrecision(static_cast<uint8_t>(std::clamp(d, 0., 20.)));
    });
    struct StyleFlag {
        const char* attribute;
        int32_t bit;
    };
    const StyleFlag flags[] = {
        {"style-3D-in", k3DIn},
        {"style-3D-out", k3DOut},
        {"style-no-frame", kNoFrame},
        {"style-no-text", kNoTextStyle},
        {"style-no-draw", kNoDrawStyle},
        {"style-shadow-text", kShadowText},
        {"style-round-rect", kRoundRectStyle},
    };
    // The style starts from the current bits. Each flag attribute that is present sets or clears
    // its own bit, absent ones leave theirs as they were, and setStyle runs once with the result;
    // for example, "style-3D-in" set to false clears k3DIn.
    int32_t style = display->getStyle();
    for (const auto& flag : flags)
        r.boolean(flag.attribute,
                  [&](bool on) { style = on ? (style | flag.bit) : (style & ~flag.bit); });
    display->setStyle(style);
}

void applyKnob(CKnobBase* knob, const Reader& r, const UIAttributes&, const IUIDescription*)
{
    // Descriptions give angles in degrees and the knob takes radians, so 90 becomes about 1.5708.
    constexpr double kDegree = std::numbers::pi / 180.;
    r.number("angle-start", [&](double d) { knob->setStartAngle(toFloat(d * kDegree)); });
    r.number("angle-range", [&](double d) { knob->setRangeAngle(toFloat(d * kDegree)); });
    r.number("value-inset", [&](double d) { knob->setInsetValue(d); });
    r.number("zoom-factor", [&](double d) { knob->setZoomFactor(toFloat(d)); });
}

void applyTextButton(CTextButton* button, const Reader& r, const UIAttributes&,
                     const IUIDescription*)
{
    r.text("title", [&](const std::string& t) { button->setTitle(t); });
    r.font("font", [&](CFontRef f) { button->setFont(f); });
    r.color("text-color", [&](CColor c) { button->setTextColor(c); });
    r.color("text-color-highlighted", [&](CColor c) { button->setTextColorHighlighted(c); });
    r.gradient("gradient", [&](CGradient* g) { button->setGradient(g); });
    r.gradient("gradient-highlighted", [&](CGradient* g) { button->setGradientHighlighted(g); });
    r.color("frame-color", [&](CColor c) { button->setFrameColor(c); });
    r.color("frame-color-highlighted", [&](CColor c) { button->setFrameColorHighlighted(c); });
    r.number("frame-width", [&](double d) { button->setFrameWidth(d); });
    r.number("round-radius", [&](double d) { button->setRoundRadius(d); });
    r.alignment("text-alignment", [&](CHoriTxtAlign a) { button->setTextAlignment(a); });
    r.boolean("kick-style", [&](bool kick) {
        // True gives the kick style and false the on/off style; when the attribute is absent the
        // style is left alone.
        button->setStyle(kick ? CTextButton::kKickStyle : CTextButton::kOnOffStyle);
    });
}

void applySegmentButton(CSegmentButton* button, const Reader& r, const UIAttributes&,
                        const IUIDescription*)
{
    // Any text other than these four words leaves the style unchanged.
    r.text("style", [&](const std::string& t) {
        if (t == "horizontal")
            button->setStyle(CSegmentButton::Style::kHorizontal);
        else if (t == "vertical")
            button->setStyle(CSegmentButton::Style::kVertical);
        else if (t == "horizontal-inverse")
            button->setStyle(CSegmentButton::Style::kHorizontalInverse);
        else if (t == "vertical-inverse")
            button->setStyle(CSegmentButton::Style::kVerticalInverse);
    });
    r.text("selection-mode", [&](const std::string& t) {
        // Only the exact text "Single-Toggle" selects toggling; any other value, whatever its
        // case, gives kSingle.
        button->setSelectionMode(t == "Single-Toggle" ? CSegmentButton::SelectionMode::kSingleToggle
                                                      : CSegmentButton::SelectionMode::kSingle);
    });
    r.list("segment-names", [&](const std::vector<std::string>& names) {
        // A present list replaces every segment, so an empty list leaves the button with none.
        button->removeAllSegments();
        for (const auto& name : names) button->addSegment(name);
    });
    r.font("font", [&](CFontRef f) { button->setFont(f); });
    r.color("text-color", [&](CColor c) { button->setTextColor(c); });
    r.color("text-color-highlighted", [&](CColor c) { button->setTextColorHighlighted(c); });
    r.gradient("gradient", [&](CGradient* g) { button->setGradient(g); });
    r.gradient("gradient-highlighted", [&](CGradient* g) { button->setGradientHighlighted(g); });
    r.color("frame-color", [&](CColor c) { button->setFrameColor(c); });
    r.number("frame-width", [&](double d) { button->setFrameWidth(d); });
    r.number("round-radius", [&](double d) { button->setRoundRadius(d); });
    r.alignment("text-alignment", [&](CHoriTxtAlign a) { button->setTextAlignment(a); });
}

void applySlider(CSlider* slider, const Reader& r, const UIAttributes&, const IUIDescription*)
{
    r.bitmap("handle-bitmap", [&](CBitmap* b) { slider->setHandle(b); });
    r.point("handle-offset", [&](CPoint p) { slider->setOffsetHandle(p); });
    r.point("bitmap-offset", [&](CPoint p) { slider->setBackOffset(p); });
    r.number("zoom-factor", [&](double d) { slider->setZoomFactor(toFloat(d)); });
    r.color("back-color", [&](CColor c) { slider->setBackColor(c); });
    r.color("value-color", [&](CColor c) { slider->setValueColor(c); });
    r.color("frame-color", [&](CColor c) { slider->setFrameColor(c); });
    // The style is built locally and set once. Orientation is read first, because
    // reverse-orientation picks its origin from whichever orientation bit is set at that point.
    int32_t style = slider->getStyle();
    r.text("orientation", [&](const std::string& t) {
        if (t == "vertical")
            style = (style & ~kHorizontal) | kVertical;
        else if (t == "horizontal")
            style = (style & ~kVertical) | kHorizontal;
    });
    r.boolean("reverse-orientation", [&](bool reverse) {
        // A vertical slider starts at the bottom, or at the top when reversed; a horizontal one
        // starts at the left, or at the right when reversed.
        int32_t origin =
            (style & kVertical) ? (reverse ? kTop : kBottom) : (reverse ? kRight : kLeft);
        // All four origin bits are cleared first, so exactly one origin remains afterwards.
        style = (style & ~(kLeft | kRight | kTop | kBottom)) | origin;
    });
    slider->setStyle(style);
}

void applyVuMeter(CVuMeter* meter, const Reader& r, const UIAttributes&, const IUIDescription*)
{
    r.bitmap("bitmap", [&](CBitmap* b) { meter->setOnBitmap(b); });
    r.bitmap("off-bitmap", [&](CBitmap* b) { meter->setOffBitmap(b); });
    r.number("num-led", [&](double d) { meter->setNbLed(toCount(d)); });
    r.number("decrease-step-value", [&](double d) { meter->setDecreaseStepValue(toFloat(d)); });
    r.text("orientation", [&](const std::string& t) {
        // Any text other than "horizontal" gives a vertical meter.
        meter->setStyle(t == "horizontal" ? kHorizontal : kVertical);
    });
}

void applySwitchContainer(UIViewSwitchContainer* container, const Reader& r,
                          const UIAttributes& attributes, const IUIDescription* description)
{
    // The controller is captured when the container is built; the const_cast is needed because
    // setDescription takes a non-const pointer.
    if (description)
        container->setDescription(const_cast<IUIDescription*>(description),
                                  description->getController());
    r.list("template-names",
           [&](const std::vector<std::string>& names) { container->setTemplateNames(names); });
    // The attribute holds a tag name rather than a number, and the description converts it, so it
    // is skipped when there is no description.
    if (const std::string* tagName = attributes.getAttributeValue("template-switch-control");
        tagName && description)
        container->setSwitchControlTag(description->getTagForName(*tagName));
    r.number("animation-time", [&](double d) {
        // Negative times are raised to 0 before the unsigned cast, so -5 gives 0 and 250.6 gives
        // 250.
        container->setAnimationTime(static_cast<uint32_t>(std::max(0., d)));
    });
}

// Every factory builds its view at this zero rectangle; applyView later sets the real origin and
// size.
const CRect kEmpty(0, 0, 0, 0);

}  // namespace

void registerStandardViewCreators(UIViewFactory& f)
{
    add<CView>(
        f, "CView", [] { return new CView(kEmpty); }, applyView);
    add<CViewContainer>(
        f, "CViewContainer", [] { return new CViewContainer(kEmpty); }, applyContainer);
    add<UIViewSwitchContainer>(
        f, "UIViewSwitchContainer", [] { return new UIViewSwitchContainer(kEmpty); },
        applySwitchContainer);
    // A null factory means no view is ever built under this name; only its attribute step is
    // registered.
    add<CControl>(f, "CControl", nullptr, applyControl);
    add<CParamDisplay>(
        f, "CParamDisplay", [] { return new CParamDisplay(kEmpty); }, applyParamDisplay);
    add<CTextLabel>(
        f, "CTextLabel", [] { return new CTextLabel(kEmpty); },
        [](CTextLabel* label, const Reader& r, const UIAttributes&, const IUIDescription*) {
            r.text("title", [&](const std::string& t) { label->setText(t); });
        });
    add<CTextEdit>(
        f, "CTextEdit", [] { return new CTextEdit(kEmpty, nullptr, -1); },
        [](CTextEdit* edit, const Reader& r, const UIAttributes&, const IUIDescription*) {
            r.boolean("immediate-text-change", [&](bool b) { edit->setImmediateTextChange(b); });
            r.text("placeholder-title",
                   [&](const std::string& t) { edit->setPlaceholderString(t); });
        });
    add<COptionMenu>(
        f, "COptionMenu", [] { return new COptionMenu(kEmpty); },
        [](COptionMenu*, const Reader&, const UIAttributes&, const IUIDescription*) {});
    add<CXYPad>(
        f, "CXYPad", [] { return new CXYPad(kEmpty); },
        [](CXYPad* pad, const Reader& r, const UIAttributes&, const IUIDescription*) {
            r.boolean("stop-tracking-on-mouse-exit",
                      [&](bool b) { pad->setStopTrackingOnMouseExit(b); });
        });
    add<CKnobBase>(f, "CKnobBase", nullptr, applyKnob);
    add<CAnimKnob>(
        f, "CAnimKnob", [] { return new CAnimKnob(kEmpty, nullptr, -1, nullptr); },
        [](CAnimKnob* knob, const Reader& r, const UIAttributes&, const IUIDescription*) {
            r.boolean("inverse-bitmap", [&](bool b) { knob->setInverseBitmap(b); });
            // The knob is passed twice, once as the multi-bitmap interface and once as the view
            // whose height is the fallback image height.
            applyMultiBitmap(knob, knob, r);
        });
    add<COnOffButton>(
        f, "COnOffButton", [] { return new COnOffButton(kEmpty); },
        [](COnOffButton* button, const Reader& r, const UIAttributes&, const IUIDescription*) {
            applyMultiBitmap(button, button, r);
        });
    add<CKickButton>(
        f, "CKickButton", [] { return new CKickButton(kEmpty); },
        [](CKickButton* button, const Reader& r, const UIAttributes&, const IUIDescription*) {
            applyMultiBitmap(button, button, r);
        });
    add<CTextButton>(
        f, "CTextButton", [] { return new CTextButton(kEmpty); }, applyTextButton);
    add<CSegmentButton>(
        f, "CSegmentButton", [] { return new CSegmentButton(kEmpty); }, applySegmentButton);
    // "CSlider" builds a horizontal slider; applySlider's orientation attribute can still switch
    // its style to vertical.
    add<CSlider>(
        f, "CSlider",
        [] { return new CHorizontalSlider(kEmpty, nullptr, -1, 0, 0, nullptr, nullptr); },
        applySlider);
    add<CHorizontalSlider>(
        f, "CHorizontalSlider",
        [] { return new CHorizontalSlider(kEmpty, nullptr, -1, 0, 0, nullptr, nullptr); },
        [](CHorizontalSlider*, const Reader&, const UIAttributes&, const IUIDescription*) {});
    add<CVerticalSlider>(
        f, "CVerticalSlider",
        [] { return new CVerticalSlider(kEmpty, nullptr, -1, 0, 0, nullptr, nullptr); },
        [](CVerticalSlider*, const Reader&, const UIAttributes&, const IUIDescription*) {});
    add<CVuMeter>(
        f, "CVuMeter", [] { return new CVuMeter(kEmpty, nullptr, nullptr, 100); }, applyVuMeter);
}

}  // namespace VSTGUI
