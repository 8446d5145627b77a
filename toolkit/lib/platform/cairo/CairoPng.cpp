/*
 * Encodes PixelBuffers to PNG, either into a byte vector or into a file, through cairo. Each
 * encoder copies the pixels into a new cairo image surface with cairo's own row stride, has cairo
 * write it out, and destroys the surface. Empty buffers and any cairo failure give false.
 */
#include "CairoPng.h"

#include <cairo.h>

#include <cstring>

namespace VSTGUI {

namespace {

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length)
{
    // The closure is the caller's output vector; cairo hands over the PNG in chunks, and each is
    // appended in order.
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A surface over a copy of the pixels (cairo needs its own stride).
cairo_surface_t* surfaceFromPixels(const PixelBuffer& pixels)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
    // A failed surface is still returned so the caller can check its status and destroy it.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_flush(surface);
    auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    auto rowBytes = static_cast<size_t>(pixels.width) * 4;
    unsigned char* target = cairo_image_surface_get_data(surface);
    const auto* source = reinterpret_cast<const unsigned char*>(pixels.pixels.data());
    for (size_t row = 0; row < static_cast<size_t>(pixels.height); ++row)
        std::memcpy(target + row * stride, source + row * rowBytes, rowBytes);
    // The pixels were written through a raw pointer, so cairo must be told the data changed before
    // it reads the surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

bool encodePng(const PixelBuffer& pixels, std::vector<uint8_t>& png)
{
    // The vector is emptied first, so the encoded bytes are not appended to anything it held
    // before.
    png.clear();
    if (pixels.empty()) return false;
    cairo_surface_t* surface = surfaceFromPixels(pixels);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
              cairo_surface_write_to_png_stream(surface, writeChunk, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool encodePngFile(const PixelBuffer& pixels, const std::string& path)
{
    if (pixels.empty()) return false;
    cairo_surface_t* surface = surfaceFromPixels(pixels);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
              cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace VSTGUI
