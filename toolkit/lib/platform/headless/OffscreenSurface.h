#pragma once

#include "../../CBitmap.h"

#include <functional>
#include <memory>

namespace VSTGUI {

class CDrawContext;

// A transparent image in memory that the platform's draw context paints on
// (a cairo image surface on Linux, a Direct2D target over a WIC bitmap on
// Windows). The headless frame and the render-to-image helpers draw through
// it without a window.
class OffscreenSurface {
public:
    // Null when the platform cannot make one (sides are at least 1 pixel).
    static std::unique_ptr<OffscreenSurface> create(int32_t width, int32_t height);
    virtual ~OffscreenSurface() = default;

    int32_t width() const { return surfaceWidth; }
    int32_t height() const { return surfaceHeight; }
    // Calls `paint` with a context over the whole surface; what it draws is
    // in the pixels once draw returns. False when drawing failed (the
    // device was lost, say): what was drawn then is undefined.
    virtual bool draw(const std::function<void(CDrawContext&)>& paint) = 0;
    // The pixels: premultiplied ARGB words, as CBitmap holds them.
    virtual PixelBuffer snapshot() const = 0;

protected:
    OffscreenSurface(int32_t width, int32_t height) : surfaceWidth(width), surfaceHeight(height) {}

private:
    int32_t surfaceWidth;
    int32_t surfaceHeight;
};

}  // namespace VSTGUI
