/*
 * Implements an X11 child window for a frame over its own xcb connection. connect checks that the
 * parent's depth takes 32-bit pixels in the host's byte order, creates the window, announces it
 * through the `_XEMBED_INFO` property and registers the connection's descriptor with the run loop.
 * Views draw into a Cairo image back buffer: invalidRect collects dirty rectangles, and
 * drawPending paints them through the frame callback and copies them into the window with
 * PutImage, repainting exposed areas once the buffer is complete. onEvent drains the connection,
 * and dispatch turns pointer, key, focus and XEmbed events into callback calls. The window is
 * mapped when the embedder asks or when the map timer runs out, and a flag on the stack tells the
 * event loops when a handler destroyed the frame.
 */
#include "X11Frame.h"

#include "../../CFrame.h"
#include "../DirtyRegion.h"
#include "../cairo/CairoDrawContext.h"
#include "../headless/HeadlessFrame.h"
#include "X11Keyboard.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace VSTGUI {

namespace {

// XEmbed protocol values.
constexpr uint32_t kXEmbedVersion = 0;
// Flag bit in the second word of `_XEMBED_INFO`, set only once the window is to be shown.
constexpr uint32_t kXEmbedMapped = 1 << 0;
// Message codes carried in the second data word of an `_XEMBED` client message.
enum XEmbedMessage : uint32_t {
    kXEmbedEmbeddedNotify = 0,
    kXEmbedWindowActivate = 1,
    kXEmbedWindowDeactivate = 2,
    kXEmbedFocusIn = 4,
    kXEmbedFocusOut = 5,
};

// Two presses of one button closer than this in time and space make a double click.
constexpr uint32_t kDoubleClickMilliseconds = 400;
// In pixels, checked on each axis separately.
constexpr int kDoubleClickDistance = 4;

// xcb replies are allocated with malloc and must be released with free.
template <class Reply>
struct FreeDeleter {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter<Reply>>;

uint32_t internAtom(xcb_connection_t* connection, const char* name)
{
    // only_if_exists is 0, so a missing atom is created; XCB_ATOM_NONE comes back only when the
    // request fails.
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : uint32_t{XCB_ATOM_NONE};
}

uint16_t pixelExtent(CCoord value)
{
    // X window sizes are 16-bit and at least 1: e.g. a width of 0.4 rounds up to 1, and 100000 is
    // cut to 32767.
    return static_cast<uint16_t>(std::clamp(std::ceil(value), 1., 32767.));
}

bool isLittleEndianHost()
{
    // Reads the first byte in memory of the value 1, which is 1 only on a little-endian host.
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

std::unique_ptr<X11PlatformFrame> X11PlatformFrame::create(IPlatformFrameCallback* callback,
                                                           const CRect& size, uint32_t parentWindow,
                                                           IRunLoop* runLoop)
{
    // Without a callback or run loop the frame could neither draw nor receive events, and a parent
    // of 0 is no window.
    if (!callback || !runLoop || parentWindow == 0) return nullptr;
    std::unique_ptr<X11PlatformFrame> frame(new X11PlatformFrame(callback, size, runLoop));
    // On failure the unique_ptr's destructor releases whatever connect had already built.
    if (!frame->connect(parentWindow)) return nullptr;
    return frame;
}

X11PlatformFrame::X11PlatformFrame(IPlatformFrameCallback* frameCallback, const CRect& size,
                                   IRunLoop* loop)
    : callback(frameCallback), runLoop(loop), frameSize(size)
{
}

bool X11PlatformFrame::connect(uint32_t parentWindow)
{
    connection = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through the returned connection's error state; the destructor
    // disconnects it either way.
    if (xcb_connection_has_error(connection)) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // The back buffer is sent as 32-bit pixels in the host's byte order.
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != isLittleEndianHost())
        return false;

    ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parentWindow), nullptr));
    if (!geometry) return false;
    // The window takes the parent's depth (COPY_FROM_PARENT below), and PutImage must send pixels
    // of that depth.
    depth = geometry->depth;
    bool thirtyTwoBitPixels = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats))
        if (formats.data->depth == depth && formats.data->bits_per_pixel == 32)
            thirtyTwoBitPixels = true;
    // Only depth 24 or 32 stored as 32 bits per pixel matches Cairo's ARGB32 rows byte for byte.
    if (!thirtyTwoBitPixels || (depth != 24 && depth != 32)) return false;
    parent = parentWindow;
    uint32_t maxRequest = xcb_get_maximum_request_length(connection);
    // The server's limit is counted in 4-byte units and capped at 8 MiB here: e.g. a limit of
    // 65535 units allows 262140 bytes.
    maxRequestBytes = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{maxRequest} * 4, 8u << 20));

    atomXEmbedInfo = internAtom(connection, "_XEMBED_INFO");
    atomXEmbed = internAtom(connection, "_XEMBED");
    // On failure keyboardState stays null, and handleKey then ignores key events.
    setUpKeyboard();

    window = xcb_generate_id(connection);
    // No background: the window is always painted from the back buffer, so
    // the server must not clear it first (that would flicker). Property
    // changes are selected only after `_XEMBED_INFO` is first written, so
    // that every PropertyNotify on it comes from the embedder.
    const uint32_t values[] = {
        XCB_BACK_PIXMAP_NONE,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
            XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
            XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
    };
    auto created = xcb_create_window_checked(
        connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, pixelExtent(frameSize.getWidth()),
        pixelExtent(frameSize.getHeight()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    // A checked request, so a bad parent is found now rather than as a later asynchronous error.
    if (ReplyPtr<xcb_generic_error_t> error{xcb_request_check(connection, created)}) {
        window = 0;
        return false;
    }
    gc = xcb_generate_id(connection);
    const uint32_t gcValues[] = {0};
    // Graphics exposures are off, so drawing through this GC produces no GraphicsExpose or
    // NoExpose events.
    xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, gcValues);

    // Written unmapped, with flags 0, before property changes are selected.
    setEmbedInfo(0);
    const uint32_t withProperties[] = {values[1] | XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, withProperties);
    // Also queues a whole-window invalidation, so the first flush paints everything.
    createBackBuffer();
    xcb_flush(connection);

    // A timer rather than a map now: the host first gets its turn to see
    // the unmapped child and embed it.
    mapTimerRegistered = runLoop->registerTimer(kUnembeddedMapDelay / 2, this);
    // Without a timer the window is mapped at once rather than never.
    if (!mapTimerRegistered) mapEmbedded();
    // The frame is usable only if its events can arrive; false makes create discard it.
    registered = runLoop->registerEventHandler(xcb_get_file_descriptor(connection), this);
    return registered;
}

bool X11PlatformFrame::setUpKeyboard()
{
    // Needed before any other xkb_x11 call; without the extension there is no keymap and keys are
    // ignored.
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return false;
    keyboardContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!keyboardContext) return false;
    int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return false;
    keymap = xkb_x11_keymap_new_from_device(keyboardContext, connection, device,
                                            XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    keyboardState = xkb_x11_state_new_from_device(keymap, connection, device);
    if (!keyboardState) return false;
    // Each key event carries the core modifier mask; xkb names the same eight
    // modifiers, so the state is brought up to date from the event alone.
    static const char* const coreNames[8] = {XKB_MOD_NAME_SHIFT,
                                             XKB_MOD_NAME_CAPS,
                                             XKB_MOD_NAME_CTRL,
                                             "Mod1",
                                             "Mod2",
                                             "Mod3",
                                             "Mod4",
                                             "Mod5"};
    for (size_t bit = 0; bit < 8; ++bit) {
        xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, coreNames[bit]);
        // A bit mask in xkb's modifier numbering; a name missing from the keymap maps to no bit.
        coreToXkbModifier[bit] = index == XKB_MOD_INVALID ? 0 : 1u << index;
    }
    return true;
}

X11PlatformFrame::~X11PlatformFrame()
{
    // Tells an event loop further up the stack that `this` is gone, so it stops touching members.
    if (destroyedFlag) *destroyedFlag = true;
    stopMapTimer();
    if (registered) runLoop->unregisterEventHandler(this);
    if (backBuffer) cairo_surface_destroy(backBuffer);
    if (keyboardState) xkb_state_unref(keyboardState);
    if (keymap) xkb_keymap_unref(keymap);
    if (keyboardContext) xkb_context_unref(keyboardContext);
    if (connection) {
        // Hands the keyboard back to the host's window before this one disappears.
        if (keyboardFocusHeld && parent)
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, parent, XCB_CURRENT_TIME);
        if (gc) xcb_free_gc(connection, gc);
        if (window) xcb_destroy_window(connection, window);
        // Sends the queued release and destroy requests before the connection closes.
        xcb_flush(connection);
        xcb_disconnect(connection);
    }
}

void X11PlatformFrame::setEmbedInfo(uint32_t flags)
{
    if (atomXEmbedInfo == XCB_ATOM_NONE) return;
    const uint32_t info[] = {kXEmbedVersion, flags};
    // Format 32 with two items: the XEmbed version, then the flags.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atomXEmbedInfo, atomXEmbedInfo,
                        32, 2, info);
}

void X11PlatformFrame::mapEmbedded()
{
    // Whichever path maps first ends the timer; later calls return at once.
    stopMapTimer();
    if (mapped) return;
    mapped = true;
    setEmbedInfo(kXEmbedMapped);
    xcb_map_window(connection, window);
    xcb_flush(connection);
}

void X11PlatformFrame::stopMapTimer()
{
    if (!mapTimerRegistered) return;
    mapTimerRegistered = false;
    runLoop->unregisterTimer(this);
}

void X11PlatformFrame::onTimer()
{
    // Second tick: the host had a full period after the round trip and has not embedded the
    // window, so it is shown as it is.
    if (mapTimerTicked) {
        mapEmbedded();
        return;
    }
    mapTimerTicked = true;
    // A round trip: once answered, the server has handled the window's
    // creation and sent the host its notice.
    ReplyPtr<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Registered afresh, so that a loop catching up on late timers cannot
    // fire the second tick right after this one, before the host's turn.
    runLoop->unregisterTimer(this);
    mapTimerRegistered = runLoop->registerTimer(kUnembeddedMapDelay / 2, this);
    if (!mapTimerRegistered) mapEmbedded();
}

void X11PlatformFrame::handleXEmbedMessage(const xcb_client_message_event_t* event)
{
    // data32[1] holds the message code; for EMBEDDED_NOTIFY data32[3] holds the embedder's window.
    switch (event->data.data32[1]) {
        case kXEmbedEmbeddedNotify:
            embedder = event->data.data32[3];
            mapEmbedded();
            break;
        case kXEmbedWindowActivate:
        case kXEmbedWindowDeactivate:
            // These concern the host's top-level window; FOCUS_IN and FOCUS_OUT concern this
            // window's keyboard focus.
            callback->platformOnWindowActivate(event->data.data32[1] == kXEmbedWindowActivate);
            break;
        case kXEmbedFocusIn:
        case kXEmbedFocusOut:
            callback->platformOnActivate(event->data.data32[1] == kXEmbedFocusIn);
            break;
        default:
            // Later protocol versions and optional messages: nothing to do.
            break;
    }
}

void X11PlatformFrame::createBackBuffer()
{
    // A new size discards the old pixels: the whole new buffer is invalid and not copied to the
    // window until repainted.
    if (backBuffer) cairo_surface_destroy(backBuffer);
    backBuffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelExtent(frameSize.getWidth()),
                                            pixelExtent(frameSize.getHeight()));
    // Exposes wait until the new buffer is fully drawn, and rectangles pending for the old size no
    // longer apply.
    backBufferValid = false;
    pending.clear();
    invalidRect(CRect(0, 0, cairo_image_surface_get_width(backBuffer),
                      cairo_image_surface_get_height(backBuffer)));
}

bool X11PlatformFrame::getSize(CRect& size) const
{
    size = frameSize;
    return true;
}

bool X11PlatformFrame::setSize(const CRect& size)
{
    // Compared in whole pixels: a change below one pixel only updates frameSize, e.g. widths 200.2
    // and 200.6 both give 201.
    const bool samePixels = pixelExtent(size.getWidth()) == pixelExtent(frameSize.getWidth()) &&
                            pixelExtent(size.getHeight()) == pixelExtent(frameSize.getHeight());
    frameSize = size;
    if (samePixels) return true;
    const uint32_t extent[] = {pixelExtent(size.getWidth()), pixelExtent(size.getHeight())};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         extent);
    createBackBuffer();
    xcb_flush(connection);
    return true;
}

// Only recorded; painting happens on flush or after the next batch of events.
void X11PlatformFrame::invalidRect(const CRect& rect) { addDirtyPixels(pending, rect); }

void X11PlatformFrame::flush()
{
    // During dispatch the surrounding loop already drains the queue, so only painting is done
    // here.
    if (dispatching)
        drawPending();
    else
        drawAndHandleQueuedEvents();
}

void X11PlatformFrame::drawAndHandleQueuedEvents()
{
    // Sending a large image can make xcb read what the server sent meanwhile
    // into its queue; the descriptor then shows nothing to read, so those
    // events are handled here rather than wait for the next one.
    bool destroyed = false;
    // Points at a local so a destructor run by a handler can report it; after `destroyed` is set
    // this returns without touching any member.
    destroyedFlag = &destroyed;
    // Repeats until a paint pass leaves nothing queued, since painting can pull new events into
    // xcb's queue and those can invalidate again.
    for (;;) {
        drawPending();
        xcb_generic_event_t* event = xcb_poll_for_queued_event(connection);
        if (!event) break;
        dispatching = true;
        for (; event; event = xcb_poll_for_queued_event(connection)) {
            dispatch(event);
            std::free(event);
            if (destroyed) return;
        }
        dispatching = false;
    }
    destroyedFlag = nullptr;
}

void X11PlatformFrame::drawPending()
{
    // drawDirtyRects fills lastDrawn with the rectangles it actually painted this pass.
    lastDrawn.clear();
    const CRect bufferRect(0, 0, cairo_image_surface_get_width(backBuffer),
                           cairo_image_surface_get_height(backBuffer));
    if (!pending.empty()) {
        std::vector<CRect> toDraw;
        // Swapped out first, so rectangles invalidated during drawing land in a fresh `pending`.
        toDraw.swap(pending);
        {
            // Scoped so the context is finished before the surface is flushed and its pixels are
            // read.
            CairoDrawContext context(backBuffer, bufferRect);
            drawDirtyRects(context, *callback, toDraw, bufferRect, lastDrawn, drawnTotal);
        }
        // Completes Cairo's pending drawing before the pixel data is read directly.
        cairo_surface_flush(backBuffer);
        // Views may invalidate while drawing; that waits for the next flush.
        if (pending.empty()) backBufferValid = true;
        // An unmapped window keeps nothing: the expose that follows the map
        // copies the whole back buffer, drawn meanwhile.
        if (mapped)
            for (const CRect& rect : lastDrawn) copyToWindow(rect);
    }
    // Exposed rectangles are kept until the buffer is complete, so the window is never shown
    // half-painted content.
    if (backBufferValid) {
        for (const CRect& rect : exposed) copyToWindow(rect);
        exposed.clear();
    }
    xcb_flush(connection);
}

void X11PlatformFrame::copyToWindow(const CRect& area)
{
    CRect rect(area);
    // Rounded to whole pixels and clipped to the buffer, since rows are copied by byte offset.
    rect.makeIntegral();
    rect.bound(CRect(0, 0, cairo_image_surface_get_width(backBuffer),
                     cairo_image_surface_get_height(backBuffer)));
    // An area wholly outside the buffer sends nothing.
    if (rect.isEmpty()) return;
    const auto left = static_cast<int32_t>(rect.left);
    const auto width = static_cast<uint32_t>(rect.getWidth());
    const size_t rowBytes = size_t{width} * 4;
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(backBuffer));
    const unsigned char* data = cairo_image_surface_get_data(backBuffer);
    // A request holds at most maxRequestBytes: send tall areas in bands.
    const size_t rowsPerRequest = std::max<size_t>(1, (maxRequestBytes - 64) / rowBytes);
    for (auto top = static_cast<int32_t>(rect.top); top < static_cast<int32_t>(rect.bottom);) {
        const size_t rows = std::min<size_t>(
            rowsPerRequest, static_cast<size_t>(static_cast<int32_t>(rect.bottom) - top));
        const unsigned char* first =
            data + static_cast<size_t>(top) * stride + static_cast<size_t>(left) * 4;
        const unsigned char* band = first;
        // Whole rows go out straight from the back buffer; narrower areas
        // are packed first, since the request has no stride of its own.
        if (rowBytes != stride) {
            rowScratch.resize(rows * rowBytes);
            for (size_t row = 0; row < rows; ++row)
                std::memcpy(rowScratch.data() + row * rowBytes, first + row * stride, rowBytes);
            band = rowScratch.data();
        }
        // Z pixmap at the window's depth: the ARGB32 rows are sent unchanged, with no left
        // padding.
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(left), static_cast<int16_t>(top), 0, depth,
                      static_cast<uint32_t>(rows * rowBytes), band);
        top += static_cast<int32_t>(rows);
    }
}

void X11PlatformFrame::setKeyboardFocus(bool wanted)
{
    // Asking again for the state already held sends nothing.
    if (wanted == keyboardFocusHeld) return;
    // The state changes at once; dispatch clears it when a later FocusOut shows the keyboard went
    // elsewhere, and the request's sequence number is kept so that FocusOut events the server sent
    // before it count as stale.
    keyboardFocusHeld = wanted;
    // Taking the focus lets a text field receive keys; giving it back to the
    // host's window returns the host its shortcuts.
    focusRequestSequence = xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                                               wanted ? window : parent, XCB_CURRENT_TIME)
                               .sequence;
    xcb_flush(connection);
}

void X11PlatformFrame::onEvent()
{
    bool destroyed = false;
    destroyedFlag = &destroyed;
    // While this is set, a flush() from a handler only paints; this loop drains the queue.
    dispatching = true;
    // Dispatches and frees `event`; false when a handler destroyed the frame.
    auto handle = [&](xcb_generic_event_t* event) {
        dispatch(event);
        std::free(event);
        return !destroyed;
    };
    // xcb_poll_for_event reads from the socket as well as the queue, so this takes everything
    // available without blocking.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        // Only the latest of a run of pointer motions matters.
        xcb_generic_event_t* next = nullptr;
        // The top bit of response_type marks events sent with SendEvent; it is masked off so those
        // match too.
        while ((event->response_type & 0x7f) == XCB_MOTION_NOTIFY &&
               (next = xcb_poll_for_queued_event(connection)) != nullptr) {
            if ((next->response_type & 0x7f) != XCB_MOTION_NOTIFY) break;
            std::free(event);
            event = next;
            next = nullptr;
        }
        // `next`, a non-motion event read ahead, is freed unhandled when the frame is gone.
        if (!handle(event)) {
            std::free(next);
            return;
        }
        // Then the event that ended the run of motions, so the order of events is kept.
        if (next && !handle(next)) return;
    }
    dispatching = false;
    destroyedFlag = nullptr;
    if (xcb_connection_has_error(connection)) {
        // A broken connection stays readable forever: stop listening.
        runLoop->unregisterEventHandler(this);
        registered = false;
        return;
    }
    // Paints what the events invalidated and handles anything queued meanwhile.
    drawAndHandleQueuedEvents();
}

void X11PlatformFrame::dispatch(const xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
        case XCB_EXPOSE: {
            auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
            exposed.emplace_back(CPoint(expose->x, expose->y),
                                 CPoint(expose->width, expose->height));
            break;
        }
        case XCB_BUTTON_PRESS:
            handleButtonPress(reinterpret_cast<const xcb_button_press_event_t*>(event));
            break;
        case XCB_BUTTON_RELEASE:
            handleButtonRelease(reinterpret_cast<const xcb_button_release_event_t*>(event));
            break;
        case XCB_MOTION_NOTIFY: {
            auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
            CPoint where(motion->event_x, motion->event_y);
            // Reported with the held buttons and modifiers from the event's state mask.
            callback->platformOnMouseMoved(where, buttonStateFromMask(motion->state));
            break;
        }
        case XCB_ENTER_NOTIFY: {
            auto* enter = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
            CPoint where(enter->event_x, enter->event_y);
            // Entering is reported as a move, so the views under the pointer learn of it.
            callback->platformOnMouseMoved(where, buttonStateFromMask(enter->state));
            break;
        }
        case XCB_LEAVE_NOTIFY: {
            auto* leave = reinterpret_cast<const xcb_leave_notify_event_t*>(event);
            // While a button is held the view under it keeps the pointer.
            if (CButtonState(buttonStateFromMask(leave->state)).getButtonState() == 0) {
                CPoint where(leave->event_x, leave->event_y);
                callback->platformOnMouseExited(where, buttonStateFromMask(leave->state));
            }
            break;
        }
        case XCB_KEY_PRESS:
            handleKey(reinterpret_cast<const xcb_key_press_event_t*>(event), true);
            break;
        case XCB_KEY_RELEASE:
            handleKey(reinterpret_cast<const xcb_key_press_event_t*>(event), false);
            break;
        case XCB_CLIENT_MESSAGE: {
            auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (atomXEmbed != XCB_ATOM_NONE && message->type == atomXEmbed && message->format == 32)
                handleXEmbedMessage(message);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Only the embedder writes it once the window exists.
            if (property->atom == atomXEmbedInfo && property->window == window) mapEmbedded();
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // The host mapped the window itself: the info follows.
            if (map->window == window && !mapped) mapEmbedded();
            break;
        }
        case XCB_FOCUS_OUT: {
            auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
            // Someone else took the keyboard: giving it back later must not
            // steal it from them. (Pointer and inferior details only say the
            // focus moved within or onto this window.)
            const bool elsewhere = focus->detail == XCB_NOTIFY_DETAIL_ANCESTOR ||
                                   focus->detail == XCB_NOTIFY_DETAIL_VIRTUAL ||
                                   focus->detail == XCB_NOTIFY_DETAIL_NONLINEAR ||
                                   focus->detail == XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL;
            // A focus change the server made before our latest request is stale.
            const bool stale = event->full_sequence <= focusRequestSequence;
            // Only normal focus changes count, not those caused by grabs.
            if (focus->mode == XCB_NOTIFY_MODE_NORMAL && elsewhere && !stale)
                keyboardFocusHeld = false;
            break;
        }
        default:
            break;
    }
}

int32_t X11PlatformFrame::buttonStateFromMask(uint16_t mask) const
{
    int32_t state = 0;
    // Buttons 1 to 3 give left, middle and right; Mod1 is reported as kAlt and Mod4 as kApple.
    if (mask & XCB_KEY_BUT_MASK_BUTTON_1) state |= kLButton;
    if (mask & XCB_KEY_BUT_MASK_BUTTON_2) state |= kMButton;
    if (mask & XCB_KEY_BUT_MASK_BUTTON_3) state |= kRButton;
    if (mask & XCB_KEY_BUT_MASK_SHIFT) state |= kShift;
    if (mask & XCB_KEY_BUT_MASK_CONTROL) state |= kControl;
    if (mask & XCB_KEY_BUT_MASK_MOD_1) state |= kAlt;
    if (mask & XCB_KEY_BUT_MASK_MOD_4) state |= kApple;
    return state;
}

void X11PlatformFrame::handleButtonPress(const xcb_button_press_event_t* event)
{
    CPoint where(event->event_x, event->event_y);
    // The state mask tells the buttons held before this press, not this one.
    int32_t modifiers = CButtonState(buttonStateFromMask(event->state)).getModifierState();
    // Buttons 4 and 5 turn the vertical wheel and 6 and 7 the horizontal one, one step each click:
    // +1 for 4 and 6, -1 for 5 and 7.
    switch (event->detail) {
        case 4:
        case 5:
        case 6:
        case 7: {
            const bool vertical = event->detail <= 5;
            const float distance = (event->detail == 4 || event->detail == 6) ? 1.f : -1.f;
            callback->platformOnMouseWheel(where, vertical ? kMouseWheelAxisY : kMouseWheelAxisX,
                                           distance, modifiers);
            return;
        }
        default:
            break;
    }
    int32_t button = event->detail == 1   ? kLButton
                     : event->detail == 2 ? kMButton
                     : event->detail == 3 ? kRButton
                                          : 0;
    if (button == 0) return;
    int32_t state = button | modifiers;
    // Needs the same button within 400 ms and within 4 pixels on both axes: e.g. presses at times
    // 1000 and 1350, 3 pixels apart, make a double click.
    const bool doubleClick = event->detail == lastClickButton && lastClickTime != 0 &&
                             event->time - lastClickTime <= kDoubleClickMilliseconds &&
                             std::abs(event->event_x - lastClickX) <= kDoubleClickDistance &&
                             std::abs(event->event_y - lastClickY) <= kDoubleClickDistance;
    if (doubleClick) {
        state |= kDoubleClick;
        lastClickTime = 0;  // a third press starts over
    } else {
        lastClickTime = event->time;
    }
    lastClickButton = event->detail;
    lastClickX = event->event_x;
    lastClickY = event->event_y;
    // The callback comes last, after the click history is written, so a handler that destroys the
    // frame leaves no member access behind.
    callback->platformOnMouseDown(where, state);
}

void X11PlatformFrame::handleButtonRelease(const xcb_button_release_event_t* event)
{
    int32_t button = event->detail == 1   ? kLButton
                     : event->detail == 2 ? kMButton
                     : event->detail == 3 ? kRButton
                                          : 0;
    // Wheel buttons also send releases; they are ignored here.
    if (button == 0) return;
    CPoint where(event->event_x, event->event_y);
    int32_t modifiers = CButtonState(buttonStateFromMask(event->state)).getModifierState();
    callback->platformOnMouseUp(where, button | modifiers);
}

void X11PlatformFrame::handleKey(const xcb_key_press_event_t* event, bool down)
{
    // Without xkb (setUpKeyboard failed) keys are not reported.
    if (!keyboardState) return;
    uint32_t depressed = 0, locked = 0;
    // Rebuilds xkb's modifier state from the event's core mask through coreToXkbModifier: e.g.
    // state 0x5 (Shift and Control) marks those two as depressed.
    for (size_t bit = 0; bit < 8; ++bit) {
        if (!(event->state & (1u << bit))) continue;
        // Caps Lock is a locked modifier; the others are held.
        (bit == 1 ? locked : depressed) |= coreToXkbModifier[bit];
    }
    // Bits 13 and 14 of the state carry the keyboard group index, 0 to 3.
    const uint32_t group = (event->state >> 13) & 3u;
    xkb_state_update_mask(keyboardState, depressed, 0, locked, 0, 0, group);
    VstKeyCode code = keyCodeFor(keyboardState, event->detail, event->state);
    // A character key's release reports the character its press typed, since the modifiers may
    // have changed in between: e.g. Shift let go before the key still gives the upper-case letter.
    if (code.virt == 0) {
        if (down && code.character != 0) {
            typedByKeyCode[event->detail] = code.character;
        } else if (!down) {
            auto typed = typedByKeyCode.find(event->detail);
            if (typed != typedByKeyCode.end()) {
                code.character = typed->second;
                typedByKeyCode.erase(typed);
            }
        }
    }
    // A key with neither a name nor a character is not reported.
    if (code.character == 0 && code.virt == 0) return;
    if (down)
        callback->platformOnKeyDown(code);
    else
        callback->platformOnKeyUp(code);
}

std::unique_ptr<IPlatformFrame> X11FrameFactory::createFrame(IPlatformFrameCallback* callback,
                                                             const CRect& size, void* parent,
                                                             PlatformType type)
{
    // Offscreen frames need no X server.
    if (type == PlatformType::kOffscreen)
        return HeadlessFrameFactory().createFrame(callback, size, parent, type);
    // For every other type `parent` carries the X window id in the pointer's value.
    const auto window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent));
    return X11PlatformFrame::create(callback, size, window, getRunLoop());
}

X11PlatformFrame* getX11Frame(CFrame* frame)
{
    // Null for a null frame or one whose platform frame is not an X11 frame, such as an offscreen
    // one.
    return frame ? dynamic_cast<X11PlatformFrame*>(frame->getPlatformFrame()) : nullptr;
}

}  // namespace VSTGUI
