#pragma once

// A visible top-level window standing in for a host's, for tests that open a
// child window (a frame or an editor) in it. Null when the window cannot be
// made. The window class is registered once per test program.

#include <windows.h>

inline HWND createTestHostWindow(int width, int height)
{
    static const bool registered = [] {
        WNDCLASSW host{};
        host.lpfnWndProc = DefWindowProcW;
        host.hInstance = GetModuleHandleW(nullptr);
        host.lpszClassName = L"TarrowTestHost";
        return RegisterClassW(&host) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowExW(0, L"TarrowTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                           width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}
