// A module that links the registration object has the library's names
// registered when it loads, without calling anything itself: the object is
// linked directly, so the linker cannot drop it as it drops unreferenced
// objects of a static library.

#include "CustomViewRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(CustomViewRegistrationTest, LinkingTheObjectRegistersTheLibraryBeforeMain)
{
    const VSTGUI::CustomViewRegistry& registry = VSTGUI::customViewRegistry();
    for (const char* name : {"MeterView", "TrackPad_X1_Y2", "CustomKickButtonDU"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(registry.findView(name), nullptr);
    }
    EXPECT_NE(registry.findSubController("KnobLinkController"), nullptr);
}

}  // namespace
