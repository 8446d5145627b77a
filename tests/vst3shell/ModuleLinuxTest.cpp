// The Linux module's exports and entry points, through the real bundle.

#include "LoadedPlugin.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <set>

namespace TarrowTest {
namespace {

// Runs nm on the shared library through a pipe and keeps the last space-separated word of each
// output line, which is the symbol name. If the pipe cannot be opened, the set comes back empty,
// so the exports test fails rather than crashes.
std::set<std::string> exportedSymbols(const std::string& path)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return names;
    }
    std::array<char, 512> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
        std::string text(line.data());
        // If a line holds no space, find_last_of yields npos, and npos + 1 wraps to 0, so the
        // whole line is taken as the name.
        const size_t space = text.find_last_of(' ');
        std::string name = text.substr(space + 1);
        // fgets keeps the line ending, and it must go before the name can equal a plain string in
        // the set.
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
            name.pop_back();
        }
        names.insert(name);
    }
    pclose(pipe);
    return names;
}

TEST(ModuleExports, AreExactlyTheThreeEntryPoints)
{
    const auto names = exportedSymbols(TarrowHost::PluginModule::binaryPath(bundlePath()));
    // Comparing whole sets fails on any extra export as well as on a missing one.
    EXPECT_EQ(names, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}));
}

TEST(ModuleEntryPoints, CountEntriesAndFailOnUnmatchedExit)
{
    void* handle =
        dlopen(TarrowHost::PluginModule::binaryPath(bundlePath()).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
    auto exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(exit, nullptr);
    // Two entries then two exits succeed, and a third exit has no entry left to match, so the
    // module must count entries rather than keep a flag.
    EXPECT_TRUE(entry(handle));
    EXPECT_TRUE(entry(handle));
    EXPECT_TRUE(exit());
    EXPECT_TRUE(exit());
    EXPECT_FALSE(exit());
    dlclose(handle);
}

}  // namespace
}  // namespace TarrowTest
