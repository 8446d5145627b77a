/*
 * Registers window classes under names built from a base name and this module's handle. The
 * registered names are kept in a function-local list, so each name is registered once and
 * unregisterWindowClasses can remove them later. toolkitModule finds the module from the address
 * of one of its own functions, and both the class name and the class's hInstance come from it.
 */
#include "Win32WindowClass.h"

#include <cwchar>
#include <vector>

namespace VSTGUI {

namespace {

// A function-local static, so the list exists on first use whatever the order of static
// initialization.
std::vector<std::wstring>& registeredClasses()
{
    static std::vector<std::wstring> names;
    return names;
}

}  // namespace

HMODULE toolkitModule()
{
    HMODULE module = nullptr;
    // FROM_ADDRESS picks the module that contains this function; UNCHANGED_REFCOUNT means no
    // FreeLibrary is owed. On failure `module` stays null.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&toolkitModule), &module);
    return module;
}

std::wstring moduleWindowClassName(const wchar_t* baseName)
{
    // 32 wide characters hold the dot, up to 16 hexadecimal digits and the terminator.
    wchar_t suffix[32];
    std::swprintf(suffix, 32, L".%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(toolkitModule())));
    return std::wstring(baseName) + suffix;
}

std::wstring registerModuleWindowClass(const wchar_t* baseName, WNDPROC procedure, UINT style)
{
    const std::wstring name = moduleWindowClassName(baseName);
    for (const std::wstring& registered : registeredClasses())
        if (registered == name) return name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = toolkitModule();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = name.c_str();
    // A class of this name left behind by an earlier load of the module at
    // the same address names this very procedure: take it over.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return {};
    registeredClasses().push_back(name);
    return name;
}

bool unregisterWindowClasses()
{
    auto& names = registeredClasses();
    // Only names that UnregisterClassW accepted leave the list; a class that still has windows
    // stays for a later try.
    std::erase_if(names, [](const std::wstring& name) {
        return UnregisterClassW(name.c_str(), toolkitModule()) != 0;
    });
    return names.empty();
}

}  // namespace VSTGUI
