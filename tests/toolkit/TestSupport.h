#pragma once

// Small helpers shared by the toolkit tests: bitmaps made of solid frames,
// pixel reading, and synthetic mouse and key events.

#include "lib/Base64.h"
#include "lib/CBitmap.h"
#include "lib/CFrame.h"
#include "lib/platform/PngCodec.h"

#include <cstdint>
#include <vector>

namespace toolkit_test {

using namespace VSTGUI;

// 0xAARRGGBB (opaque colours only, so premultiplication does not matter).
inline uint32_t argb(const CColor& c)
{
    return (uint32_t{c.alpha} << 24) | (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) |
           uint32_t{c.blue};
}

// A bitmap of `colors.size()` frames of width x frameHeight, stacked
// vertically, each filled with its colour.
inline PixelBuffer framesImage(int32_t width, int32_t frameHeight,
                               const std::vector<CColor>& colors)
{
    PixelBuffer pixels;
    pixels.width = width;
    pixels.height = frameHeight * static_cast<int32_t>(colors.size());
    for (const CColor& color : colors)
        pixels.pixels.insert(pixels.pixels.end(),
                             static_cast<size_t>(width) * static_cast<size_t>(frameHeight),
                             argb(color));
    return pixels;
}

inline std::vector<uint8_t> framesPng(int32_t width, int32_t frameHeight,
                                      const std::vector<CColor>& colors)
{
    std::vector<uint8_t> png;
    encodePng(framesImage(width, frameHeight, colors), png);
    return png;
}

inline SharedPointer<CBitmap> framesBitmap(int32_t width, int32_t frameHeight,
                                           const std::vector<CColor>& colors)
{
    auto png = framesPng(width, frameHeight, colors);
    return CBitmap::fromPngData(png.data(), png.size());
}

inline uint32_t pixelAt(const PixelBuffer& image, CCoord x, CCoord y)
{
    return image.at(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Count of pixels in `area` that are at least `threshold` darker than white
// in every channel (text on a light background).
inline int darkPixels(const PixelBuffer& image, const CRect& area, int threshold = 128)
{
    int count = 0;
    for (auto y = static_cast<int32_t>(area.top); y < static_cast<int32_t>(area.bottom); ++y)
        for (auto x = static_cast<int32_t>(area.left); x < static_cast<int32_t>(area.right); ++x) {
            uint32_t p = image.at(x, y);
            int r = static_cast<int>((p >> 16) & 0xff), g = static_cast<int>((p >> 8) & 0xff),
                b = static_cast<int>(p & 0xff);
            if (r < 255 - threshold && g < 255 - threshold && b < 255 - threshold) ++count;
        }
    return count;
}

struct Mouse {
    CFrame* frame;
    CMouseEventResult down(CCoord x, CCoord y, int32_t buttons = kLButton)
    {
        CPoint p(x, y);
        return frame->onMouseDown(p, buttons);
    }
    CMouseEventResult move(CCoord x, CCoord y, int32_t buttons = kLButton)
    {
        CPoint p(x, y);
        return frame->onMouseMoved(p, buttons);
    }
    CMouseEventResult up(CCoord x, CCoord y, int32_t buttons = kLButton)
    {
        CPoint p(x, y);
        return frame->onMouseUp(p, buttons);
    }
    void click(CCoord x, CCoord y, int32_t buttons = kLButton)
    {
        down(x, y, buttons);
        up(x, y, buttons);
    }
};

inline int32_t typeKey(CFrame* frame, int32_t character, uint8_t virt = 0)
{
    VstKeyCode code;
    code.character = character;
    code.virt = virt;
    return frame->onKeyDown(code);
}

inline void typeText(CFrame* frame, const char* text)
{
    for (const char* c = text; *c; ++c) typeKey(frame, *c);
}

}  // namespace toolkit_test
