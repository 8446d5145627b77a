// The bundle's moduleinfo.json, which hosts read instead of loading the
// module: it must describe exactly what the module's factory describes.

#include "LoadedPlugin.h"

#include "ModuleInfo.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace TarrowTest {
namespace {

std::string moduleInfoFile()
{
    const std::string path = std::string(bundlePath()) + "/Contents/Resources/moduleinfo.json";
    std::ifstream stream(std::filesystem::path(std::u8string(path.begin(), path.end())),
                         std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class ModuleInfoTest : public BundleTest {};

TEST_F(ModuleInfoTest, IsWhatTheBuiltFactoryDescribes)
{
    const std::string file = moduleInfoFile();
    ASSERT_FALSE(file.empty()) << "no moduleinfo.json in the bundle";
    EXPECT_EQ(file, TarrowHost::moduleInfoJson(*module->factory(), "Tarrow", TARROW_VERSION));
}

TEST_F(ModuleInfoTest, ListsTheClassAndTheFactoryAsHostsReadThem)
{
    const std::string file = moduleInfoFile();
    // The class id in the SDK's 32-digit form of the registry string
    // {fa5a8bc5-d972-4096-a815-c8273ad1b948}.
    const char* expectedLines[] = {
        "\"Name\": \"Tarrow\",",
        "\"Vendor\": \"Brightmoss Labs\",",
        "\"Unicode\": true,",
        "\"CID\": \"FA5A8BC5D9724096A815C8273AD1B948\",",
        "\"Category\": \"Audio Module Class\",",
        "\"Name\": \"Tarrowind\",",
        "\"Version\": \"" TARROW_VERSION "\",",
        "\"SDKVersion\": \"VST 3.7.0\",",
        "\"Sub Categories\": [\"FX\", \"Guitar\"],",
        "\"Class Flags\": 0,",
        "\"Cardinality\": 2147483647,",
    };
    for (const char* line : expectedLines) {
        EXPECT_NE(file.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace TarrowTest
