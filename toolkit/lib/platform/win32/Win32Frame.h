#pragma once

#include "../IPlatformFrame.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct ID2D1RenderTarget;
struct IWICBitmap;

namespace VSTGUI {

class CFrame;
class D2DBitmapCache;

// A frame's window on Windows: a WS_CHILD window of the host's HWND.
//
// Drawing: views draw with Direct2D into a back buffer (a WIC bitmap), and
// flush() draws only the invalidated rectangles; WM_PAINT then shows what
// the system asks for straight from the back buffer's pixels
// (SetDIBitsToDevice, no copy in between). So nothing half-drawn ever
// appears, an uncovered window is repainted without drawing a view, and
// the picture reaches the screen through GDI, which every Windows (and
// Wine, whose GPU-drawn child windows stay off the screen) shows. The Direct2D target
// is a device resource: when EndDraw reports it lost
// (D2DERR_RECREATE_TARGET), it and everything made on it are dropped, and
// the next draw makes a new one and repaints everything.
//
// Input: mouse buttons (with double clicks), moves (captured while a button
// is held, so a drag goes on outside the window), wheels on both axes,
// entering and leaving (TrackMouseEvent); keys through WM_KEYDOWN/WM_CHAR
// and, with Alt, WM_SYSKEYDOWN/WM_SYSCHAR (Win32Keyboard.h). The window
// takes the keyboard focus only when the frame asks (a text field edits)
// and gives it back to whoever had it.
//
// Scale: the window's DPI (GetDpiForWindow where user32 has it, else the
// screen's) as a factor of 96, reported again on WM_DPICHANGED; the frame
// itself draws in pixels, and its owner decides what to do with the factor.
//
// Everything runs on the thread that created the window (the host's GUI
// thread); the window's messages arrive through that thread's message loop.
class Win32PlatformFrame : public IPlatformFrame {
public:
    // Null when `parent` is not a window or the window cannot be created.
    static std::unique_ptr<Win32PlatformFrame> create(IPlatformFrameCallback* callback,
                                                      const CRect& size, HWND parent);
    // Gives back the keyboard focus, destroys the window and every device
    // resource.
    ~Win32PlatformFrame() override;
    Win32PlatformFrame(const Win32PlatformFrame&) = delete;
    Win32PlatformFrame& operator=(const Win32PlatformFrame&) = delete;

    bool getSize(CRect& size) const override;
    bool setSize(const CRect& size) override;
    void invalidRect(const CRect& rect) override;
    void flush() override;
    void setKeyboardFocus(bool wanted) override;

    HWND getWindow() const { return window; }
    HWND getParentWindow() const { return parent; }
    // The window's DPI divided by 96.
    double getDpiScale() const { return dpiScale; }
    // Called with the new factor whenever the window's DPI changes.
    void setDpiChangedHandler(std::function<void(double)> handler)
    {
        dpiChanged = std::move(handler);
    }
    bool hasKeyboardFocus() const { return keyboardFocusHeld; }

    // Rectangles drawn by the last draw, and how many were drawn in all.
    const std::vector<CRect>& lastDrawnRects() const { return lastDrawn; }
    uint64_t drawCount() const { return drawnTotal; }
    // How often the device was lost and the targets dropped.
    uint64_t deviceLossCount() const { return deviceLosses; }
    // GDI and Direct2D objects that frames of this module hold now (bitmaps,
    // device contexts, targets): zero once every frame is closed.
    static int liveDrawingObjects();
    // For tests: the next EndDraw is taken to have returned `result`.
    void overrideNextEndDrawResult(HRESULT result) { endDrawOverride = result; }

private:
    Win32PlatformFrame(IPlatformFrameCallback* callback, const CRect& size, HWND parent);
    bool createWindow();
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool ensureTargets();
    // Drops the Direct2D target and what was made on it (a lost device).
    void releaseTargets();
    // Drops the target and the back buffer (a new size).
    void releaseSurfaces();
    // Shows `area` (window pixels) of the back buffer in `windowDC`.
    void showBackBuffer(HDC windowDC, const RECT& area);
    HRESULT endDraw(HRESULT result);
    void onDeviceLost();
    void invalidateAll();
    // Draws what is pending into the back buffer; false when nothing could
    // be drawn (no targets, or the device was lost).
    bool drawPending();
    void paint();
    void onMouseDown(int32_t button, LPARAM position, WPARAM keys, bool doubleClick);
    void onMouseUp(int32_t button, LPARAM position, WPARAM keys);
    void onMouseMove(LPARAM position, WPARAM keys);
    void onMouseLeave();
    bool onWheel(CMouseWheelAxis axis, WPARAM wParam, LPARAM position);
    void onCaptureLost();
    bool onKey(WPARAM virtualKey, LPARAM flags, bool down);
    // True when a view took the character.
    bool onCharacter(WPARAM unit, LPARAM flags);
    void updateDpi(UINT dpi);
    int32_t pixelWidth() const;
    int32_t pixelHeight() const;

    IPlatformFrameCallback* callback;
    CRect frameSize;
    HWND parent;
    HWND window = nullptr;
    IWICBitmap* backBuffer = nullptr;
    ID2D1RenderTarget* target = nullptr;
    // The pictures uploaded to the back buffer's device; emptied with it.
    std::unique_ptr<D2DBitmapCache> bitmaps;
    std::vector<CRect> pending;
    std::vector<CRect> lastDrawn;
    uint64_t drawnTotal = 0;
    uint64_t deviceLosses = 0;
    // Losses since the last successful draw: a device that keeps failing is
    // retried on the next flush, not in a loop of paint messages.
    int consecutiveLosses = 0;
    HRESULT endDrawOverride = S_OK;

    double dpiScale = 1.;
    std::function<void(double)> dpiChanged;

    bool trackingLeave = false;
    bool capturing = false;
    int32_t capturedButton = 0;
    CPoint lastMousePosition;
    int32_t lastModifiers = 0;

    bool keyboardFocusHeld = false;
    HWND focusBefore = nullptr;
    // A high surrogate from WM_CHAR waiting for its low half.
    wchar_t pendingHighSurrogate = 0;
    // The character each key (by scan code) typed, for its key-up.
    std::map<uint32_t, int32_t> typedByScanCode;

    // False once the frame is destroyed: a handler that calls back into the
    // frame's owner keeps a copy to see whether it may go on.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class Win32FrameFactory : public IPlatformFrameFactory {
public:
    // kHWND: `parent` is the HWND; kOffscreen still gives a headless frame.
    std::unique_ptr<IPlatformFrame> createFrame(IPlatformFrameCallback* callback, const CRect& size,
                                                void* parent, PlatformType type) override;
};

// The window of an open frame, or null for another platform.
Win32PlatformFrame* getWin32Frame(CFrame* frame);

// The DPI of `window` divided by 96: GetDpiForWindow where user32 has it,
// else the screen's DPI.
double dpiScaleOfWindow(HWND window);

}  // namespace VSTGUI
