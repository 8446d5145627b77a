#pragma once

// UTF-8 text to and from the UTF-16 (wchar_t) strings the Windows API takes
// for paths, so that a folder or user name outside ASCII works (the "ANSI"
// API functions would read it in the system code page). Windows only.

#include <string>

namespace TarrowHost::WidePath {

// Empty for empty or invalid UTF-8.
std::wstring fromUtf8(const std::string& text);
// Empty for empty or invalid UTF-16.
std::string toUtf8(const std::wstring& text);

}  // namespace TarrowHost::WidePath
