#pragma once

// The window classes of this module. A class name is process-wide, so each
// module that links the toolkit (two plug-ins in one host, say) registers
// classes of its own, named after its module handle: otherwise one module's
// windows would run the other's window procedure, which is gone once that
// module is unloaded. Classes are registered on first use and unregistered
// by unregisterWindowClasses() (the module's exit), after every window of
// them is destroyed.
//
// GUI thread only.

#include <windows.h>

#include <string>

namespace VSTGUI {

// The module (DLL or program) the toolkit is linked into.
HMODULE toolkitModule();

// `baseName` followed by this module's handle in hexadecimal.
std::wstring moduleWindowClassName(const wchar_t* baseName);

// Registers the class `baseName` of this module once; later calls return the
// name registered first. Empty when registration fails.
std::wstring registerModuleWindowClass(const wchar_t* baseName, WNDPROC procedure, UINT style);

// Unregisters every class registered above. A class that still has windows
// stays registered (and is tried again next time); true when none is left.
bool unregisterWindowClasses();

}  // namespace VSTGUI
