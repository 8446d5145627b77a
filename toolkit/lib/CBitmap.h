#pragma once

#include "CDrawContext.h"
#include "CResourceDescription.h"
#include "VSTGUIBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VSTGUI {

// Pixels of a bitmap: premultiplied ARGB in native-endian 32-bit words, rows
// without padding. A multi-frame image stacks its frames vertically; views
// select a frame by drawing with a vertical offset.
struct PixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    uint32_t at(int32_t x, int32_t y) const
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

class CBitmap : public CBaseObject {
public:
    // Loads the PNG resource `description` names; a missing or undecodable
    // file leaves the bitmap empty (isLoaded() false, size 0 x 0).
    explicit CBitmap(const CResourceDescription& description);
    // A transparent bitmap of the given size.
    CBitmap(CCoord width, CCoord height);
    explicit CBitmap(PixelBuffer pixels);

    // Null when the data is not a PNG image.
    static SharedPointer<CBitmap> fromPngData(const void* data, size_t size);
    static SharedPointer<CBitmap> fromPngFile(const std::string& path);

    CCoord getWidth() const { return buffer.width; }
    CCoord getHeight() const { return buffer.height; }
    CPoint getSize() const { return {getWidth(), getHeight()}; }
    bool isLoaded() const { return !buffer.empty(); }
    const CResourceDescription& getResourceDescription() const { return resourceDescription; }
    const PixelBuffer& getPixels() const { return buffer; }

    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(),
              float alpha = 1.f)
    {
        context->drawBitmap(this, rect, offset, alpha);
    }

private:
    CResourceDescription resourceDescription;
    PixelBuffer buffer;
};

}  // namespace VSTGUI
