#pragma once

// Host windows for a plug-in view on an X server, each behaving like one
// kind of Linux host, so that an editor can be shown and checked against all
// of them (tests, and `tarrow-editor` for a person to look at):
//
// - SizingFirst: asks getSize before attached and creates its window that
//   size, refusing 0 x 0 as the X server does. When the plug-in's child
//   window appears it reads its `_XEMBED_INFO`: missing, or already saying
//   mapped, is a protocol fault. Then it sends XEMBED_EMBEDDED_NOTIFY and
//   maps the child itself.
// - Strict: sends XEMBED_EMBEDDED_NOTIFY and maps the child only once the
//   child's `_XEMBED_INFO` carries the mapped flag.
// - Silent: sends nothing and maps nothing; the child must show itself.
//
// Every host follows the view's resizeView requests with its window. Its X
// connection is served by the PlugFrame's run loop, so PlugFrame::runFor
// drives host and plug-in in turn, as a host's single GUI thread does.
// Main thread only. The owner keeps the host alive while it is open.

#include "PlugFrame.h"

#include "pluginterfaces/gui/iplugview.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TarrowHost {

enum class EmbedderKind { SizingFirst, Strict, Silent };

const char* embedderName(EmbedderKind kind);

class XEmbedHost final : public Steinberg::Linux::IEventHandler {
public:
    // Connects to the display of DISPLAY; none with `error` set when that fails.
    static std::unique_ptr<XEmbedHost> create(EmbedderKind kind, std::string& error);
    ~XEmbedHost();
    XEmbedHost(const XEmbedHost&) = delete;
    XEmbedHost& operator=(const XEmbedHost&) = delete;

    // Creates the host window (a mapped top-level), registers with `frame`'s
    // run loop, sets `frame` on `view` and attaches the view. False with
    // `error` set when the size or the attachment fails.
    bool open(Steinberg::IPlugView* view, PlugFrame& frame, std::string& error);
    // Removes the view; the host window stays, so that a test can see
    // whether the plug-in left anything in it.
    void detach();
    // Removes the view and destroys the host window.
    void close();
    bool isOpen() const { return view != nullptr; }

    EmbedderKind kind() const { return embedder; }
    uint32_t hostWindow() const { return parent; }
    // The plug-in's child window, once it has appeared (0 before and after).
    uint32_t childWindow() const { return child; }
    // Breaches of the protocol seen so far, in words.
    const std::vector<std::string>& faults() const { return faultLog; }

    // Linux::IEventHandler: the host's connection has events.
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.remove(); }

private:
    XEmbedHost(EmbedderKind kind, xcb_connection_t* connection);
    void handle(const xcb_generic_event_t* event);
    void childAppeared(uint32_t window);
    // The child's `_XEMBED_INFO` (version, flags); empty when it has none.
    std::vector<uint32_t> embedInfo();
    void sendEmbeddedNotify();
    void mapChildIfFlagged();
    void resizeTo(const Steinberg::ViewRect& size);

    EmbedderKind embedder;
    xcb_connection_t* connection;
    xcb_window_t root = 0;
    uint32_t atomXEmbed = 0;
    uint32_t atomXEmbedInfo = 0;
    uint32_t parent = 0;
    uint32_t child = 0;
    bool childMapped = false;
    int opened = 0;
    Steinberg::IPlugView* view = nullptr;
    PlugFrame* plugFrame = nullptr;
    std::vector<std::string> faultLog;
    HostReferenceCount references;
};

}  // namespace TarrowHost
