/*
 * Creates a top-level Win32 window whose client area, not its outer frame, gets the requested
 * position and size, and uses that window as the IPlugFrame a plug-in view resizes through. The
 * window class is registered once per module and found again by GetClassInfoExW afterwards.
 * resizeView logs every request first and acts on it only while resizeResult is kResultTrue.
 */
#include "Win32HostWindow.h"

using namespace Steinberg;

namespace TarrowHost {

namespace {

// Unique to this library, so that a plug-in registering classes of its own
// in the same process cannot collide with it.
constexpr wchar_t kClassName[] = L"TarrowHost.Win32HostWindow";

HINSTANCE thisModule() { return GetModuleHandleW(nullptr); }

bool registerClassOnce()
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class already registered under this name is reused, so a second window does not fail in
    // RegisterClassExW.
    if (GetClassInfoExW(thisModule(), kClassName, &existing)) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // DefWindowProcW handles every message; the window adds no behaviour of its own.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = thisModule();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

Win32HostWindow::Win32HostWindow(const std::wstring& title, int x, int y, int width, int height)
{
    // On failure the window handle stays null, so valid() is false and the destructor does
    // nothing.
    if (!registerClassOnce()) return;
    RECT frame{0, 0, width, height};
    // AdjustWindowRectEx grows the rectangle by the caption and borders of kStyle, which makes
    // left and top negative; adding them to x and y moves the outer window up and left by exactly
    // that much.
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    // Placed so that the client area's corner is at (x, y).
    window = CreateWindowExW(0, kClassName, title.c_str(), kStyle, x + frame.left, y + frame.top,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             thisModule(), nullptr);
    if (window) {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
}

Win32HostWindow::~Win32HostWindow()
{
    if (window) DestroyWindow(window);
}

RECT Win32HostWindow::clientOnScreen() const
{
    RECT client{};
    // GetClientRect always reports the client area with its corner at 0, 0, so it is moved by the
    // corner's screen position.
    GetClientRect(window, &client);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    OffsetRect(&client, corner.x, corner.y);
    return client;
}

void Win32HostWindow::setClientSize(int width, int height)
{
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    // SWP_NOMOVE keeps the outer window where it is, and only the outer size changes.
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

tresult PLUGIN_API Win32HostWindow::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr) return kInvalidArgument;
    // Recorded before the check, so resizes() also lists refused requests.
    resizeRequests.push_back(*newSize);
    // Any other result is returned without touching the window or calling onSize.
    if (resizeResult != kResultTrue) return resizeResult;
    setClientSize(newSize->getWidth(), newSize->getHeight());
    view->onSize(newSize);
    return resizeResult;
}

tresult PLUGIN_API Win32HostWindow::queryInterface(const TUID interfaceId, void** obj)
{
    return queryHostInterface<IPlugFrame>(this, interfaceId, obj) ? kResultOk : kNoInterface;
}

}  // namespace TarrowHost
