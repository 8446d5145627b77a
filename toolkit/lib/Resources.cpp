/*
 * Finds and reads the toolkit's resource files. One process-wide folder string, held in a
 * function-local static, is set either directly or by setModuleHandle, which derives it from the
 * file of the module containing a given address. findResourcePath resolves names inside that
 * folder, and readWholeFile loads a file in one read. Paths cross these functions as UTF-8 strings
 * and become std::filesystem paths only inside.
 */
#include "Resources.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace VSTGUI {

namespace {

std::string& resourceFolder()
{
    // Starts empty, which findResourcePath treats as unset.
    static std::string folder;
    return folder;
}

// Paths are UTF-8 strings in the toolkit; std::filesystem would read a
// narrow string in the ANSI code page on Windows.
std::filesystem::path toPath(const std::string& utf8)
{
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string fromPath(const std::filesystem::path& path)
{
    std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// The file the module that contains `address` was loaded from.
std::optional<std::filesystem::path> moduleFile(const void* address)
{
#ifdef _WIN32
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module))
        return std::nullopt;
    // A result that fills the whole buffer may be truncated, so the buffer doubles and the call
    // repeats until the length fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
#else
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
    return std::filesystem::path(info.dli_fname);
#endif
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool setModuleHandle(const void* addressInModule)
{
    auto file = moduleFile(addressInModule);
    if (!file) return false;
    std::error_code error;
    auto modulePath = std::filesystem::canonical(*file, error);
    if (error) return false;
    // <bundle>/Contents/<arch>/<module>
    auto contents = modulePath.parent_path().parent_path();
    // A module at /x/Plug.vst3/Contents/x86_64-win/Plug.vst3 gives
    // /x/Plug.vst3/Contents/Resources.
    setResourceFolder(fromPath(contents / "Resources"));
    return true;
}

void setResourceFolder(const std::string& folder) { resourceFolder() = folder; }

const std::string& getResourceFolder() { return resourceFolder(); }

std::optional<std::string> findResourcePath(const std::string& name)
{
    // With an empty folder the lookup would otherwise resolve relative to the working directory.
    if (name.empty() || resourceFolder().empty()) return std::nullopt;
    std::error_code error;
    std::filesystem::path exact = toPath(resourceFolder()) / toPath(name);
    if (std::filesystem::is_regular_file(exact, error)) return fromPath(exact);
    // Fallback for a different spelling: only the folder's direct entries are scanned, comparing
    // whole names byte by byte and ignoring case. An iteration error ends the scan with nullopt.
    for (std::filesystem::directory_iterator it(toPath(resourceFolder()), error), end;
         !error && it != end; it.increment(error)) {
        if (equalsIgnoringCase(fromPath(it->path().filename()), name) && it->is_regular_file(error))
            return fromPath(it->path());
    }
    return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    // One sized read: the description is megabytes, and growing a vector
    // character by character cost the editor tens of milliseconds per open.
    std::ifstream stream(toPath(path), std::ios::binary | std::ios::ate);
    if (!stream) return std::nullopt;
    // Opened at the end, so tellg is the size; -1 means the size could not be read.
    const std::streamoff end = stream.tellg();
    if (end < 0) return std::nullopt;
    std::string content(static_cast<size_t>(end), '\0');
    stream.seekg(0);
    // An empty file skips the read and yields an empty string, not nullopt.
    if (!content.empty() && !stream.read(content.data(), static_cast<std::streamsize>(end)))
        return std::nullopt;
    return content;
}

}  // namespace VSTGUI
