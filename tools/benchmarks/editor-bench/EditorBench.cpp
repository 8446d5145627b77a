// What the editor costs, measured through the built bundle as a Linux host
// drives it (host window, IPlugFrame, run loop):
//
//   build/tools/benchmarks/editor-bench/editor-bench
//
// - BM_ColdOpen: createView + attached until the editor's first frame is on
//   the screen, in a fresh process each time (a child of this one), as when a
//   musician opens the editor for the first time in a session. Target 150 ms.
//   xembed_host:0 is a host that says nothing (the editor maps itself after
//   its fallback delay); xembed_host:1 sends XEMBED_EMBEDDED_NOTIFY as soon as
//   the editor's window appears.
// - BM_Lv2ColdOpen: the same for the bundle's LV2 UI (Tarrow.lv2), opened as
//   an LV2 host opens it (ui:parent, the host's idle call), against
//   BM_ColdOpen/xembed_host:0, which maps itself the same way. Target 1.1.
// - BM_WarmOpen: the same in a process that has opened the editor before.
// - BM_IdleEditor: an open editor with nothing changing, as a share of one
//   core ("core_percent"; the host loop's own polling included). Target < 1 %.
//   BM_Lv2IdleEditor: the same for the LV2 UI, idled at 30 Hz as jalv does.
// - BM_Process/open vs BM_Process/closed: process() of 512-frame blocks while
//   the editor is open and drawing on its own thread against the same with no
//   editor; the ratio shows what an open editor adds to the audio thread.
//
// Without DISPLAY it runs itself under xvfb-run.

#include "BenchNoise.h"
#include "RatioReporter.h"

#include "HostContext.h"
#include "PlugFrame.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "ProcessBlock.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lv2/ui/ui.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

constexpr const char* kColdChildFlag = "--cold-open-child";
// How often the LV2 host calls the UI's idle (jalv's default rate).
constexpr auto kLv2IdlePeriod = std::chrono::microseconds(1000000 / 30);
constexpr uint16_t kWidth = 741, kHeight = 700;

double milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The host's side of the screen: a top-level window the editor embeds in,
// and a look at the pixels the editor has put there.
class HostWindow {
public:
    // `speaksXEmbed`: the host tells the editor's window it is embedded as
    // soon as it sees it.
    explicit HostWindow(bool speaksXEmbed = false) : notifies(speaksXEmbed)
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth,
                          kHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                          nullptr);
        xcb_map_window(connection, window);
        xcb_flush(connection);
    }
    ~HostWindow() { xcb_disconnect(connection); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool usable() const { return window != 0; }
    void* parent() const { return reinterpret_cast<void*>(uintptr_t{window}); }

    // True once the editor's child window shows something other than the
    // black of a fresh window at the pedal's centre.
    bool editorDrawn()
    {
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (tree == nullptr) return false;
        const bool hasChild = xcb_query_tree_children_length(tree) > 0;
        const uint32_t child = hasChild ? *xcb_query_tree_children(tree) : 0;
        std::free(tree);
        if (!hasChild) return false;
        if (notifies && child != notified) notifyEmbedded(child);
        auto* image = xcb_get_image_reply(connection,
                                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                        child, kWidth / 2, kHeight / 2, 1, 1, ~0u),
                                          nullptr);
        if (image == nullptr) return false;
        uint32_t pixel = 0;
        if (xcb_get_image_data_length(image) >= 4)
            std::memcpy(&pixel, xcb_get_image_data(image), sizeof pixel);
        std::free(image);
        return (pixel & 0xffffffu) != 0;
    }

private:
    void notifyEmbedded(uint32_t child)
    {
        notified = child;
        const char name[] = "_XEMBED";
        auto* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = child;
        message.type = atom ? atom->atom : 0;
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[3] = window;  // XEMBED_EMBEDDED_NOTIFY (0), version 0
        std::free(atom);
        xcb_send_event(connection, 0, child, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

    xcb_connection_t* connection = nullptr;
    uint32_t window = 0;
    bool notifies = false;
    uint32_t notified = 0;
};

// One loaded, initialised plug-in with a host frame for its views.
struct LoadedPlugin {
    std::unique_ptr<TarrowHost::PluginModule> module;
    std::unique_ptr<TarrowHost::PluginInstance> instance;
    TarrowHost::HostContext context;
    TarrowHost::PlugFrame frame;
    std::string error;

    LoadedPlugin()
    {
        // Timers keep the wall clock, so that the time the loop below spends
        // looking at the screen does not stretch the editor's timers.
        frame.followWallClock = true;
        module = TarrowHost::PluginModule::load(TARROW_BUNDLE_PATH, error);
        if (!module) return;
        instance = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        if (instance && instance->initialize(&context) != kResultOk) {
            error = "the plug-in did not initialise";
            instance.reset();
        }
    }
    ~LoadedPlugin()
    {
        instance.reset();
        module.reset();
    }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool usable() const { return instance != nullptr; }

    IPlugView* open(HostWindow& window)
    {
        IPlugView* view = instance->controller()->createView(Vst::ViewType::kEditor);
        if (view == nullptr) return nullptr;
        view->setFrame(&frame);
        if (view->attached(window.parent(), kPlatformTypeX11EmbedWindowID) != kResultOk) {
            view->release();
            return nullptr;
        }
        return view;
    }

    static void close(IPlugView* view)
    {
        view->removed();
        view->setFrame(nullptr);
        view->release();
    }
};

// The bundle's LV2 UI library, loaded as an LV2 host loads it, and one UI of
// it open in a host window with the host's idle call.
struct LoadedLv2Ui {
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle ui = nullptr;

    LoadedLv2Ui()
    {
        library = dlopen(TARROW_LV2_BUNDLE_PATH "/Tarrow_ui.so", RTLD_NOW | RTLD_LOCAL);
        auto entry =
            library ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"))
                    : nullptr;
        descriptor = entry ? entry(0) : nullptr;
        if (descriptor)
            idleInterface = static_cast<const LV2UI_Idle_Interface*>(
                descriptor->extension_data(LV2_UI__idleInterface));
    }
    ~LoadedLv2Ui()
    {
        close();
        if (library) dlclose(library);
    }
    LoadedLv2Ui(const LoadedLv2Ui&) = delete;
    LoadedLv2Ui& operator=(const LoadedLv2Ui&) = delete;

    bool usable() const { return idleInterface != nullptr; }
    bool open(HostWindow& window)
    {
        const LV2_Feature parent{LV2_UI__parent, window.parent()};
        const LV2_Feature idle{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* features[] = {&parent, &idle, nullptr};
        LV2UI_Widget widget = nullptr;
        ui = descriptor->instantiate(descriptor, TARROW_LV2_PLUGIN_URI, TARROW_LV2_BUNDLE_PATH,
                                     &ignoreWrite, nullptr, &widget, features);
        return ui != nullptr;
    }
    void idle() { idleInterface->idle(ui); }
    void close()
    {
        if (ui) descriptor->cleanup(ui);
        ui = nullptr;
    }
    static void ignoreWrite(LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}
};

// Opens the LV2 UI and calls its idle (every millisecond, as the VST 3
// host's loop turns) until its first frame shows; milliseconds from
// instantiate, or a negative figure on failure.
double openLv2UntilDrawn(LoadedLv2Ui& ui, HostWindow& window)
{
    const auto start = Clock::now();
    if (!ui.open(window)) return -1;
    for (int attempt = 0; attempt < 5000; ++attempt) {
        if (window.editorDrawn()) return milliseconds(start, Clock::now());
        ui.idle();
        usleep(1000);
    }
    return -1;
}

// Opens the editor and runs the host loop until its first frame shows;
// milliseconds from createView, or a negative figure on failure.
double openUntilDrawn(LoadedPlugin& plugin, HostWindow& window, IPlugView*& view)
{
    const auto start = Clock::now();
    view = plugin.open(window);
    if (view == nullptr) return -1;
    for (int attempt = 0; attempt < 5000; ++attempt) {
        if (window.editorDrawn()) return milliseconds(start, Clock::now());
        plugin.frame.runFor(1);
    }
    return -1;
}

// The child of BM_ColdOpen: one first open in a fresh process, its time on
// stdout. `host`: "silent" or "xembed" for the VST 3 editor, "lv2" for the
// LV2 UI.
int runColdOpenChild(const std::string& host)
{
    if (host == "lv2") {
        HostWindow window;
        LoadedLv2Ui ui;
        if (!window.usable() || !ui.usable()) return 1;
        const double ms = openLv2UntilDrawn(ui, window);
        ui.close();
        if (ms < 0) return 1;
        std::printf("%.6f\n", ms);
        return 0;
    }
    HostWindow window(host == "xembed");
    LoadedPlugin plugin;
    if (!window.usable() || !plugin.usable()) return 1;
    IPlugView* view = nullptr;
    const double ms = openUntilDrawn(plugin, window, view);
    if (view != nullptr) LoadedPlugin::close(view);
    if (ms < 0) return 1;
    std::printf("%.6f\n", ms);
    return 0;
}

std::string ownPath()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<size_t>(length)) : std::string();
}

// Cold opens in child processes as `host` (see runColdOpenChild).
void coldOpens(benchmark::State& state, const std::string& host)
{
    std::vector<double> times;
    for (auto _ : state) {
        int output[2];
        if (pipe(output) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            close(output[1]);
            std::string self = ownPath(), flag = kColdChildFlag, kind = host;
            char* arguments[] = {self.data(), flag.data(), kind.data(), nullptr};
            execv(arguments[0], arguments);
            _exit(127);
        }
        close(output[1]);
        if (child < 0) {
            close(output[0]);
            state.SkipWithError("cannot start the cold-open child");
            return;
        }
        std::string text;
        char buffer[64];
        for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        close(output[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
            state.SkipWithError("the cold-open child failed");
            return;
        }
        const double ms = std::strtod(text.c_str(), nullptr);
        times.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
    state.counters["first_frame_ms"] = median(times);
}

void BM_ColdOpen(benchmark::State& state)
{
    coldOpens(state, state.range(0) ? "xembed" : "silent");
}
void BM_Lv2ColdOpen(benchmark::State& state) { coldOpens(state, "lv2"); }
// Runs of a fixed count are not repeated (the library's repetition
// statistics do not hold for them); each reports the median of its
// iterations as its counter instead.
BENCHMARK(BM_ColdOpen)
    ->ArgName("xembed_host")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(9)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Lv2ColdOpen)
    ->UseManualTime()
    ->Iterations(9)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

void BM_WarmOpen(benchmark::State& state)
{
    HostWindow window;
    LoadedPlugin plugin;
    if (!window.usable() || !plugin.usable()) {
        state.SkipWithError(plugin.error.empty() ? "no X display" : plugin.error.c_str());
        return;
    }
    IPlugView* view = nullptr;
    openUntilDrawn(plugin, window, view);  // the first open of this process
    if (view != nullptr) LoadedPlugin::close(view);
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = openUntilDrawn(plugin, window, view);
        if (view != nullptr) LoadedPlugin::close(view);
        if (ms < 0) {
            state.SkipWithError("the editor did not open");
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
    state.counters["first_frame_ms"] = median(times);
}
BENCHMARK(BM_WarmOpen)
    ->UseManualTime()
    ->Iterations(9)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

void BM_IdleEditor(benchmark::State& state)
{
    HostWindow window;
    LoadedPlugin plugin;
    IPlugView* view = nullptr;
    if (!window.usable() || !plugin.usable() || openUntilDrawn(plugin, window, view) < 0) {
        state.SkipWithError("the editor did not open");
        return;
    }
    plugin.frame.runFor(500);  // past the first timer ticks
    std::vector<double> shares;
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        const auto start = Clock::now();
        plugin.frame.runFor(2000);
        const double wall = milliseconds(start, Clock::now()) * 1e-3;
        shares.push_back(100. * (processCpuSeconds() - cpu) / wall);
    }
    LoadedPlugin::close(view);
    state.counters["core_percent"] = median(shares);
}
BENCHMARK(BM_IdleEditor)->Iterations(5)->Repetitions(1)->Unit(benchmark::kMillisecond);

void BM_Lv2IdleEditor(benchmark::State& state)
{
    HostWindow window;
    LoadedLv2Ui ui;
    if (!window.usable() || !ui.usable() || openLv2UntilDrawn(ui, window) < 0) {
        state.SkipWithError("the LV2 UI did not open");
        return;
    }
    const auto idleFor = [&ui](std::chrono::milliseconds duration) {
        for (const auto end = Clock::now() + duration; Clock::now() < end;) {
            ui.idle();
            std::this_thread::sleep_for(kLv2IdlePeriod);
        }
    };
    idleFor(std::chrono::milliseconds(500));  // past the first timer ticks
    std::vector<double> shares;
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        const auto start = Clock::now();
        idleFor(std::chrono::milliseconds(2000));
        const double wall = milliseconds(start, Clock::now()) * 1e-3;
        shares.push_back(100. * (processCpuSeconds() - cpu) / wall);
    }
    ui.close();
    state.counters["core_percent"] = median(shares);
}
BENCHMARK(BM_Lv2IdleEditor)->Iterations(5)->Repetitions(1)->Unit(benchmark::kMillisecond);

// process() on this thread; with an open editor, a second thread plays the
// host's GUI thread: it opens the editor, keeps its run loop going (meters,
// redraws) and closes it at the end.
void BM_Process(benchmark::State& state)
{
    const bool editorOpen = state.range(0) != 0;
    constexpr int32 kFrames = 512;
    LoadedPlugin plugin;
    if (!plugin.usable()) {
        state.SkipWithError(plugin.error.c_str());
        return;
    }
    Vst::SpeakerArrangement in = Vst::SpeakerArr::kStereo, out = Vst::SpeakerArr::kStereo;
    plugin.instance->processor()->setBusArrangements(&in, 1, &out, 1);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kFrames, 44100.0};
    plugin.instance->processor()->setupProcessing(setup);
    plugin.instance->component()->setActive(true);

    std::atomic<int> guiState{0};  // 0 starting, 1 open, -1 failed
    std::atomic<bool> stop{false};
    std::thread gui;
    if (editorOpen) {
        gui = std::thread([&] {
            HostWindow window;
            IPlugView* view = nullptr;
            if (!window.usable() || openUntilDrawn(plugin, window, view) < 0) {
                guiState = -1;
                return;
            }
            guiState = 1;
            while (!stop) plugin.frame.runFor(20);
            LoadedPlugin::close(view);
        });
        while (guiState == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (guiState >= 0) {
        TarrowHost::ProcessBlock block({2, 2}, {2}, kFrames);
        fillBenchNoise(block.input(0, 0), kFrames, 1);
        fillBenchNoise(block.input(0, 1), kFrames, 2);
        block.inputChanges().addChange(static_cast<Vst::ParamID>(39), 1.0);  // effect on
        for (int i = 0; i < 8; ++i) {
            plugin.instance->processor()->process(block.data());
            block.prepare(kFrames);
        }
        for (auto _ : state) {
            plugin.instance->processor()->process(block.data());
            benchmark::DoNotOptimize(block.output(0, 0));
        }
    } else {
        state.SkipWithError("the editor did not open");
    }
    stop = true;
    if (gui.joinable()) gui.join();
    plugin.instance->component()->setActive(false);
}
BENCHMARK(BM_Process)->ArgName("editor_open")->Arg(0)->Arg(1);

// Google Benchmark and the editor both need a display; without one, run
// again under a private X server.
int rerunUnderXvfb(int argc, char** argv)
{
    std::vector<std::string> command{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset",
                                     ownPath()};
    for (int i = 1; i < argc; ++i) command.emplace_back(argv[i]);
    std::vector<char*> arguments;
    for (std::string& argument : command) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    std::fprintf(stderr, "editor-bench: no DISPLAY and xvfb-run could not start\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kColdChildFlag) == 0) return runColdOpenChild(argv[2]);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return rerunUnderXvfb(argc, argv);
    // An X server resets when its last client leaves, and connections made
    // during the reset fail; this one stays open so that never happens
    // between two benchmarks.
    xcb_connection_t* keepServerUp = xcb_connect(nullptr, nullptr);
    const int result = runBenchmarksWithRatios(
        argc, argv,
        {{"BM_Process/editor_open:1", "BM_Process/editor_open:0", 1.05},
         {"BM_Lv2ColdOpen/iterations:9/repeats:1/manual_time",
          "BM_ColdOpen/xembed_host:0/iterations:9/repeats:1/manual_time", 1.1}},
        {{"BM_ColdOpen/xembed_host:0/iterations:9/repeats:1/manual_time", "first_frame_ms", 150.},
         {"BM_ColdOpen/xembed_host:1/iterations:9/repeats:1/manual_time", "first_frame_ms", 150.},
         {"BM_IdleEditor/iterations:5/repeats:1", "core_percent", 1.},
         {"BM_Lv2IdleEditor/iterations:5/repeats:1", "core_percent", 1.}});
    xcb_disconnect(keepServerUp);
    return result;
}
