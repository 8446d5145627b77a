// The editor of the real bundle in the three kinds of Linux host (sizing
// first, strict XEmbed, silent), each on the test's own Xvfb: it must show,
// draw and take input in every one, and leave nothing behind when a host
// removes and attaches it again and again.

#include "XvfbEnvironment.h"

#include "../support/BundleEditor.h"
#include "PlugFrame.h"
#include "XEmbedHost.h"

#include "pluginterfaces/gui/iplugview.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using TarrowHost::EmbedderKind;

constexpr ParamID kOffOn = 39;
constexpr int kFootSwitchX = 366, kFootSwitchY = 530;
constexpr int kLampX = 366, kLampY = 78;
constexpr int kRounds = 20;

size_t distinctColours(const VSTGUI::PixelBuffer& image)
{
    return std::set<uint32_t>(image.pixels.begin(), image.pixels.end()).size();
}

class EmbedderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(bundle.load(TARROW_BUNDLE_PATH, error)) << error;
    }
    void TearDown() override
    {
        if (host) host->close();
        if (view) view->release();
    }
    // Runs host and plug-in until the editor's window is viewable (at most 2 s).
    bool waitUntilShown()
    {
        for (int waited = 0; waited < 2000; waited += 10) {
            display.sync();
            frame.runFor(10);
            if (host->childWindow() && display.isViewable(host->childWindow())) return true;
        }
        return false;
    }
    // Windows are destroyed on other connections, which the server may
    // handle a moment after this one's requests.
    bool childCountBecomes(uint32_t window, size_t count)
    {
        for (int waited = 0; waited < 1000; waited += 5) {
            if (display.children(window).size() == count) return true;
            usleep(5000);
        }
        return false;
    }
    void settle(uint64_t milliseconds = 200)
    {
        display.sync();
        frame.runFor(milliseconds);
        display.sync();
    }
    size_t offOnEdits() const
    {
        size_t count = 0;
        for (const auto& edit : bundle.handler.edits())
            count += edit.call == TarrowHost::RecordingComponentHandler::Call::PerformEdit &&
                     edit.id == kOffOn;
        return count;
    }
    // Opens the editor in `kind`'s window and checks that it shows, draws
    // the pedal and switches the effect on from a click on the foot switch.
    void showsDrawsAndTakesInput(EmbedderKind kind)
    {
        std::string error;
        ASSERT_TRUE(host->open(view, frame, error)) << error;
        ASSERT_TRUE(waitUntilShown()) << "the editor's window never became viewable";
        EXPECT_EQ(display.geometry(host->childWindow()), VSTGUI::CRect(0, 0, 741, 700));
        settle();
        const VSTGUI::PixelBuffer before = display.pixels(host->childWindow());
        ASSERT_FALSE(before.empty());
        EXPECT_GT(distinctColours(before), 200u) << "the window is blank, not the pedal";

        const size_t editsBefore = offOnEdits();
        ASSERT_TRUE(x11_test::xdotool({"mousemove", "--window", std::to_string(host->hostWindow()),
                                       std::to_string(kFootSwitchX), std::to_string(kFootSwitchY),
                                       "click", "1"}));
        settle();
        ASSERT_EQ(offOnEdits(), editsBefore + 1) << embedderName(kind);
        EXPECT_EQ(bundle.controller()->getParamNormalized(kOffOn), 1.0);
        const VSTGUI::PixelBuffer after = display.pixels(host->childWindow());
        EXPECT_GT(x11_test::redness(after, kLampX, kLampY),
                  x11_test::redness(before, kLampX, kLampY) + 2000)
            << "the lamp did not light";
        // Off again, so that the next host starts from the same state.
        bundle.controller()->setParamNormalized(kOffOn, 0.0);
    }

    x11_test::XDisplay display;
    TarrowTest::BundleInstance bundle;
    TarrowHost::PlugFrame frame;
    std::unique_ptr<TarrowHost::XEmbedHost> host;
    IPlugView* view = nullptr;
};

TEST_F(EmbedderTest, EveryKindOfHostShowsTheEditorAndTakesInputAgainAndAgain)
{
    const EmbedderKind kinds[] = {EmbedderKind::SizingFirst, EmbedderKind::Strict,
                                  EmbedderKind::Silent};
    const size_t topLevelsBefore = display.children(display.root()).size();
    for (EmbedderKind kind : kinds) {
        SCOPED_TRACE(embedderName(kind));
        std::string error;
        host = TarrowHost::XEmbedHost::create(kind, error);
        ASSERT_NE(host, nullptr) << error;
        view = bundle.controller()->createView(ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        showsDrawsAndTakesInput(kind);
        if (HasFatalFailure()) return;

        const int descriptors = x11_test::entriesIn("/proc/self/fd");
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            host->detach();
            ASSERT_TRUE(childCountBecomes(host->hostWindow(), 0)) << "a stray window";
            ASSERT_TRUE(host->open(view, frame, error)) << error;
            ASSERT_TRUE(waitUntilShown());
            ASSERT_EQ(display.children(host->hostWindow()).size(), 1u);
        }
        for (const std::string& fault : host->faults()) ADD_FAILURE() << fault;
        host->close();
        display.sync();
        EXPECT_EQ(frame.timerCount(), 0u);
        EXPECT_EQ(frame.eventHandlerCount(), 0u);
        EXPECT_EQ(frame.referenceCount(), 1u);
        EXPECT_EQ(x11_test::entriesIn("/proc/self/fd"), descriptors - 1)
            << "one display connection per open editor";
        view->release();
        view = nullptr;
        host.reset();
    }
    EXPECT_TRUE(childCountBecomes(display.root(), topLevelsBefore));
}

}  // namespace
