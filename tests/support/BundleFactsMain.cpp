// Writes what a kernel's registration says a bundle of it must answer, read
// from the kernel itself rather than from the bundle:
//   bundle-facts OUTPUT
// One "key=value" line each: name, vendor, classId (registry form),
// subCategories, parameterCount (the kernel's own, without the shell's
// Bypass and program change), appendedCount (how many of them, the last in
// its order, were added after the first release and are saved after the
// bypass), sideChain and editor (0 or 1). The generic
// bundle tests compare a loaded bundle with this file. Exit code 0 on
// success, 1 when the file cannot be written, 2 for usage errors.

#include "PluginBase.h"
#include "PluginRegistration.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace {
uint32_t appendedCount(const PluginBase& kernel)
{
    uint32_t count = 0;
    for (uint32_t position = 0; position < kernel.parameterCount(); ++position)
        count += kernel.parameterAt(position)->appended() ? 1u : 0u;
    return count;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const PluginRegistration& registration = pluginRegistration();
    const std::unique_ptr<PluginBase> kernel = registration.createKernel();
    std::ofstream out(argv[1]);
    out << "name=" << registration.pluginName << '\n'
        << "vendor=" << registration.vendorName << '\n'
        << "classId=" << registration.classIdText << '\n'
        << "subCategories=" << registration.subCategories << '\n'
        << "parameterCount=" << kernel->parameterCount() << '\n'
        << "appendedCount=" << appendedCount(*kernel) << '\n'
        << "sideChain=" << (kernel->getDescription().sideChain ? 1 : 0) << '\n'
        << "editor=" << (registration.uiDescriptionName != nullptr ? 1 : 0) << '\n';
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
