#include "ModuleResource.h"

#include <windows.h>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// Resource names are ASCII in practice; a name that is not valid UTF-8 finds
// nothing rather than something else.
std::optional<std::wstring> wideName(const std::string& name)
{
    if (name.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(),
                                           static_cast<int>(name.size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                        wide.data(), length);
    return wide;
}

}  // namespace

std::optional<std::string> readModuleResource(void* moduleHandle, const std::string& name)
{
    const auto wide = wideName(name);
    if (moduleHandle == nullptr || !wide || wide->empty()) return std::nullopt;
    auto* module = static_cast<HMODULE>(moduleHandle);
    HRSRC found = FindResourceW(module, wide->c_str(), L"DATA");
    if (found == nullptr) return std::nullopt;
    const DWORD size = SizeofResource(module, found);
    // A loaded resource belongs to the module's image: nothing to free.
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return std::string(static_cast<const char*>(bytes), size);
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
