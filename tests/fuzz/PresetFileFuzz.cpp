// Arbitrary bytes as a .vstpreset file, read by tarrow-render's preset
// reader and, when it accepts them, loaded into the real bundle.

#include "PluginRenderer.h"
#include "PresetFileReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

PluginRenderer* renderer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string error;
    renderer = PluginRenderer::open(TARROW_BUNDLE_PATH, error).release();
    if (renderer == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto contents = parsePresetFile(data, size, error);
    if (!contents && error.empty()) std::abort();  // every refusal says why
    const std::vector<uint8_t> bytes(data, data + size);
    if (!renderer->loadPresetBytes(bytes, error) && error.empty()) std::abort();
    return 0;
}
