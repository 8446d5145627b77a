#include "Resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace VSTGUI {

namespace {

std::string& resourceFolder()
{
    static std::string folder;
    return folder;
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
    Dl_info info{};
    if (dladdr(addressInModule, &info) == 0 || info.dli_fname == nullptr) return false;
    std::error_code error;
    auto modulePath = std::filesystem::canonical(info.dli_fname, error);
    if (error) return false;
    // <bundle>/Contents/<arch>/<module>.so
    auto contents = modulePath.parent_path().parent_path();
    setResourceFolder((contents / "Resources").string());
    return true;
}

void setResourceFolder(const std::string& folder) { resourceFolder() = folder; }

const std::string& getResourceFolder() { return resourceFolder(); }

std::optional<std::string> findResourcePath(const std::string& name)
{
    if (name.empty() || resourceFolder().empty()) return std::nullopt;
    std::error_code error;
    std::filesystem::path exact = std::filesystem::path(resourceFolder()) / name;
    if (std::filesystem::is_regular_file(exact, error)) return exact.string();
    for (std::filesystem::directory_iterator it(resourceFolder(), error), end; !error && it != end;
         it.increment(error)) {
        if (equalsIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(error))
            return it->path().string();
    }
    return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    // One sized read: the description is megabytes, and growing a vector
    // character by character cost the editor tens of milliseconds per open.
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream) return std::nullopt;
    const std::streamoff end = stream.tellg();
    if (end < 0) return std::nullopt;
    std::string content(static_cast<size_t>(end), '\0');
    stream.seekg(0);
    if (!content.empty() && !stream.read(content.data(), static_cast<std::streamsize>(end)))
        return std::nullopt;
    return content;
}

}  // namespace VSTGUI
