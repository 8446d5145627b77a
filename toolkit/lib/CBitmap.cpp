/*
 * Creates bitmaps from a named PNG resource, raw PNG bytes, a PNG file or a bare size, all keeping
 * their pixels in one PixelBuffer. PNG input goes through decodePng, and a failed read or decode
 * yields an empty bitmap or a null pointer.
 */
#include "CBitmap.h"

#include "Resources.h"
#include "platform/PngCodec.h"

#include <cmath>

namespace VSTGUI {

CBitmap::CBitmap(const CResourceDescription& description) : resourceDescription(description)
{
    if (auto path = findResourcePath(description.getName())) {
        if (auto content = readWholeFile(*path))
            decodePng(content->data(), content->size(), buffer);
    }
}

CBitmap::CBitmap(CCoord width, CCoord height)
{
    // Fractional sizes round up and negatives become 0, so 10.2 × 3 gives 11 × 3 = 33 zeroed,
    // fully transparent pixels.
    buffer.width = static_cast<int32_t>(std::max(0., std::ceil(width)));
    buffer.height = static_cast<int32_t>(std::max(0., std::ceil(height)));
    buffer.pixels.assign(static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height),
                         0u);
}

CBitmap::CBitmap(PixelBuffer pixels) : buffer(std::move(pixels)) {}

SharedPointer<CBitmap> CBitmap::fromPngData(const void* data, size_t size)
{
    PixelBuffer pixels;
    if (!decodePng(data, size, pixels)) return nullptr;
    return makeOwned<CBitmap>(std::move(pixels));
}

SharedPointer<CBitmap> CBitmap::fromPngFile(const std::string& path)
{
    auto content = readWholeFile(path);
    if (!content) return nullptr;
    return fromPngData(content->data(), content->size());
}

}  // namespace VSTGUI
