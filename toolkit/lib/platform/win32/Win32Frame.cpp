/*
 * Runs a frame as a child window of the host's HWND: create registers the window class and makes
 * the window, whose procedure finds the frame through GWLP_USERDATA and hands each message to
 * handleMessage. Invalidated rectangles collect in pending; flush, or the next WM_PAINT, has
 * drawPending draw them with Direct2D into a WIC back buffer, and paint copies the requested part
 * of that buffer to the window with SetDIBitsToDevice. Mouse, wheel, key and character messages
 * become callback calls, with capture, leave tracking and key-up matching kept in the frame's own
 * fields. A module-wide counter follows the Direct2D and WIC objects that the frames hold.
 */
#include "Win32Frame.h"

#include "../../CFrame.h"
#include "../DirtyRegion.h"
#include "../d2d/D2DDrawContext.h"
#include "../d2d/D2DFactories.h"
#include "../headless/HeadlessFrame.h"
#include "Win32Keyboard.h"
#include "Win32WindowClass.h"

#include <d2d1.h>
#include <wincodec.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace VSTGUI {

namespace {

constexpr const wchar_t* kFrameClass = L"TarrowFrame";
// D2DERR_RECREATE_TARGET, which the headers define as an unsigned number.
constexpr HRESULT kRecreateTarget = static_cast<HRESULT>(D2DERR_RECREATE_TARGET);
// The DPI that counts as scale 1; every DPI here is divided by it, so 144 gives 1.5.
constexpr UINT kDefaultDpi = 96;
// Not in every SDK's headers: sent to child windows after their top-level
// window's DPI changed (per-monitor awareness, version 2).
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// GUI thread only, as the frames are.
int drawingObjects = 0;

// Releases and nulls one interface, counting it off drawingObjects only when there was one, so a
// second call or a never-made object leaves the count right.
template <class Interface>
void releaseInterface(Interface*& pointer)
{
    if (pointer) {
        pointer->Release();
        --drawingObjects;
    }
    pointer = nullptr;
}

int32_t pixelExtent(CCoord value)
{
    return static_cast<int32_t>(std::clamp(std::ceil(value), 1., 32767.));
}

// GetDpiForWindow exists from Windows 10 1607 on; looked up at run time so
// that the module still loads on older systems (and older Wine).
UINT dpiOfWindow(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up once per process; a null result sends every call to the screen fallback.
    static const auto getDpiForWindow = [] {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        FARPROC found = user32 ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
        return reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(found));
    }();
    if (getDpiForWindow) {
        // A zero from GetDpiForWindow, as for an invalid handle, also falls back to the screen.
        if (UINT dpi = getDpiForWindow(window)) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // No screen DC or no answer counts as 96, scale 1.
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

CPoint clientPoint(LPARAM position)
{
    return CPoint(GET_X_LPARAM(position), GET_Y_LPARAM(position));
}

// Held buttons from a mouse message's key state; onMouseUp reads zero here as all buttons
// released.
int32_t buttonsFrom(WPARAM keys)
{
    int32_t buttons = 0;
    if (keys & MK_LBUTTON) buttons |= kLButton;
    if (keys & MK_MBUTTON) buttons |= kMButton;
    if (keys & MK_RBUTTON) buttons |= kRButton;
    if (keys & MK_XBUTTON1) buttons |= kButton4;
    if (keys & MK_XBUTTON2) buttons |= kButton5;
    return buttons;
}

int32_t modifiersFrom(WPARAM keys)
{
    int32_t modifiers = 0;
    if (keys & MK_SHIFT) modifiers |= kShift;
    if (keys & MK_CONTROL) modifiers |= kControl;
    // Mouse messages carry Shift and Ctrl only.
    const uint8_t held = currentKeyModifiers();
    if (held & MODIFIER_ALTERNATE) modifiers |= kAlt;
    if (held & MODIFIER_COMMAND) modifiers |= kApple;
    return modifiers;
}

// Only XBUTTON1 is checked; any other value counts as the second extra button.
int32_t extraButton(WPARAM wParam)
{
    return GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? kButton4 : kButton5;
}

}  // namespace

std::unique_ptr<Win32PlatformFrame> Win32PlatformFrame::create(IPlatformFrameCallback* callback,
                                                               const CRect& size, HWND parent)
{
    // A null callback or parent, or a handle that is not a window, gives no frame; a failed window
    // creation drops the half-made frame through the unique_ptr.
    if (!callback || !parent || !IsWindow(parent)) return nullptr;
    std::unique_ptr<Win32PlatformFrame> frame(new Win32PlatformFrame(callback, size, parent));
    if (!frame->createWindow()) return nullptr;
    return frame;
}

Win32PlatformFrame::Win32PlatformFrame(IPlatformFrameCallback* frameCallback, const CRect& size,
                                       HWND parentWindow)
    : callback(frameCallback),
      frameSize(size),
      parent(parentWindow),
      bitmaps(std::make_unique<D2DBitmapCache>())
{
}

bool Win32PlatformFrame::createWindow()
{
    const std::wstring className =
        registerModuleWindowClass(kFrameClass, windowProcedure, CS_DBLCLKS);
    // An empty class name means registration failed.
    if (className.empty()) return false;
    // WM_NCCREATE stores `this` and the handle, so the messages sent during
    // creation already reach the frame.
    CreateWindowExW(0, className.c_str(), L"",
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, pixelWidth(),
                    pixelHeight(), parent, nullptr, toolkitModule(), this);
    // Success is judged by `window`, which windowProcedure set on WM_NCCREATE; the handle that
    // CreateWindowExW returns is not used.
    if (!window) return false;
    // The first scale is set without calling dpiChanged, which cannot be set yet; owners read it
    // through getDpiScale.
    dpiScale = dpiOfWindow(window) / static_cast<double>(kDefaultDpi);
    // Marks the whole window so that the first WM_PAINT draws everything.
    invalidateAll();
    return true;
}

Win32PlatformFrame::~Win32PlatformFrame()
{
    *alive = false;
    // alive is already false here, so a handler holding a copy (onMouseUp) stops once its callback
    // returns.
    setKeyboardFocus(false);
    if (capturing) {
        // The flag is cleared before ReleaseCapture so that the WM_CAPTURECHANGED it sends finds
        // capturing false, and onCaptureLost sends no mouse-up into a frame being destroyed.
        capturing = false;
        ReleaseCapture();
    }
    releaseSurfaces();
    if (window) {
        // With the user data zeroed, the messages DestroyWindow sends go to DefWindowProcW rather
        // than to this half-destroyed frame.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

int32_t Win32PlatformFrame::pixelWidth() const { return pixelExtent(frameSize.getWidth()); }
int32_t Win32PlatformFrame::pixelHeight() const { return pixelExtent(frameSize.getHeight()); }

bool Win32PlatformFrame::getSize(CRect& size) const
{
    size = frameSize;
    return true;
}

bool Win32PlatformFrame::setSize(const CRect& size)
{
    const int32_t oldWidth = pixelWidth();
    const int32_t oldHeight = pixelHeight();
    frameSize = size;
    // Only a change in whole pixels resizes the window and buffer: 100.2 and 100.7 wide are both
    // 101 pixels, so only frameSize changes.
    if (oldWidth == pixelWidth() && oldHeight == pixelHeight()) return true;
    SetWindowPos(window, nullptr, 0, 0, pixelWidth(), pixelHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Made anew at the new size on the next draw, which draws everything.
    releaseSurfaces();
    invalidateAll();
    return true;
}

// Rectangles are kept until the next draw; nothing is drawn or invalidated in the window here.
void Win32PlatformFrame::invalidRect(const CRect& rect) { addDirtyPixels(pending, rect); }

void Win32PlatformFrame::invalidateAll()
{
    // Earlier rectangles are dropped, as the whole-window one covers them.
    pending.clear();
    invalidRect(CRect(0, 0, pixelWidth(), pixelHeight()));
}

void Win32PlatformFrame::flush()
{
    // Nothing pending, or a failed draw (no targets, a lost device), leaves nothing new to show.
    if (pending.empty() || !drawPending()) return;
    // Only the rectangles just drawn are invalidated, with no erase, so WM_PAINT copies only them
    // from the back buffer.
    for (const CRect& drawn : lastDrawn) {
        const RECT area{static_cast<LONG>(drawn.left), static_cast<LONG>(drawn.top),
                        static_cast<LONG>(drawn.right), static_cast<LONG>(drawn.bottom)};
        InvalidateRect(window, &area, FALSE);
    }
    // Shown now rather than when the message queue runs dry.
    UpdateWindow(window);
}

bool Win32PlatformFrame::ensureTargets()
{
    // Both exist: they are reused as they are.
    if (target && backBuffer) return true;
    const auto width = static_cast<UINT>(pixelWidth());
    const auto height = static_cast<UINT>(pixelHeight());
    if (!backBuffer) {
        IWICImagingFactory* imaging = wicFactory();
        if (!imaging || FAILED(imaging->CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA,
                                                     WICBitmapCacheOnLoad, &backBuffer))) {
            backBuffer = nullptr;
            return false;
        }
        ++drawingObjects;
        // A target made on the old back buffer would draw into that bitmap, so it goes with it and
        // is made anew below.
        releaseInterface(target);
    }
    if (!target) {
        ID2D1Factory* factory = d2dFactory();
        // 96 DPI: one unit is one pixel; the toolkit scales by itself.
        const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
            D2D1_RENDER_TARGET_TYPE_DEFAULT,
            D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
            kDefaultDpi, kDefaultDpi);
        // On failure the pointer is nulled so that the next call tries again; drawPending then
        // returns before taking pending.
        if (!factory ||
            FAILED(factory->CreateWicBitmapRenderTarget(backBuffer, &properties, &target))) {
            target = nullptr;
            return false;
        }
        // Counted only once it exists. The invalidateAll that follows lands in pending before
        // drawPending takes it, so the same draw covers the whole buffer.
        ++drawingObjects;
        // A new target starts from nothing: everything is drawn again.
        invalidateAll();
    }
    return true;
}

void Win32PlatformFrame::releaseTargets()
{
    // Cached bitmaps belong to the target's device and cannot outlive it.
    bitmaps->clear();
    releaseInterface(target);
}

void Win32PlatformFrame::releaseSurfaces()
{
    // Target before back buffer, as the target draws into it.
    releaseTargets();
    releaseInterface(backBuffer);
}

HRESULT Win32PlatformFrame::endDraw(HRESULT result)
{
    // A test override replaces the real result once and is then reset.
    if (endDrawOverride != S_OK) {
        result = endDrawOverride;
        endDrawOverride = S_OK;
    }
    // Only D2DERR_RECREATE_TARGET drops the target; other failures keep it.
    if (result == kRecreateTarget) onDeviceLost();
    return result;
}

void Win32PlatformFrame::onDeviceLost()
{
    ++deviceLosses;
    // consecutiveLosses goes back to zero on each successful draw in drawPending.
    ++consecutiveLosses;
    releaseTargets();
    // Everything is pending again, since the next target starts from nothing.
    invalidateAll();
    // Redrawn at once; a device that keeps failing waits for the next flush.
    if (consecutiveLosses == 1) InvalidateRect(window, nullptr, FALSE);
}

bool Win32PlatformFrame::drawPending()
{
    // Nothing to draw counts as success, so paint still shows the buffer.
    if (pending.empty()) return true;
    // Failing here returns before pending is taken, so its rectangles stay queued for the next
    // try.
    if (!ensureTargets()) return false;
    std::vector<CRect> toDraw;
    // pending is moved out before drawing, so rectangles that the views invalidate while they draw
    // go into a fresh list for the next draw.
    toDraw.swap(pending);
    lastDrawn.clear();
    const CRect bufferRect(0, 0, pixelWidth(), pixelHeight());
    target->BeginDraw();
    {
        // The context lives only in this block, so it is gone before EndDraw closes the drawing.
        D2DDrawContext context(target, bufferRect, bitmaps.get());
        // drawDirtyRects receives lastDrawn and drawnTotal to record what it drew.
        drawDirtyRects(context, *callback, toDraw, bufferRect, lastDrawn, drawnTotal);
    }
    // After a failed EndDraw nothing counts as drawn, so flush shows nothing; a lost device has
    // already re-queued the whole buffer through onDeviceLost.
    if (FAILED(endDraw(target->EndDraw()))) {
        lastDrawn.clear();
        return false;
    }
    // A success ends a run of losses, so the next loss asks for a repaint again.
    consecutiveLosses = 0;
    return true;
}

void Win32PlatformFrame::showBackBuffer(HDC windowDC, const RECT& area)
{
    const LONG width = pixelWidth();
    const LONG height = pixelHeight();
    // The area is clamped to the buffer, with right and bottom no less than left and top: for a
    // 200 by 100 buffer, {-5, 20, 250, 60} becomes {0, 20, 200, 60}.
    const LONG left = std::clamp<LONG>(area.left, 0, width);
    const LONG right = std::clamp<LONG>(area.right, left, width);
    const LONG top = std::clamp<LONG>(area.top, 0, height);
    const LONG bottom = std::clamp<LONG>(area.bottom, top, height);
    // No buffer yet, or an empty area, copies nothing into the window.
    if (!backBuffer || left == right || top == bottom) return;
    // Whole rows, so that the locked pixels form a top-down picture of the
    // buffer's width that GDI may read row by row to the end.
    const WICRect rows{0, static_cast<INT>(top), static_cast<INT>(width),
                       static_cast<INT>(bottom - top)};
    IWICBitmapLock* lock = nullptr;
    // A failed lock shows nothing for this paint.
    if (FAILED(backBuffer->Lock(&rows, WICBitmapLockRead, &lock))) return;
    UINT stride = 0, size = 0;
    BYTE* pixels = nullptr;
    // The copy needs rows packed at exactly 4 bytes per pixel, as the DIB header describes; any
    // other stride skips it.
    if (SUCCEEDED(lock->GetStride(&stride)) && SUCCEEDED(lock->GetDataPointer(&size, &pixels)) &&
        pixels && stride == static_cast<UINT>(width) * 4) {
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -(bottom - top);  // top-down, as WIC's rows
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        // Source x is `left` within full-width rows and source y is 0, since the locked rows start
        // at `top`: area {10, 20, 50, 60} copies columns 10 to 50 of the 40 locked rows to the
        // same place in the window.
        SetDIBitsToDevice(windowDC, left, top, static_cast<DWORD>(right - left),
                          static_cast<DWORD>(bottom - top), left, 0, 0,
                          static_cast<UINT>(bottom - top), pixels, &format, DIB_RGB_COLORS);
    }
    lock->Release();
}

void Win32PlatformFrame::paint()
{
    PAINTSTRUCT paintInfo;
    // BeginPaint validates the update region, so this paint is not asked for again.
    HDC windowDC = BeginPaint(window, &paintInfo);
    // Anything invalidated since the last flush (the first paint, a lost
    // device) is drawn before the picture is shown.
    drawPending();
    // A null DC skips the copy, but EndPaint still runs, as every BeginPaint needs.
    if (windowDC) showBackBuffer(windowDC, paintInfo.rcPaint);
    EndPaint(window, &paintInfo);
}

void Win32PlatformFrame::setKeyboardFocus(bool wanted)
{
    // Asking for the state already held does nothing, so focusBefore is taken only on the first
    // request.
    if (!window || wanted == keyboardFocusHeld) return;
    if (wanted) {
        focusBefore = GetFocus();
        SetFocus(window);
        // The focus counts as held only when SetFocus really moved it here.
        keyboardFocusHeld = GetFocus() == window;
        return;
    }
    // A previous focus that is null, gone or this window itself falls back to the host's parent
    // window.
    keyboardFocusHeld = false;
    // Only a focus still ours is given back: whoever took it since keeps it.
    if (GetFocus() == window)
        SetFocus(focusBefore && IsWindow(focusBefore) && focusBefore != window ? focusBefore
                                                                               : parent);
    // Cleared so that a stale handle is never given the focus on a later release.
    focusBefore = nullptr;
}

void Win32PlatformFrame::updateDpi(UINT dpi)
{
    // A zero DPI is ignored.
    if (dpi == 0) return;
    const double scale = dpi / static_cast<double>(kDefaultDpi);
    // Only a real change calls the handler: 120 DPI gives 1.25 once, and a repeated 120 does
    // nothing.
    if (scale == dpiScale) return;
    dpiScale = scale;
    if (dpiChanged) dpiChanged(dpiScale);
}

void Win32PlatformFrame::onMouseDown(int32_t button, LPARAM position, WPARAM keys, bool doubleClick)
{
    const CPoint where = clientPoint(position);
    lastMousePosition = where;
    lastModifiers = modifiersFrom(keys);
    // Only the first button of a press takes the capture and is remembered; a second button
    // pressed while one is held is reported but changes neither.
    if (!capturing) {
        // Moves and the release reach this window while the button is held,
        // wherever the pointer goes.
        capturing = true;
        capturedButton = button;
        SetCapture(window);
    }
    CPoint point(where);
    // Button, modifiers and the double-click bit go in one flag word.
    callback->platformOnMouseDown(point, button | lastModifiers | (doubleClick ? kDoubleClick : 0));
}

void Win32PlatformFrame::onMouseUp(int32_t button, LPARAM position, WPARAM keys)
{
    CPoint where = clientPoint(position);
    lastMousePosition = where;
    lastModifiers = modifiersFrom(keys);
    bool leftWindow = false;
    // A button-up carries the keys held after the release, so zero means the last button went up
    // and only then is the capture dropped; capturing is cleared before ReleaseCapture so that the
    // WM_CAPTURECHANGED it causes sends no second mouse-up.
    if (capturing && buttonsFrom(keys) == 0) {
        capturing = false;
        ReleaseCapture();
        RECT client;
        GetClientRect(window, &client);
        const POINT point{static_cast<LONG>(where.x), static_cast<LONG>(where.y)};
        leftWindow = !PtInRect(&client, point);
    }
    // A copy of the flag, since the callback may destroy the frame; after it returns, `this` is
    // used only while the flag is still true.
    const std::shared_ptr<bool> stillAlive = alive;
    callback->platformOnMouseUp(where, button | lastModifiers);
    // Released outside: the pointer left while the button was held.
    if (*stillAlive && leftWindow) onMouseLeave();
}

void Win32PlatformFrame::onMouseMove(LPARAM position, WPARAM keys)
{
    // Leave tracking is armed once per entry; WM_MOUSELEAVE ends it and onMouseLeave clears the
    // flag, so the next move arms it again.
    if (!trackingLeave) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
        trackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    CPoint where = clientPoint(position);
    lastMousePosition = where;
    lastModifiers = modifiersFrom(keys);
    callback->platformOnMouseMoved(where, buttonsFrom(keys) | lastModifiers);
}

void Win32PlatformFrame::onMouseLeave()
{
    // The system has stopped tracking, so the flag clears even when no exit is reported.
    trackingLeave = false;
    // While a button is held the view under it keeps the pointer.
    if (capturing) return;
    CPoint where(lastMousePosition);
    callback->platformOnMouseExited(where, lastModifiers);
}

void Win32PlatformFrame::onCaptureLost()
{
    // Capture that this frame gave up itself (onMouseUp, the destructor) cleared the flag first
    // and so ends here.
    if (!capturing) return;
    capturing = false;
    // Someone else took the mouse mid-drag: end the drag here, so that no
    // edit gesture stays open.
    CPoint where(lastMousePosition);
    // The mouse-up goes at the last known position with the button that began the drag.
    callback->platformOnMouseUp(where, capturedButton | lastModifiers);
}

bool Win32PlatformFrame::onWheel(CMouseWheelAxis axis, WPARAM wParam, LPARAM position)
{
    // Wheel messages carry screen coordinates, unlike the other mouse messages.
    POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ScreenToClient(window, &point);
    // One notch is WHEEL_DELTA (120): a delta of -240 gives -2, and a finer wheel's 60 gives 0.5.
    const float notches = GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<float>(WHEEL_DELTA);
    // Positive means up for the vertical wheel, right for the horizontal
    // one; the toolkit counts left as positive (as X11's buttons 6 and 7 do).
    const float distance = axis == kMouseWheelAxisX ? -notches : notches;
    const CPoint where(point.x, point.y);
    // The result says whether a view used the wheel; handleMessage passes an unused one on to
    // DefWindowProcW.
    return callback->platformOnMouseWheel(where, axis, distance,
                                          modifiersFrom(GET_KEYSTATE_WPARAM(wParam)));
}

bool Win32PlatformFrame::onKey(WPARAM virtualKey, LPARAM flags, bool down)
{
    // Modifiers are read from the key state as of this message, not from the message itself.
    const uint8_t modifiers = currentKeyModifiers();
    const auto key = static_cast<uint32_t>(virtualKey);
    // Bit 24 of the flags is the extended-key bit; bits 16 to 23, read below, are the scan code.
    VstKeyCode code = keyCodeForVirtualKey(key, (flags & (1 << 24)) != 0, modifiers);
    // A key that is not named may still be a Ctrl chord (Ctrl+C as 'c'); anything else gives an
    // empty code.
    if (code.virt == 0) code = keyCodeForControlChord(key, modifiers);
    const auto scanCode = static_cast<uint32_t>((flags >> 16) & 0xff);
    // A plain character key reports nothing on its press here, since its WM_CHAR does; on release
    // the character it typed is found by scan code, sent as key-up and forgotten, so a second
    // release sends nothing.
    if (code.virt == 0 && code.character == 0 && !down) {
        // The release of a key that typed a character.
        auto typed = typedByScanCode.find(scanCode);
        if (typed == typedByScanCode.end()) return false;
        code = keyCodeForCharacter(static_cast<uint32_t>(typed->second), modifiers);
        typedByScanCode.erase(typed);
    }
    // Returning false lets handleMessage pass the key to DefWindowProcW.
    if (code.virt == 0 && code.character == 0) return false;
    return down ? callback->platformOnKeyDown(code) : callback->platformOnKeyUp(code);
}

bool Win32PlatformFrame::onCharacter(WPARAM unit, LPARAM flags)
{
    const auto codeUnit = static_cast<wchar_t>(unit);
    uint32_t codePoint = codeUnit;
    // A high surrogate is held and reported as taken; the pair becomes one character when the low
    // half arrives.
    if (codeUnit >= 0xd800 && codeUnit <= 0xdbff) {
        pendingHighSurrogate = codeUnit;
        return true;
    }
    if (codeUnit >= 0xdc00 && codeUnit <= 0xdfff) {
        // A low half without a high one is dropped.
        if (pendingHighSurrogate == 0) return false;
        // 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        codePoint = 0x10000 + ((static_cast<uint32_t>(pendingHighSurrogate) - 0xd800) << 10) +
                    (codeUnit - 0xdc00u);
    }
    // Any unit other than a high half ends a waiting pair.
    pendingHighSurrogate = 0;
    uint8_t modifiers = currentKeyModifiers();
    // Ctrl+Alt is AltGr where a character comes of it: the character is
    // what was typed, not a shortcut.
    if ((modifiers & MODIFIER_CONTROL) && (modifiers & MODIFIER_ALTERNATE))
        modifiers &= static_cast<uint8_t>(~(MODIFIER_CONTROL | MODIFIER_ALTERNATE));
    // Control characters, space and DEL give no character here; space reaches the views through
    // onKey.
    VstKeyCode code = keyCodeForCharacter(codePoint, modifiers);
    if (code.character == 0) return false;
    // Remembered by scan code so that onKey can send the matching key-up.
    typedByScanCode[static_cast<uint32_t>((flags >> 16) & 0xff)] = code.character;
    return callback->platformOnKeyDown(code);
}

LRESULT Win32PlatformFrame::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            // Painted whole from the back buffer: erasing first would flicker.
            return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            onMouseDown(kLButton, lParam, wParam, message == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            onMouseDown(kMButton, lParam, wParam, message == WM_MBUTTONDBLCLK);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            onMouseDown(kRButton, lParam, wParam, message == WM_RBUTTONDBLCLK);
            return 0;
        // The X-button messages hold the button in the high word of wParam, so only the key state
        // is passed on; they answer TRUE, as these messages expect.
        case WM_XBUTTONDOWN:
        case WM_XBUTTONDBLCLK:
            onMouseDown(extraButton(wParam), lParam, GET_KEYSTATE_WPARAM(wParam),
                        message == WM_XBUTTONDBLCLK);
            return TRUE;
        case WM_LBUTTONUP:
            onMouseUp(kLButton, lParam, wParam);
            return 0;
        case WM_MBUTTONUP:
            onMouseUp(kMButton, lParam, wParam);
            return 0;
        case WM_RBUTTONUP:
            onMouseUp(kRButton, lParam, wParam);
            return 0;
        case WM_XBUTTONUP:
            onMouseUp(extraButton(wParam), lParam, GET_KEYSTATE_WPARAM(wParam));
            return TRUE;
        case WM_MOUSEMOVE:
            onMouseMove(lParam, wParam);
            return 0;
        case WM_MOUSELEAVE:
            onMouseLeave();
            return 0;
        case WM_CAPTURECHANGED:
            // lParam names the window taking the capture; this window taking it again is no loss.
            if (reinterpret_cast<HWND>(lParam) != window) onCaptureLost();
            return 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            const CMouseWheelAxis axis =
                message == WM_MOUSEWHEEL ? kMouseWheelAxisY : kMouseWheelAxisX;
            if (onWheel(axis, wParam, lParam)) return 0;
            // Not ours: the host's window may scroll.
            break;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            if (onKey(wParam, lParam, down)) return 0;
            break;
        }
        case WM_CHAR:
            // WM_CHAR is never passed on, whether a view took it or not.
            onCharacter(wParam, lParam);
            return 0;
        // Alt with a character key: the views see the character with
        // MODIFIER_ALTERNATE (as on X11); one they leave goes on to the
        // host's menu keys.
        case WM_SYSCHAR:
            if (onCharacter(wParam, lParam)) return 0;
            break;
        case WM_GETDLGCODE:
            // A host's dialog must not take Tab, Return or the arrows from
            // a text field being edited.
            return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
        // The flag follows the system, so a later setKeyboardFocus(true) takes the focus again.
        case WM_KILLFOCUS:
            keyboardFocusHeld = false;
            return 0;
        case WM_DPICHANGED:
            // The low word of wParam is the new DPI on the x axis.
            updateDpi(LOWORD(wParam));
            return 0;
        case kDpiChangedAfterParent:
            // This message carries no DPI, so the window's own is read.
            updateDpi(dpiOfWindow(window));
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32PlatformFrame::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam)
{
    // WM_NCCREATE carries the frame given to CreateWindowExW; from here on the user data finds it.
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* frame = static_cast<Win32PlatformFrame*>(creation->lpCreateParams);
        frame->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    }
    auto* frame = reinterpret_cast<Win32PlatformFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE, and after the destructor zeroed the user data, get default
    // handling.
    if (!frame) return DefWindowProcW(window, message, wParam, lParam);
    return frame->handleMessage(message, wParam, lParam);
}

std::unique_ptr<IPlatformFrame> Win32FrameFactory::createFrame(IPlatformFrameCallback* callback,
                                                               const CRect& size, void* parent,
                                                               PlatformType type)
{
    // Offscreen frames need no window and come from the headless factory; any type other than
    // kHWND gives none.
    if (type == PlatformType::kOffscreen)
        return HeadlessFrameFactory().createFrame(callback, size, parent, type);
    if (type != PlatformType::kHWND) return nullptr;
    return Win32PlatformFrame::create(callback, size, static_cast<HWND>(parent));
}

// Objects counted up in ensureTargets and not yet released, over all frames.
int Win32PlatformFrame::liveDrawingObjects() { return drawingObjects; }

double dpiScaleOfWindow(HWND window)
{
    return dpiOfWindow(window) / static_cast<double>(kDefaultDpi);
}

Win32PlatformFrame* getWin32Frame(CFrame* frame)
{
    // dynamic_cast gives null when the frame's platform frame is not a Win32 one.
    return frame ? dynamic_cast<Win32PlatformFrame*>(frame->getPlatformFrame()) : nullptr;
}

}  // namespace VSTGUI
