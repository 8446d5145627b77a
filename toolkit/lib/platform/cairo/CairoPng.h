#pragma once

#include "../../CBitmap.h"

#include <cstddef>
#include <string>

namespace VSTGUI {

// PNG reading and writing through cairo. Both report failure instead of
// throwing; a failed decode leaves `pixels` empty.
bool decodePng(const void* data, size_t size, PixelBuffer& pixels);
bool encodePngFile(const PixelBuffer& pixels, const std::string& path);
bool encodePng(const PixelBuffer& pixels, std::vector<uint8_t>& png);

}  // namespace VSTGUI
