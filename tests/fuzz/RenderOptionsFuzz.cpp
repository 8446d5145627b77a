// Arbitrary bytes as tarrow-render's command line: the arguments are the
// NUL-separated pieces. An accepted command line holds only values the
// renderer can use.

#include "RenderOptions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> pieces(1, "tarrow-render");
    pieces.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    std::vector<const char*> argv;
    for (const std::string& piece : pieces) argv.push_back(piece.c_str());
    std::string error;
    const auto options = parseRenderOptions(static_cast<int>(argv.size()), argv.data(), error);
    if (!options) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (options->blockSize < 1 || options->blockSize > 8192) std::abort();
    if (options->tailSeconds && !(*options->tailSeconds >= 0.0 && *options->tailSeconds <= 600.0))
        std::abort();
    if (options->inputPath.empty() != options->outputPath.empty()) std::abort();
    for (const auto& [name, value] : options->settings) {
        if (name.empty()) std::abort();
    }
    checkDistinctFiles(*options, error);
    return 0;
}
