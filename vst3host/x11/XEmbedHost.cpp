/*
 * Runs the three X11 host behaviours on one xcb connection. open asks the view for its size,
 * creates and maps a parent window of that size that listens for substructure changes, joins the
 * PlugFrame's run loop and resize callback, and attaches the view with the parent's id. onFDIsSet
 * drains the connection into handle: a window created under the parent becomes the child, and
 * childAppeared applies the EmbedderKind's policy; PropertyNotify on _XEMBED_INFO lets Strict map
 * it later. detach drops the view and frame links but keeps the parent, close destroys it too, and
 * the destructor closes before disconnecting.
 */
#include "XEmbedHost.h"

#include <cstdlib>
#include <cstring>

using namespace Steinberg;

namespace TarrowHost {

namespace {

// Bit 0 of the flags word in _XEMBED_INFO, the XEmbed mapped flag.
constexpr uint32_t kXEmbedMapped = 1 << 0;
constexpr uint32_t kXEmbedEmbeddedNotify = 0;
constexpr uint32_t kXEmbedProtocolVersion = 0;

// xcb replies are allocated with malloc and must be released with free, which this deleter gives
// unique_ptr.
template <class Reply>
struct FreeDeleter {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter<Reply>>;

uint32_t internAtom(xcb_connection_t* connection, const char* name)
{
    // A blocking round trip; only_if_exists 0 makes the server create the atom if it does not yet
    // exist.
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    // A failed request gives no reply and yields XCB_ATOM_NONE, which embedInfo checks.
    return reply ? reply->atom : uint32_t{XCB_ATOM_NONE};
}

}  // namespace

const char* embedderName(EmbedderKind kind)
{
    switch (kind) {
        case EmbedderKind::SizingFirst:
            return "sizing-first";
        case EmbedderKind::Strict:
            return "strict";
        case EmbedderKind::Silent:
            return "silent";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

std::unique_ptr<XEmbedHost> XEmbedHost::create(EmbedderKind kind, std::string& error)
{
    // A null display name means DISPLAY is used; xcb_connect returns a connection object even on
    // failure, which still has to be disconnected.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        error = "cannot open the X display";
        return nullptr;
    }
    return std::unique_ptr<XEmbedHost>(new XEmbedHost(kind, connection));
}

XEmbedHost::XEmbedHost(EmbedderKind kind, xcb_connection_t* xConnection)
    : embedder(kind), connection(xConnection)
{
    // The root of the first screen listed in the setup.
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    atomXEmbed = internAtom(connection, "_XEMBED");
    atomXEmbedInfo = internAtom(connection, "_XEMBED_INFO");
}

XEmbedHost::~XEmbedHost()
{
    close();
    xcb_disconnect(connection);
}

bool XEmbedHost::open(IPlugView* plugView, PlugFrame& frame, std::string& error)
{
    // Closing first tears down any view and window left from an earlier open.
    close();
    ViewRect size;
    // A failed getSize leaves a 0 x 0 rectangle, which the next check rejects.
    if (plugView->getSize(&size) != kResultOk) size = ViewRect();
    const int32 width = size.getWidth(), height = size.getHeight();
    // The X server refuses a window without area (BadValue), and so does this host.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        error = "the view reported " + std::to_string(width) + " x " + std::to_string(height) +
                " before it was attached";
        return false;
    }
    parent = xcb_generate_id(connection);
    // The values follow the mask's bit order: background pixel, then event mask; substructure
    // notify is what reports the child's creation and destruction.
    const uint32_t values[] = {0x808080, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, parent, root, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection, parent);
    xcb_flush(connection);

    plugFrame = &frame;
    // Counts openings; the SizingFirst fault message names which one it was.
    ++opened;
    // Registered before attached, so whatever the plug-in does during attached is served by the
    // run loop.
    frame.registerEventHandler(this, xcb_get_file_descriptor(connection));
    // The lambda captures this; detach clears it, so the frame cannot call a host that has let go
    // of it.
    frame.onResize = [this](const ViewRect& requested) { resizeTo(requested); };
    view = plugView;
    view->setFrame(&frame);
    if (view->attached(reinterpret_cast<void*>(uintptr_t{parent}), kPlatformTypeX11EmbedWindowID) !=
        kResultOk) {
        error = "attached failed";
        // close also unregisters from the frame, clears the view's frame and destroys the parent.
        close();
        return false;
    }
    // As Xlib hosts do after creating windows: a round trip, then whatever
    // the server has sent meanwhile (the plug-in's child among it) is handled.
    ReplyPtr<xcb_get_input_focus_reply_t> synced(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Events read during the round trip sit in xcb's own queue and may not make the descriptor
    // readable again, so they are handled now.
    onFDIsSet(xcb_get_file_descriptor(connection));
    return true;
}

void XEmbedHost::detach()
{
    // removed is called while the frame is still set; the frame is cleared only afterwards.
    if (view) {
        view->removed();
        view->setFrame(nullptr);
        view = nullptr;
    }
    if (plugFrame) {
        plugFrame->onResize = nullptr;
        plugFrame->unregisterEventHandler(this);
        plugFrame = nullptr;
    }
    // Only the id is forgotten; the child window itself is left to the plug-in.
    child = 0;
    childMapped = false;
}

void XEmbedHost::close()
{
    detach();
    if (parent) {
        xcb_destroy_window(connection, parent);
        // Flushed so the window disappears now, not with the next request.
        xcb_flush(connection);
        parent = 0;
    }
}

void XEmbedHost::resizeTo(const ViewRect& size)
{
    // No window, or a zero or negative size, is ignored, as open refuses such sizes.
    if (!parent || size.getWidth() <= 0 || size.getHeight() <= 0) return;
    const uint32_t extent[] = {static_cast<uint32_t>(size.getWidth()),
                               static_cast<uint32_t>(size.getHeight())};
    xcb_configure_window(connection, parent, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         extent);
    xcb_flush(connection);
}

void PLUGIN_API XEmbedHost::onFDIsSet(Linux::FileDescriptor)
{
    // Non-blocking: takes every queued event, and frees each one after handling it.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        handle(event);
        std::free(event);
    }
    // Sends any requests the handlers queued, such as maps and messages.
    xcb_flush(connection);
}

void XEmbedHost::handle(const xcb_generic_event_t* event)
{
    // The high bit marks events sent with SendEvent; masking it off handles those too.
    switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            // Only the first window created directly under the parent is taken; later ones are
            // ignored while a child is known.
            if (created->parent == parent && child == 0) childAppeared(created->window);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            // Clearing the child lets the next window created under the parent take its place.
            if (destroyed->window == child) {
                child = 0;
                childMapped = false;
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Only Strict selects property changes on the child, so only it gets here.
            if (property->window == child && property->atom == atomXEmbedInfo) mapChildIfFlagged();
            break;
        }
        default:
            break;
    }
}

void XEmbedHost::childAppeared(uint32_t window)
{
    child = window;
    switch (embedder) {
        case EmbedderKind::SizingFirst: {
            const std::vector<uint32_t> info = embedInfo();
            // Fewer than two words means no version and flags to read.
            if (info.size() < 2)
                faultLog.push_back("the child appeared without _XEMBED_INFO");
            else if (info[1] & kXEmbedMapped)
                faultLog.push_back(
                    "the child's _XEMBED_INFO said mapped when it appeared (opening " +
                    std::to_string(opened) + ")");
            // Maps the child whatever the check found; the faults are only logged.
            sendEmbeddedNotify();
            xcb_map_window(connection, child);
            childMapped = true;
            break;
        }
        case EmbedderKind::Strict: {
            // Watch first, then look, so that no change slips between.
            const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
            xcb_change_window_attributes(connection, child, XCB_CW_EVENT_MASK, mask);
            sendEmbeddedNotify();
            // Maps at once if the flag is already set, otherwise waits for a later PropertyNotify.
            mapChildIfFlagged();
            break;
        }
        // Only the child's id is recorded.
        case EmbedderKind::Silent:
            break;
    }
    xcb_flush(connection);
}

std::vector<uint32_t> XEmbedHost::embedInfo()
{
    // The atom could not be interned, so there is no property to read.
    if (atomXEmbedInfo == XCB_ATOM_NONE) return {};
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, child, atomXEmbedInfo, XCB_GET_PROPERTY_TYPE_ANY, 0, 2),
        nullptr));
    // A missing property comes back with format 0, and so yields an empty vector.
    if (!reply || reply->format != 32) return {};
    auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so 8 bytes give two words.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

void XEmbedHost::sendEmbeddedNotify()
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = child;
    message.type = atomXEmbed;
    // XEmbed message layout: time, opcode, detail, embedder window, protocol version.
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = kXEmbedEmbeddedNotify;
    message.data.data32[2] = 0;
    message.data.data32[3] = parent;
    message.data.data32[4] = kXEmbedProtocolVersion;
    // With an empty event mask the X server delivers the event to the client that created the
    // child window.
    xcb_send_event(connection, 0, child, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
}

void XEmbedHost::mapChildIfFlagged()
{
    // childMapped prevents a second map when the property changes again.
    if (childMapped || child == 0) return;
    const std::vector<uint32_t> info = embedInfo();
    if (info.size() < 2 || !(info[1] & kXEmbedMapped)) return;
    xcb_map_window(connection, child);
    childMapped = true;
    xcb_flush(connection);
}

tresult PLUGIN_API XEmbedHost::queryInterface(const TUID interfaceId, void** obj)
{
    return queryHostInterface<Linux::IEventHandler>(this, interfaceId, obj) ? kResultOk
                                                                            : kNoInterface;
}

}  // namespace TarrowHost
