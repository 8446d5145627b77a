// A Windows host for driving a plug-in's editor from outside (tests,
// benchmarks): it loads a VST 3 bundle, opens the first class's editor
// through IPlugView with "HWND" in a top-level window, honours resizeView,
// records the component handler's edits, and answers commands read line by
// line from stdin with exactly one line each on stdout:
//
//   tarrow-editor-host <bundle>
//
//   open           -> opened <ms to first paint> <width> <height> created=<ms>
//                     attached=<ms> [synchronous] (createView, getSize, the window
//                     sized, attached, then the message loop run until the
//                     editor's window has painted; created= and attached= say
//                     when createView and attached returned)
//   close          -> closed (removed, setFrame(nullptr), release)
//   cycle N        -> cycled N (open and close N times)
//   geometry       -> geometry <client x y w h> <editor x y w h | none> (screen)
//   edits          -> edits <count> <b:id | p:id:value | e:id | r:flags>...
//   clear          -> cleared (forgets edits and resize requests)
//   resizes        -> resizes <count> <width>x<height>...
//   param ID       -> param ID <normalized value>
//   set-param ID V -> ok (the host changes a parameter, as automation does)
//   pump MS        -> pumped timers=<WM_TIMERs> paints=<editor WM_PAINTs>
//   input          -> input buttons=<mouse buttons pressed> keys=<WM_KEYDOWNs>
//                     (in the host's windows since the start: is input arriving?)
//   idle MS        -> idle cpu-percent=<this process's CPU over MS> timers=.. paints=..
//   resources      -> resources gdi=.. user=.. windows=.. message-windows=..
//                     working-set=<bytes> committed=<bytes> (GetGuiResources and
//                     GetProcessMemoryInfo; Wine answers 0 for the GUI objects)
//   quit           -> bye
// Failures answer "error <reason>". The first line printed is
// "ready <client x y w h>" once the plug-in is initialised.
//
// Commands are handled on the GUI thread by a message-only window, so they
// are served even while a modal loop (a popup menu, a dialog) runs.

#include "HostContext.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "RecordingComponentHandler.h"
#include "WidePath.h"
#include "Win32HostWindow.h"

#include "pluginterfaces/gui/iplugview.h"

#include <psapi.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

namespace {

constexpr UINT kCommandMessage = WM_APP + 1;
constexpr wchar_t kCommandClass[] = L"TarrowHost.EditorHostCommands";
// Where the client area's corner goes on the screen.
constexpr int kClientX = 40, kClientY = 60;

void reply(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string rectText(const RECT& r)
{
    std::ostringstream text;
    text << r.left << ' ' << r.top << ' ' << (r.right - r.left) << ' ' << (r.bottom - r.top);
    return text.str();
}

uint64_t processCpu100ns()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto value = [](const FILETIME& t) {
        return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
    };
    return value(kernel) + value(user);
}

class EditorHost {
public:
    bool load(const std::string& bundle, std::string& error)
    {
        module = TarrowHost::PluginModule::load(bundle, error);
        if (!module) return false;
        plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        if (!plugin) return false;
        if (plugin->initialize(&hostContext) != kResultOk) {
            error = "initialize failed";
            return false;
        }
        if (!plugin->controller()) {
            error = "no edit controller";
            return false;
        }
        plugin->controller()->setComponentHandler(&handler);
        window = std::make_unique<TarrowHost::Win32HostWindow>(L"Tarrow editor host", kClientX,
                                                               kClientY, 741, 700);
        if (!window->valid()) {
            error = "cannot create the host window";
            return false;
        }
        return true;
    }

    ~EditorHost()
    {
        closeView();
        if (plugin && plugin->controller()) plugin->controller()->setComponentHandler(nullptr);
        plugin.reset();
        module.reset();
        window.reset();
    }

    RECT client() const { return window->clientOnScreen(); }

    // Runs one command; false when the host should quit.
    bool run(const std::string& line)
    {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "open") {
            reply(openView());
        } else if (command == "close") {
            closeView();
            reply("closed");
        } else if (command == "cycle") {
            int count = 0;
            words >> count;
            for (int i = 0; i < count; ++i) {
                const std::string opened = openView();
                if (opened.rfind("opened", 0) != 0) return reply(opened), true;
                closeView();
            }
            reply("cycled " + std::to_string(count));
        } else if (command == "geometry") {
            HWND editor = editorWindow();
            RECT editorRect{};
            if (editor) GetWindowRect(editor, &editorRect);
            reply("geometry " + rectText(client()) + " " +
                  (editor ? rectText(editorRect) : std::string("none")));
        } else if (command == "edits") {
            reply(editsText());
        } else if (command == "clear") {
            handler.clear();
            window->clearResizes();
            reply("cleared");
        } else if (command == "resizes") {
            std::ostringstream text;
            text << "resizes " << window->resizes().size();
            for (const ViewRect& r : window->resizes())
                text << ' ' << r.getWidth() << 'x' << r.getHeight();
            reply(text.str());
        } else if (command == "param") {
            Vst::ParamID id = 0;
            words >> id;
            char text[64];
            std::snprintf(text, sizeof text, "param %u %.9g", id,
                          plugin->controller()->getParamNormalized(id));
            reply(text);
        } else if (command == "set-param") {
            Vst::ParamID id = 0;
            double value = 0;
            words >> id >> value;
            plugin->controller()->setParamNormalized(id, value);
            reply("ok");
        } else if (command == "pump") {
            int milliseconds = 0;
            words >> milliseconds;
            const Counts counts = pump(milliseconds);
            reply("pumped timers=" + std::to_string(counts.timers) +
                  " paints=" + std::to_string(counts.paints));
        } else if (command == "idle") {
            int milliseconds = 0;
            words >> milliseconds;
            reply(idleText(milliseconds));
        } else if (command == "input") {
            reply("input buttons=" + std::to_string(buttonsPressed) +
                  " keys=" + std::to_string(keysStruck));
        } else if (command == "resources") {
            reply(resourcesText());
        } else if (command == "quit") {
            reply("bye");
            return false;
        } else {
            reply("error unknown command \"" + command + "\"");
        }
        return true;
    }

    // Every message loop of the host dispatches through here.
    void dispatch(MSG& message)
    {
        buttonsPressed += message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN;
        keysStruck += message.message == WM_KEYDOWN;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

private:
    struct Counts {
        int timers = 0;
        int paints = 0;  // WM_PAINTs of the editor's windows, dispatched and returned
        Clock::time_point firstPaint{};
    };

    HWND editorWindow() const { return GetWindow(window->nativeParent(), GW_CHILD); }

    bool isEditorWindow(HWND candidate) const
    {
        return candidate && IsChild(window->nativeParent(), candidate);
    }

    // Dispatches messages for `milliseconds`, or until `stopAtPaint` and the
    // editor has painted.
    Counts pump(int milliseconds, bool stopAtPaint = false)
    {
        Counts counts;
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(message.wParam));
                    return counts;
                }
                const bool paint = message.message == WM_PAINT && isEditorWindow(message.hwnd);
                counts.timers += message.message == WM_TIMER;
                dispatch(message);
                if (paint && counts.paints++ == 0) counts.firstPaint = Clock::now();
                if (stopAtPaint && counts.paints > 0) return counts;
            }
            const auto now = Clock::now();
            if (now >= end) return counts;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left + 1), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
        }
    }

    std::string openView()
    {
        if (view) return "error already open";
        const auto start = Clock::now();
        view = plugin->controller()->createView(Vst::ViewType::kEditor);
        if (!view) return "error no-view (createView returned null)";
        const double createdAfter = millisecondsSince(start);
        if (view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultTrue) {
            closeView();
            return "error HWND not supported";
        }
        view->setFrame(window.get());
        // As Windows hosts do: the window takes the view's size, then the view is attached.
        ViewRect size;
        if (view->getSize(&size) == kResultTrue)
            window->setClientSize(size.getWidth(), size.getHeight());
        if (view->attached(window->nativeParent(), kPlatformTypeHWND) != kResultOk) {
            view->setFrame(nullptr);
            view->release();
            view = nullptr;
            return "error attached failed";
        }
        attachedNow = true;
        const double attachedAfter = millisecondsSince(start);
        const Counts counts = pump(3000, true);
        std::ostringstream text;
        text.precision(6);
        HWND editor = editorWindow();
        RECT pending;
        if (counts.paints > 0) {
            text << "opened "
                 << std::chrono::duration<double, std::milli>(counts.firstPaint - start).count();
        } else if (editor && IsWindowVisible(editor) && !GetUpdateRect(editor, &pending, FALSE)) {
            // Drawn inside attached (UpdateWindow), nothing left to paint.
            text << "opened " << attachedAfter;
        } else {
            return "error the editor did not paint within 3 s";
        }
        view->getSize(&size);
        text << ' ' << size.getWidth() << ' ' << size.getHeight();
        text << " created=" << createdAfter << " attached=" << attachedAfter;
        if (counts.paints == 0) text << " synchronous";
        return text.str();
    }

    void closeView()
    {
        if (!view) return;
        if (attachedNow) view->removed();
        attachedNow = false;
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
    }

    std::string editsText() const
    {
        using Call = TarrowHost::RecordingComponentHandler::Call;
        std::ostringstream text;
        text << "edits " << handler.edits().size();
        for (const auto& edit : handler.edits()) {
            switch (edit.call) {
                case Call::BeginEdit:
                    text << " b:" << edit.id;
                    break;
                case Call::PerformEdit: {
                    char value[32];
                    std::snprintf(value, sizeof value, "%.9g", edit.value);
                    text << " p:" << edit.id << ':' << value;
                    break;
                }
                case Call::EndEdit:
                    text << " e:" << edit.id;
                    break;
                case Call::RestartComponent:
                    text << " r:" << edit.flags;
                    break;
            }
        }
        return text.str();
    }

    std::string idleText(int milliseconds)
    {
        const uint64_t cpuBefore = processCpu100ns();
        const auto start = Clock::now();
        const Counts counts = pump(milliseconds);
        const double wall = millisecondsSince(start);
        const double cpu = static_cast<double>(processCpu100ns() - cpuBefore) / 1e4;
        char text[128];
        std::snprintf(text, sizeof text, "idle cpu-percent=%.3f timers=%d paints=%d",
                      100.0 * cpu / wall, counts.timers, counts.paints);
        return text;
    }

    static BOOL CALLBACK countWindow(HWND window, LPARAM count)
    {
        ++*reinterpret_cast<int*>(count);
        EnumChildWindows(window, countChild, count);
        return TRUE;
    }
    static BOOL CALLBACK countChild(HWND, LPARAM count)
    {
        ++*reinterpret_cast<int*>(count);
        return TRUE;
    }

    std::string resourcesText() const
    {
        int windows = 0;
        EnumThreadWindows(GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&windows));
        int messageWindows = 0;
        for (HWND found = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); found;
             found = FindWindowExW(HWND_MESSAGE, found, nullptr, nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(found, &process);
            messageWindows += process == GetCurrentProcessId();
        }
        PROCESS_MEMORY_COUNTERS_EX memory{};
        memory.cb = sizeof memory;
        GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
        std::ostringstream text;
        text << "resources gdi=" << GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)
             << " user=" << GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)
             << " windows=" << windows << " message-windows=" << messageWindows
             << " working-set=" << memory.WorkingSetSize << " committed=" << memory.PagefileUsage;
        return text.str();
    }

    std::unique_ptr<TarrowHost::PluginModule> module;
    std::unique_ptr<TarrowHost::PluginInstance> plugin;
    TarrowHost::HostContext hostContext;
    TarrowHost::RecordingComponentHandler handler;
    std::unique_ptr<TarrowHost::Win32HostWindow> window;
    IPlugView* view = nullptr;
    bool attachedNow = false;
    int buttonsPressed = 0;
    int keysStruck = 0;
};

EditorHost* theHost = nullptr;
// Commands that arrived while another ran (its message loop dispatches
// them): they run in order once it has answered, never inside it.
std::deque<std::string> waitingCommands;
bool commandRunning = false;
bool quitting = false;

LRESULT CALLBACK commandProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kCommandMessage) return DefWindowProcW(window, message, wParam, lParam);
    std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
    waitingCommands.push_back(*line);
    if (commandRunning) return 0;
    commandRunning = true;
    while (!waitingCommands.empty() && !quitting) {
        const std::string next = waitingCommands.front();
        waitingCommands.pop_front();
        if (!theHost->run(next)) {
            quitting = true;
            PostQuitMessage(0);
        }
    }
    commandRunning = false;
    return 0;
}

HWND createCommandWindow()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = commandProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kCommandClass;
    if (!RegisterClassExW(&windowClass)) return nullptr;
    return CreateWindowExW(0, kCommandClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: tarrow-editor-host <bundle>\n", stderr);
        return 2;
    }
    EditorHost host;
    std::string error;
    if (!host.load(argv[1], error)) {
        reply("error " + error);
        return 1;
    }
    theHost = &host;
    HWND commands = createCommandWindow();
    if (!commands) {
        reply("error cannot create the command window");
        return 1;
    }
    reply("ready " + rectText(host.client()));

    // Lines go to the GUI thread as they arrive; the end of input quits.
    std::thread reader([commands] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            PostMessageW(commands, kCommandMessage, 0,
                         reinterpret_cast<LPARAM>(new std::string(line)));
        }
        PostMessageW(commands, kCommandMessage, 0,
                     reinterpret_cast<LPARAM>(new std::string("quit")));
    });
    reader.detach();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) host.dispatch(message);
    DestroyWindow(commands);
    theHost = nullptr;
    return 0;
}
