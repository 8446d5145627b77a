// Which factory a description's custom-view name reaches.

#include "CustomViewRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace VSTGUI;

// The factories all return null; only their distinct addresses matter, since each case compares
// the factory findView returns.
CView* makeMeter(const CustomViewRequest&) { return nullptr; }
CView* makeAnalogMeter(const CustomViewRequest&) { return nullptr; }
CView* makePad(const CustomViewRequest&) { return nullptr; }
CView* makeReplacement(const CustomViewRequest&) { return nullptr; }

TEST(CustomViewRegistryTest, WholeNamesComeBeforeNamesInsideAndLaterEntriesReplace)
{
    CustomViewRegistry registry;
    registry.addView("TrackPad_", NameMatch::Part, makePad);
    registry.addView("AnalogMeterView", NameMatch::Part, makeAnalogMeter);
    registry.addView("MeterView", NameMatch::Whole, makeMeter);
    registry.addView("UnitsEdit", NameMatch::Whole, makeMeter);
    // A second whole-name registration of "UnitsEdit" is expected to replace the first, so the
    // case expects makeReplacement.
    registry.addView("UnitsEdit", NameMatch::Whole, makeReplacement);
    struct Case {
        const char* name;
        CustomViewFactory expected;
    };
    // A Part entry matches anywhere inside a name ("InvertedAnalogMeterView_H65_Z52" reaches
    // makeAnalogMeter), while a Whole entry must equal it, so "XMeterView" finds nothing.
    const Case cases[] = {
        {"MeterView", makeMeter},
        {"UnitsEdit", makeReplacement},
        {"InvertedAnalogMeterView_H65_Z52", makeAnalogMeter},
        // A name holding two registered parts goes to the one registered first.
        {"TrackPad_X1_Y2AnalogMeterView", makePad},
        {"XMeterView", nullptr},
        {"UnitsLabel", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry.findView(c.name), c.expected);
    }
    // Only views were added, so a sub-controller lookup under a view's name must find nothing.
    EXPECT_EQ(registry.findSubController("MeterView"), nullptr);
}

}  // namespace
