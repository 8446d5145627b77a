#pragma once

#include "../CBitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VSTGUI {

// PNG reading and writing, one implementation per platform (libpng and
// cairo on Linux, WIC on Windows). Both report failure instead of throwing;
// a failed decode leaves `pixels` empty. Decoded pixels are premultiplied
// ARGB in native-endian words, as PixelBuffer holds them; data that is not a
// whole, valid PNG image is rejected.
bool decodePng(const void* data, size_t size, PixelBuffer& pixels);
bool encodePngFile(const PixelBuffer& pixels, const std::string& path);
bool encodePng(const PixelBuffer& pixels, std::vector<uint8_t>& png);

}  // namespace VSTGUI
