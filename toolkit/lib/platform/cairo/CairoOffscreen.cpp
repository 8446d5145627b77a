/*
 * Provides OffscreenSurface on cairo: an ARGB32 image surface that draw() paints through a
 * CairoDrawContext and snapshot() copies out row by row into a tightly packed PixelBuffer.
 * create() clamps both sides to at least one pixel and returns null when cairo cannot make the
 * surface.
 */
#include "../headless/OffscreenSurface.h"

#include "CairoDrawContext.h"

#include <cstring>

namespace VSTGUI {

namespace {

class CairoOffscreenSurface final : public OffscreenSurface {
public:
    CairoOffscreenSurface(int32_t width, int32_t height)
        : OffscreenSurface(width, height),
          surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
    {
    }
    ~CairoOffscreenSurface() override { cairo_surface_destroy(surface); }
    CairoOffscreenSurface(const CairoOffscreenSurface&) = delete;
    CairoOffscreenSurface& operator=(const CairoOffscreenSurface&) = delete;

    bool valid() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }

    bool draw(const std::function<void(CDrawContext&)>& paint) override
    {
        {
            // The context lives only for the paint call, so its cairo context is destroyed before
            // the surface is flushed.
            CairoDrawContext context(surface, CRect(0, 0, width(), height()));
            paint(context);
        }
        cairo_surface_flush(surface);
        return true;
    }

    PixelBuffer snapshot() const override
    {
        PixelBuffer pixels;
        cairo_surface_flush(surface);
        pixels.width = width();
        pixels.height = height();
        // cairo may pad rows, so each row copies width·4 bytes and skips the padding: a
        // 3-pixel-wide image copies 12 bytes per row however wide the stride is.
        auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
        auto rowBytes = static_cast<size_t>(pixels.width) * 4;
        pixels.pixels.resize(static_cast<size_t>(pixels.width) *
                             static_cast<size_t>(pixels.height));
        const unsigned char* source = cairo_image_surface_get_data(surface);
        auto* target = reinterpret_cast<unsigned char*>(pixels.pixels.data());
        for (size_t row = 0; row < static_cast<size_t>(pixels.height); ++row)
            std::memcpy(target + row * rowBytes, source + row * stride, rowBytes);
        return pixels;
    }

private:
    cairo_surface_t* surface;
};

}  // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::create(int32_t width, int32_t height)
{
    // A zero or negative width or height becomes 1, so the surface always has at least one pixel.
    auto surface = std::make_unique<CairoOffscreenSurface>(std::max(width, 1), std::max(height, 1));
    if (!surface->valid()) return nullptr;
    return surface;
}

}  // namespace VSTGUI
