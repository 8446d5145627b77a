// Writes a bundle's moduleinfo.json from the factory of its loaded module:
//   tarrow-moduleinfo BUNDLE VERSION OUTPUT
// The module's name is the bundle's name without ".vst3". Exit code 0 on
// success, 1 when the bundle cannot be loaded or the file written, 2 for
// usage errors.

#include "ModuleInfo.h"
#include "PluginModule.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string moduleName(std::string bundle)
{
    while (!bundle.empty() && (bundle.back() == '/' || bundle.back() == '\\')) bundle.pop_back();
    const size_t separator = bundle.find_last_of("/\\");
    std::string name = separator == std::string::npos ? bundle : bundle.substr(separator + 1);
    const size_t extension = name.rfind(".vst3");
    return extension == std::string::npos ? name : name.substr(0, extension);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tarrow-moduleinfo BUNDLE VERSION OUTPUT\n");
        return 2;
    }
    const std::string bundle = argv[1];
    std::string error;
    auto module = TarrowHost::PluginModule::load(bundle, error);
    if (!module) {
        std::fprintf(stderr, "tarrow-moduleinfo: %s: %s\n", bundle.c_str(), error.c_str());
        return 1;
    }
    const std::string json =
        TarrowHost::moduleInfoJson(*module->factory(), moduleName(bundle), argv[2]);
    module.reset();
    std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
    file << json;
    if (!file.flush()) {
        std::fprintf(stderr, "tarrow-moduleinfo: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
