#pragma once

#include "../../CBitmap.h"

#include <cstddef>
#include <string>

namespace VSTGUI {

// PNG reading and writing. Both report failure instead of throwing; a failed
// decode leaves `pixels` empty. Decoding gives cairo's ARGB32 layout (native
// 32-bit words, alpha premultiplied) with cairo's own rounding, but reads
// straight into the buffer with libpng: the editor decodes megabytes of
// artwork when it opens, and cairo's reader costs three extra image copies.
bool decodePng(const void* data, size_t size, PixelBuffer& pixels);
bool encodePngFile(const PixelBuffer& pixels, const std::string& path);
bool encodePng(const PixelBuffer& pixels, std::vector<uint8_t>& png);

}  // namespace VSTGUI
