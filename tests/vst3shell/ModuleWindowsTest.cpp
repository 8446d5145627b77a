// The Windows module's entry points, its embedded UI description, and
// loading from a folder whose name is outside ASCII (paths must reach the
// system as UTF-16). The editor view has tests of its own
// (EditorWindowsTest.cpp), which need a display.

#include "LoadedPlugin.h"

#include "ModulePlatform.h"
#include "ModuleResource.h"
#include "WidePath.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace TarrowTest {
namespace {

// std::filesystem takes UTF-8 only as char8_t text.
std::filesystem::path utf8Path(const std::string& text)
{
    // The bytes are copied unchanged into a u8string so the path reads them as UTF-8, not in the
    // system's narrow code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::wstring binaryPathWide()
{
    // The loader takes UTF-16, so the UTF-8 binary path is converted first.
    return TarrowHost::WidePath::fromUtf8(TarrowHost::PluginModule::binaryPath(bundlePath()));
}

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(WindowsModuleEntryPoints, CountEntriesAndFailOnUnmatchedExit)
{
    HMODULE library = LoadLibraryW(binaryPathWide().c_str());
    ASSERT_NE(library, nullptr) << GetLastError();
    auto initDll =
        reinterpret_cast<bool (*)()>(TarrowHost::ModulePlatform::findSymbol(library, "InitDll"));
    auto exitDll =
        reinterpret_cast<bool (*)()>(TarrowHost::ModulePlatform::findSymbol(library, "ExitDll"));
    ASSERT_NE(initDll, nullptr);
    ASSERT_NE(exitDll, nullptr);
    // InitDll and ExitDll follow the same counting as ModuleEntry and ModuleExit: two of each
    // succeed, and the third, unmatched exit returns false.
    EXPECT_TRUE(initDll());
    EXPECT_TRUE(initDll());
    EXPECT_TRUE(exitDll());
    EXPECT_TRUE(exitDll());
    EXPECT_FALSE(exitDll());
    FreeLibrary(library);
}

// Supplies the loaded `module` whose handle the resource test reads from.
class WindowsModuleTest : public BundleTest {};

TEST_F(WindowsModuleTest, CarriesTheUIDescriptionAsADataResource)
{
    const std::string expected =
        fileBytes(utf8Path(std::string(TARROW_RESOURCES_DIR) + "/PluginGUI.uidesc"));
    // An empty or truncated fixture could match an empty resource, so the size must be checked
    // before comparing.
    ASSERT_GT(expected.size(), 1000u);
    // Windows matches resource names without regard to case.
    for (const char* name : {"PLUGINGUI.UIDESC", "PluginGUI.uidesc"}) {
        const auto resource =
            Steinberg::Vst::PluginShell::readModuleResource(module->handle(), name);
        ASSERT_TRUE(resource.has_value()) << name;
        // Compared with == so that a mismatch reports only the size, not two long byte strings.
        EXPECT_TRUE(*resource == expected) << name << ": " << resource->size() << " bytes";
    }
    // A name with no resource and the empty name both yield no value.
    EXPECT_FALSE(Steinberg::Vst::PluginShell::readModuleResource(module->handle(), "Other.uidesc"));
    EXPECT_FALSE(Steinberg::Vst::PluginShell::readModuleResource(module->handle(), ""));
}

TEST(WindowsModuleLoading, WorksFromAFolderNamedOutsideAscii)
{
    namespace fs = std::filesystem;
    // UTF-8 byte escapes, split into separate literals because c and d are hex digits and would
    // otherwise be swallowed into the escape before them.
    const fs::path folder = utf8Path(std::string(TARROW_TEST_SCRATCH) +
                                     "/\xC3\x9Cn\xC3\xAF"
                                     "c\xC3\xB8"
                                     "d\xC3\xA9 Plug-ins");
    // Clears whatever an earlier interrupted run left, so the copy starts from an empty folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path bundle = folder / "Tarrow.vst3";
    fs::copy(utf8Path(bundlePath()), bundle, fs::copy_options::recursive);
    // wstring() is the native UTF-16 form; converting it back gives the UTF-8 path that
    // PluginModule::load takes.
    const std::string bundleUtf8 = TarrowHost::WidePath::toUtf8(bundle.wstring());

    std::string error;
    auto copied = TarrowHost::PluginModule::load(bundleUtf8, error);
    ASSERT_NE(copied, nullptr) << error;
    // The module really is the copy, not the original found some other way.
    wchar_t loadedFrom[MAX_PATH * 4] = {};
    // Asks the system which file backs the loaded handle; the buffer holds MAX_PATH * 4 wide
    // characters.
    GetModuleFileNameW(static_cast<HMODULE>(copied->handle()), loadedFrom,
                       static_cast<DWORD>(std::size(loadedFrom)));
    // equivalent compares the files themselves, so slash direction or letter case in the two
    // spellings doesn't matter.
    EXPECT_TRUE(fs::equivalent(fs::path(loadedFrom),
                               utf8Path(TarrowHost::PluginModule::binaryPath(bundleUtf8))));

    auto plugin = TarrowHost::PluginInstance::create(*copied->factory(), 0, error);
    ASSERT_NE(plugin, nullptr) << error;
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    EXPECT_EQ(plugin->controller()->getParameterCount(), 13);
    // The instance goes before the module that made it, and both before the folder is removed,
    // since Windows cannot delete a file backing a loaded library.
    plugin.reset();
    copied.reset();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace TarrowTest
