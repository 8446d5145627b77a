#include "CairoPng.h"

#include <cairo.h>

#include <cstring>

namespace VSTGUI {

namespace {

struct ReadCursor {
    const uint8_t* data;
    size_t remaining;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length)
{
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (length > cursor->remaining) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor->data, length);
    cursor->data += length;
    cursor->remaining -= length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Copies an image surface into the packed pixel layout (cairo may pad rows).
void copyFromSurface(cairo_surface_t* surface, PixelBuffer& pixels)
{
    cairo_surface_flush(surface);
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    auto rowBytes = static_cast<size_t>(pixels.width) * 4;
    pixels.pixels.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    const unsigned char* source = cairo_image_surface_get_data(surface);
    auto* target = reinterpret_cast<unsigned char*>(pixels.pixels.data());
    for (size_t row = 0; row < static_cast<size_t>(pixels.height); ++row)
        std::memcpy(target + row * rowBytes, source + row * stride, rowBytes);
}

// A surface over a copy of the pixels (cairo needs its own stride).
cairo_surface_t* surfaceFromPixels(const PixelBuffer& pixels)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_flush(surface);
    auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    auto rowBytes = static_cast<size_t>(pixels.width) * 4;
    unsigned char* target = cairo_image_surface_get_data(surface);
    const auto* source = reinterpret_cast<const unsigned char*>(pixels.pixels.data());
    for (size_t row = 0; row < static_cast<size_t>(pixels.height); ++row)
        std::memcpy(target + row * stride, source + row * rowBytes, rowBytes);
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

bool decodePng(const void* data, size_t size, PixelBuffer& pixels)
{
    pixels = PixelBuffer();
    if (data == nullptr || size < 8) return false;
    ReadCursor cursor{static_cast<const uint8_t*>(data), size};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    bool ok = cairo_surface_status(decoded) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        // Normalise every PNG flavour (grey, RGB, palette) to ARGB32.
        int width = cairo_image_surface_get_width(decoded);
        int height = cairo_image_surface_get_height(decoded);
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, decoded, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        ok = cairo_surface_status(argb) == CAIRO_STATUS_SUCCESS && width > 0 && height > 0;
        if (ok) copyFromSurface(argb, pixels);
        cairo_surface_destroy(argb);
    }
    cairo_surface_destroy(decoded);
    return ok;
}

bool encodePng(const PixelBuffer& pixels, std::vector<uint8_t>& png)
{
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
