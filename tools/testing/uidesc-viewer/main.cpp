// Shows one template of a UI description in a top-level X window, with a
// run loop of its own: for designers checking a description, and for the
// end-to-end tests. The window plays the host: the frame is embedded in it
// exactly as in a plug-in host's window.
//
//   uidesc-viewer <description.uidesc> [template] [--scale factor]
//
// Prints "ready <top-level window> <frame window>" once the frame is mapped
// and drawn,
// then one line per control change: "value <tag> <value> <text>" (text only
// for text controls). Ends when the window is closed or on SIGINT/SIGTERM.

#include "lib/platform/x11/PollRunLoop.h"
#include "lib/platform/x11/X11Frame.h"
#include "lib/platform/x11/X11Platform.h"
#include "vstgui.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using namespace VSTGUI;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "uidesc-viewer: %s\n", message.c_str());
    return EXIT_FAILURE;
}

// Reports every control change on standard output.
struct PrintingController : IController {
    void valueChanged(CControl* control) override
    {
        std::string text;
        if (auto* label = dynamic_cast<CTextLabel*>(control)) text = label->getText();
        std::printf("value %d %g %s\n", control->getTag(), static_cast<double>(control->getValue()),
                    text.c_str());
        std::fflush(stdout);
    }
};

// Answers the knob mode the description's "Settings" block asks for
// ("KnobAction": 0 circular, 1 relative circular, else linear), as the
// plug-in's editor does; without the setting each knob keeps its default.
class ViewerEditor : public VSTGUIEditorInterface {
public:
    explicit ViewerEditor(const UIDescription& description)
    {
        int32_t action = 0;
        if (const UIAttributes* settings = description.getCustomAttributes("Settings"))
            if (settings->getIntegerAttribute("KnobAction", action))
                knobMode = action == 0 || action == 1 ? action : 2;
    }
    int32_t getKnobMode() const override { return knobMode; }

private:
    int32_t knobMode = -1;
};

// The top-level window standing in for a host's window.
class HostWindow final : private IEventHandler {
public:
    HostWindow(PollRunLoop& loop, const std::string& title, uint16_t width, uint16_t height)
        : runLoop(loop)
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width,
                          height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, static_cast<uint32_t>(title.size()), title.data());
        protocols = atom("WM_PROTOCOLS");
        deleteWindow = atom("WM_DELETE_WINDOW");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32,
                            1, &deleteWindow);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        runLoop.registerEventHandler(xcb_get_file_descriptor(connection), this);
    }
    ~HostWindow()
    {
        runLoop.unregisterEventHandler(this);
        if (window) xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool isOpen() const { return window != 0; }
    uint32_t id() const { return window; }
    void resize(uint16_t width, uint16_t height)
    {
        const uint32_t extent[] = {width, height};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             extent);
        xcb_flush(connection);
    }

private:
    uint32_t atom(const char* name)
    {
        auto cookie =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        uint32_t result = reply ? reply->atom : 0;
        std::free(reply);
        return result;
    }

    void onEvent() override
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == protocols && message->data.data32[0] == deleteWindow)
                    runLoop.quit();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) runLoop.quit();
    }

    PollRunLoop& runLoop;
    xcb_connection_t* connection = nullptr;
    uint32_t window = 0;
    uint32_t protocols = 0;
    uint32_t deleteWindow = 0;
};

// Ends the loop on SIGINT or SIGTERM.
class SignalWatch final : private IEventHandler {
public:
    explicit SignalWatch(PollRunLoop& loop) : runLoop(loop)
    {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        descriptor = signalfd(-1, &signals, SFD_CLOEXEC);
        if (descriptor >= 0) runLoop.registerEventHandler(descriptor, this);
    }
    ~SignalWatch()
    {
        runLoop.unregisterEventHandler(this);
        if (descriptor >= 0) close(descriptor);
    }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

private:
    void onEvent() override
    {
        signalfd_siginfo info;
        if (read(descriptor, &info, sizeof info) > 0) runLoop.quit();
    }
    PollRunLoop& runLoop;
    int descriptor = -1;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string path, templateName = "Editor";
    double scale = 1.;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--scale" && i + 1 < argc)
            scale = std::strtod(argv[++i], nullptr);
        else if (positional == 0 && ++positional)
            path = argument;
        else if (positional == 1 && ++positional)
            templateName = argument;
        else
            return fail("usage: uidesc-viewer <description.uidesc> [template] [--scale factor]");
    }
    if (path.empty())
        return fail("usage: uidesc-viewer <description.uidesc> [template] [--scale factor]");
    if (!(scale > 0. && scale <= 8.)) return fail("scale must be in (0, 8]");

    std::string error;
    auto description = loadDescriptionFile(path, error);
    if (!description) return fail(error);

    PrintingController controller;
    // The frame adopts the view's creation reference in addView.
    CView* view = description->createView(templateName, &controller);
    if (!view) return fail("no template named \"" + templateName + "\"");

    auto runLoop = std::make_shared<PollRunLoop>();
    setRunLoop(runLoop);
    installX11Platform();
    int status = EXIT_SUCCESS;
    {
        const CRect size = view->getViewSize();
        const auto width = static_cast<uint16_t>(std::ceil(size.getWidth() * scale));
        const auto height = static_cast<uint16_t>(std::ceil(size.getHeight() * scale));

        SignalWatch signals(*runLoop);
        HostWindow host(*runLoop, "uidesc-viewer: " + templateName, width, height);
        ViewerEditor editor(*description);
        auto* frame =
            new CFrame(CRect(0, 0, size.getWidth() * scale, size.getHeight() * scale), &editor);
        view->setViewSize(CRect(size).originize(), false);
        frame->addView(view);
        frame->setTransform(CGraphicsTransform().scale(scale, scale));
        if (host.isOpen() && frame->open(reinterpret_cast<void*>(static_cast<uintptr_t>(host.id())),
                                         PlatformType::kX11EmbedWindowID)) {
            // The editor's refresh: dirty views are drawn every 50 ms.
            auto idle = makeOwned<CVSTGUITimer>([frame](CVSTGUITimer*) { frame->idle(); }, 50u);
            // This host speaks no XEmbed: the window maps itself shortly.
            X11PlatformFrame* window = getX11Frame(frame);
            runLoop->runUntil([&] { return window->isMapped() && window->drawCount() > 0; },
                              std::chrono::seconds(5));
            std::printf("ready %u %u\n", host.id(), window->getWindow());
            std::fflush(stdout);
            runLoop->run();
            idle->stop();
            frame->close();
        } else {
            frame->forget();
            status = fail("cannot open the frame window");
        }
    }
    uninstallX11Platform();
    setRunLoop(nullptr);
    return status;
}
