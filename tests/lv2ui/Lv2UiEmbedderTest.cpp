// The bundle's LV2 UI in an embedder of our own on the test's Xvfb, as a
// host loads it (dlopen, lv2ui_descriptor), once with the host's idle call
// and ui:touch, once with neither (the UI then runs its own thread): it must
// tell its size before it shows, draw the pedal, send a click on the foot
// switch or an Options switch as a port write inside a touch gesture, follow
// port events, scale, and leave no window, thread or descriptor behind after
// many openings.

#include "XvfbEnvironment.h"

#include "../support/PedalPages.h"

#include "Lv2PortLayout.h"
#include "PluginBase.h"
#include "PluginRegistration.h"
#include "ReservedControlIds.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kOffOn = 39;
constexpr int32_t kView = 29;
constexpr int kFootSwitchX = 366, kFootSwitchY = 530;
constexpr int kLampX = 366, kLampY = 78;
constexpr int kWidth = 741, kHeight = 700;
constexpr int kRounds = 20;
const std::string kStereoUri = "https://www.brightmosslabs.com/plugins/tarrowind/stereo";

// The control port of a parameter id, numbered as the DSP library does (a
// parameter appended after a release has its port after the audio ports,
// not at its position among the controls).
uint32_t portOf(int32_t controlId)
{
    const auto kernel = pluginRegistration().createKernel();
    const auto layout =
        Lv2Shell::Lv2PortLayout::forKernel(*kernel, Lv2Shell::allConfigurations().back());
    for (size_t control = 0; control < layout.controls.size(); ++control)
        if (layout.controls[control]->controlId() == controlId) return layout.controlPorts[control];
    return UINT32_MAX;
}

// What the UI told the host. The UI's own thread calls in too, hence the lock.
struct HostRecord {
    struct Event {
        enum Kind { Write, Grab, Release } kind;
        uint32_t port;
        float value;
    };
    std::mutex lock;
    std::vector<Event> events;
    std::vector<std::pair<int, int>> sizes;

    std::vector<Event> eventsOf(uint32_t port)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<Event> found;
        for (const Event& event : events)
            if (event.port == port) found.push_back(event);
        return found;
    }
    std::pair<int, int> lastSize()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sizes.empty() ? std::pair<int, int>{0, 0} : sizes.back();
    }
};

void writeToPort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                 const void* buffer)
{
    auto& record = *static_cast<HostRecord*>(controller);
    if (format != 0 || size != sizeof(float)) return;
    std::lock_guard<std::mutex> guard(record.lock);
    record.events.push_back({HostRecord::Event::Write, port, *static_cast<const float*>(buffer)});
}

int resizeTo(LV2UI_Feature_Handle handle, int width, int height)
{
    auto& record = *static_cast<HostRecord*>(handle);
    std::lock_guard<std::mutex> guard(record.lock);
    record.sizes.emplace_back(width, height);
    return 0;
}

void touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
{
    auto& record = *static_cast<HostRecord*>(handle);
    std::lock_guard<std::mutex> guard(record.lock);
    record.events.push_back(
        {grabbed ? HostRecord::Event::Grab : HostRecord::Event::Release, port, 0.f});
}

// A URID map of the test's own.
LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    auto& ids = *static_cast<std::map<std::string, LV2_URID>*>(handle);
    return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
}

struct HostKind {
    const char* name;
    bool idle;
    bool touch;
};

class Lv2UiEmbedderTest : public ::testing::TestWithParam<HostKind> {
protected:
    void SetUp() override
    {
        library = dlopen(TARROW_LV2_BUNDLE_PATH "/Tarrow_ui.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(entry(1), nullptr);
        parent = display.createTopLevel(kWidth * 2, kHeight * 2);
    }
    void TearDown() override
    {
        if (ui) descriptor->cleanup(ui);
        // The module stays resident (it loads libraries that cannot unload).
        if (library) dlclose(library);
    }

    // Instantiates the UI as the kind of host under test, with `scaleFactor`
    // as the ui:scaleFactor option when given.
    LV2UI_Handle open(std::optional<float> scaleFactor = std::nullopt)
    {
        features.clear();
        parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
        resizeFeature = {LV2_UI__resize, &resize};
        features.push_back(&parentFeature);
        features.push_back(&resizeFeature);
        if (GetParam().touch) features.push_back(&touchFeature);
        if (GetParam().idle) features.push_back(&idleFeature);
        if (scaleFactor) {
            scale = *scaleFactor;
            options[0] = {LV2_OPTIONS_INSTANCE,
                          0,
                          mapUri(&ids, LV2_UI__scaleFactor),
                          sizeof(float),
                          mapUri(&ids, LV2_ATOM__Float),
                          &scale};
            options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
            features.push_back(&mapFeature);
            features.push_back(&optionsFeature);
        }
        features.push_back(nullptr);
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle handle =
            descriptor->instantiate(descriptor, kStereoUri.c_str(), TARROW_LV2_BUNDLE_PATH,
                                    &writeToPort, &record, &widget, features.data());
        window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(widget));
        return handle;
    }
    // Lets the UI run for `milliseconds`: the host's idle calls, or the
    // UI's own thread.
    void run(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
        while (std::chrono::steady_clock::now() < end) {
            display.sync();
            if (GetParam().idle) idle->idle(ui);
            usleep(5000);
        }
    }
    bool waitUntilShown()
    {
        for (int waited = 0; waited < 2000; waited += 20) {
            run(20);
            if (display.isViewable(window)) return true;
        }
        return false;
    }
    void portEvent(uint32_t port, float value)
    {
        descriptor->port_event(ui, port, sizeof value, 0, &value);
        run(150);
    }

    x11_test::XDisplay display;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle ui = nullptr;
    uint32_t parent = 0;
    uint32_t window = 0;
    HostRecord record;
    LV2UI_Resize resize{&record, &resizeTo};
    LV2UI_Touch touchInterface{&record, &touch};
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{&ids, &mapUri};
    float scale = 1.f;
    LV2_Options_Option options[2]{};
    LV2_Feature parentFeature{}, resizeFeature{};
    LV2_Feature touchFeature{LV2_UI__touch, &touchInterface};
    LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    std::vector<const LV2_Feature*> features;
};

TEST_P(Lv2UiEmbedderTest, DrawsThePedalAndTalksThroughPortsOnly)
{
    ui = open();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(window, 0u);
    // Told before the window can show (it maps itself from the run loop).
    EXPECT_EQ(record.lastSize(), std::make_pair(kWidth, kHeight));
    ASSERT_TRUE(waitUntilShown());
    EXPECT_EQ(display.geometry(window), VSTGUI::CRect(0, 0, kWidth, kHeight));
    run(200);
    const VSTGUI::PixelBuffer before = display.pixels(window);
    ASSERT_FALSE(before.empty());
    EXPECT_GT(std::set<uint32_t>(before.pixels.begin(), before.pixels.end()).size(), 200u)
        << "the window is blank, not the pedal";

    const uint32_t offOn = portOf(kOffOn);
    ASSERT_TRUE(x11_test::xdotool({"mousemove", "--window", std::to_string(parent),
                                   std::to_string(kFootSwitchX), std::to_string(kFootSwitchY),
                                   "click", "1"}));
    run(300);
    const auto events = record.eventsOf(offOn);
    using Event = HostRecord::Event;
    if (GetParam().touch) {
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].kind, Event::Grab);
        EXPECT_EQ(events[1].kind, Event::Write);
        EXPECT_EQ(events[1].value, 1.f);
        EXPECT_EQ(events[2].kind, Event::Release);
    } else {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, Event::Write);
        EXPECT_EQ(events[0].value, 1.f);
    }
    const VSTGUI::PixelBuffer lit = display.pixels(window);
    EXPECT_GT(x11_test::redness(lit, kLampX, kLampY),
              x11_test::redness(before, kLampX, kLampY) + 2000)
        << "the lamp did not light";

    // The host switches it off again: the lamp follows, and nothing is
    // written back.
    portEvent(offOn, 0.f);
    EXPECT_LT(x11_test::redness(display.pixels(window), kLampX, kLampY),
              x11_test::redness(lit, kLampX, kLampY) - 2000);
    EXPECT_EQ(record.eventsOf(offOn).size(), events.size());

    // The size setting from the host (index 5: 150 %) resizes the window and
    // tells the host the window's whole pixels.
    portEvent(portOf(SCALE_GUI_SIZE), 5.f);
    EXPECT_EQ(record.lastSize(), std::make_pair(1112, 1050));
    EXPECT_EQ(display.geometry(window), VSTGUI::CRect(0, 0, 1112, 1050));
}

// Each player switch on the Options page writes its own port, inside a touch
// gesture when the host offers one, lights its lamp, and follows the port's
// value from the host without writing it back.
TEST_P(Lv2UiEmbedderTest, TheOptionSwitchesWriteTheirPortsAndFollowPortEvents)
{
    ui = open();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(waitUntilShown());
    portEvent(portOf(kView), 1.f);  // the Options page
    using Event = HostRecord::Event;
    for (const TarrowTest::OptionSwitch& option : TarrowTest::kOptionSwitches) {
        SCOPED_TRACE(option.name);
        const uint32_t port = portOf(option.controlId);
        ASSERT_NE(port, UINT32_MAX);
        const int dark = x11_test::redness(display.pixels(window), option.x, option.y);
        ASSERT_TRUE(
            x11_test::xdotool({"mousemove", "--window", std::to_string(parent),
                               std::to_string(option.x), std::to_string(option.y), "click", "1"}));
        run(300);
        std::vector<std::pair<Event::Kind, float>> written;
        for (const Event& event : record.eventsOf(port))
            written.emplace_back(event.kind, event.value);
        const std::vector<std::pair<Event::Kind, float>> gesture{
            {Event::Grab, 0.f}, {Event::Write, 1.f}, {Event::Release, 0.f}},
            writeOnly{{Event::Write, 1.f}};
        EXPECT_EQ(written, GetParam().touch ? gesture : writeOnly);
        const int lit = x11_test::redness(display.pixels(window), option.x, option.y);
        EXPECT_GT(lit, dark + 2000) << "the lamp did not light";

        portEvent(port, 0.f);
        EXPECT_EQ(x11_test::redness(display.pixels(window), option.x, option.y), dark);
        portEvent(port, 1.f);
        EXPECT_EQ(x11_test::redness(display.pixels(window), option.x, option.y), lit);
        EXPECT_EQ(record.eventsOf(port).size(), written.size()) << "a port event written back";
    }
}

// The page port's value from the host (at open, automation, a preset or a
// loaded project) is the page drawn, whether it arrives before the window
// shows or while it is open, and the UI never writes it back.
TEST_P(Lv2UiEmbedderTest, ThePageTheHostSetsIsThePageDrawn)
{
    const uint32_t view = portOf(kView);
    const struct {
        float beforeShown;
        std::vector<float> whileOpen;
    } openings[] = {{1.f, {2.f, 0.f}}, {2.f, {1.f}}};
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.beforeShown);
        ui = open();
        ASSERT_NE(ui, nullptr);
        descriptor->port_event(ui, view, sizeof(float), 0, &opening.beforeShown);
        ASSERT_TRUE(waitUntilShown());
        run(200);
        EXPECT_EQ(TarrowTest::pedalPageShown(display.pixels(window)),
                  static_cast<int>(opening.beforeShown));
        for (const float page : opening.whileOpen) {
            SCOPED_TRACE(page);
            portEvent(view, page);
            EXPECT_EQ(TarrowTest::pedalPageShown(display.pixels(window)), static_cast<int>(page));
        }
        descriptor->cleanup(ui);
        ui = nullptr;
    }
    EXPECT_TRUE(record.eventsOf(view).empty()) << "the page went back to the host";
}

TEST_P(Lv2UiEmbedderTest, TheHostsScaleFactorMultipliesTheSizeWithinOneToFour)
{
    const struct {
        float factor;
        std::pair<int, int> size;
    } cases[] = {{2.f, {2 * kWidth, 2 * kHeight}},
                 {1.f, {kWidth, kHeight}},
                 {0.5f, {kWidth, kHeight}},
                 {5.f, {kWidth, kHeight}},
                 {std::numeric_limits<float>::quiet_NaN(), {kWidth, kHeight}},
                 {std::numeric_limits<float>::infinity(), {kWidth, kHeight}}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.factor);
        ui = open(entry.factor);
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(record.lastSize(), entry.size);
        descriptor->cleanup(ui);
        ui = nullptr;
    }
}

TEST_P(Lv2UiEmbedderTest, OpeningAndClosingLeavesNothingBehind)
{
    // One round first: the toolkit's libraries keep what they load once.
    ui = open();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(waitUntilShown());
    descriptor->cleanup(ui);
    ui = nullptr;
    display.sync();
    const int descriptors = x11_test::entriesIn("/proc/self/fd");
    const int threads = x11_test::entriesIn("/proc/self/task");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ui = open();
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(waitUntilShown());
        ASSERT_EQ(display.children(parent).size(), 1u);
        descriptor->cleanup(ui);
        ui = nullptr;
        display.sync();
        for (int waited = 0; waited < 1000 && !display.children(parent).empty(); waited += 5)
            usleep(5000);
        ASSERT_TRUE(display.children(parent).empty()) << "a stray window";
    }
    EXPECT_EQ(x11_test::entriesIn("/proc/self/fd"), descriptors);
    EXPECT_EQ(x11_test::entriesIn("/proc/self/task"), threads);
}

TEST_P(Lv2UiEmbedderTest, RefusesWhatItCannotOpen)
{
    LV2UI_Widget widget = nullptr;
    const LV2_Feature* none[] = {nullptr};
    EXPECT_EQ(descriptor->instantiate(descriptor, kStereoUri.c_str(), TARROW_LV2_BUNDLE_PATH,
                                      &writeToPort, &record, &widget, none),
              nullptr)
        << "no parent";
    const LV2_Feature noWindow{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t{0x7ffffff})};
    const LV2_Feature* badParent[] = {&noWindow, nullptr};
    EXPECT_EQ(descriptor->instantiate(descriptor, kStereoUri.c_str(), TARROW_LV2_BUNDLE_PATH,
                                      &writeToPort, &record, &widget, badParent),
              nullptr)
        << "a parent that does not exist";
    ui = open();
    ASSERT_NE(ui, nullptr);
    descriptor->cleanup(ui);
    ui = nullptr;
    const LV2_Feature goodParent{LV2_UI__parent,
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
    const LV2_Feature* parentOnly[] = {&goodParent, nullptr};
    EXPECT_EQ(descriptor->instantiate(descriptor, "urn:not-this-plugin", TARROW_LV2_BUNDLE_PATH,
                                      &writeToPort, &record, &widget, parentOnly),
              nullptr)
        << "another plug-in's URI";
}

INSTANTIATE_TEST_SUITE_P(Hosts, Lv2UiEmbedderTest,
                         ::testing::Values(HostKind{"IdleAndTouch", true, true},
                                           HostKind{"NeitherIdleNorTouch", false, false}),
                         [](const auto& kind) { return std::string(kind.param.name); });

}  // namespace
