#pragma once

// A Windows host's editor window: a top-level window whose client area holds
// a plug-in view (the view's child window goes in `nativeParent()`), and the
// IPlugFrame the view resizes itself through. A granted resize sets the
// client area to the requested size first and then calls the view's onSize,
// in that order, as Windows hosts do.
//
// Owned by the caller (see HostObject.h). GUI thread only: the thread that
// created the window must run its message loop.

#include "HostObject.h"

#include "pluginterfaces/gui/iplugview.h"

#include <windows.h>

#include <string>
#include <vector>

namespace TarrowHost {

class Win32HostWindow final : public Steinberg::IPlugFrame {
public:
    // A visible, captioned, non-sizable top-level window with a client area
    // of `width` x `height`, at `x`, `y` (screen coordinates of its corner).
    Win32HostWindow(const std::wstring& title, int x, int y, int width, int height);
    ~Win32HostWindow();
    Win32HostWindow(const Win32HostWindow&) = delete;
    Win32HostWindow& operator=(const Win32HostWindow&) = delete;

    bool valid() const { return window != nullptr; }
    HWND nativeParent() const { return window; }
    // The client area in screen coordinates.
    RECT clientOnScreen() const;
    // Resizes the client area (the host's own decision, not a view request).
    void setClientSize(int width, int height);

    // IPlugFrame: records the request; when `resizeResult` grants it, the
    // client area takes the size, then the view's onSize is called.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override;
    const std::vector<Steinberg::ViewRect>& resizes() const { return resizeRequests; }
    void clearResizes() { resizeRequests.clear(); }
    Steinberg::tresult resizeResult = Steinberg::kResultTrue;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.remove(); }
    Steinberg::uint32 referenceCount() const { return references.value(); }

private:
    static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

    HWND window = nullptr;
    std::vector<Steinberg::ViewRect> resizeRequests;
    HostReferenceCount references;
};

}  // namespace TarrowHost
