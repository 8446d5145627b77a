#include "CairoPng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace VSTGUI {

namespace {

struct ReadCursor {
    const uint8_t* data;
    size_t remaining;
};

void readFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (length > cursor->remaining) png_error(png, "truncated PNG data");
    std::memcpy(out, cursor->data, length);
    cursor->data += length;
    cursor->remaining -= length;
}

// libpng's own handlers print to stderr, which inside a host is noise: the
// caller learns of a failure from the result. An error must not return, so
// it jumps back to readImage; a warning (say, a damaged ancillary chunk) is
// not a failure.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// Rounded a × c / 255, exactly as cairo premultiplies.
inline uint32_t multiplyAlpha(uint32_t alpha, uint32_t colour)
{
    uint32_t temp = alpha * colour + 0x80;
    return (temp + (temp >> 8)) >> 8;
}

// Turns rows of R, G, B, A bytes into premultiplied native ARGB words, in place.
void premultiply(uint32_t* words, size_t count)
{
    auto* bytes = reinterpret_cast<const uint8_t*>(words);
    for (size_t i = 0; i < count; ++i, bytes += 4) {
        const uint32_t alpha = bytes[3];
        uint32_t red = bytes[0], green = bytes[1], blue = bytes[2];
        if (alpha == 0) {
            words[i] = 0;
            continue;
        }
        if (alpha != 0xff) {
            red = multiplyAlpha(alpha, red);
            green = multiplyAlpha(alpha, green);
            blue = multiplyAlpha(alpha, blue);
        }
        words[i] = (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
}

// Everything that longjmp may skip lives in the caller; this function owns
// no object with a destructor.
bool readImage(png_structp png, png_infop info, PixelBuffer& pixels, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png))) return false;

    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // Keeps the pixel count and the row pointers well inside what the
    // buffer's 32-bit sides and size_t arithmetic can hold.
    constexpr png_uint_32 kMaxSide = 1u << 15;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;

    // Normalise every flavour to 8-bit R, G, B, A, as cairo's reader does.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return false;

    pixels.width = static_cast<int32_t>(width);
    pixels.height = static_cast<int32_t>(height);
    pixels.pixels.resize(static_cast<size_t>(width) * height);
    rows.resize(height);
    for (size_t y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(pixels.pixels.data() + y * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool decodePng(const void* data, size_t size, PixelBuffer& pixels)
{
    pixels = PixelBuffer();
    if (data == nullptr || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return false;

    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ReadCursor cursor{static_cast<const uint8_t*>(data), size};
    png_set_read_fn(png, &cursor, readFromMemory);

    std::vector<png_bytep> rows;
    bool ok = readImage(png, info, pixels, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        pixels = PixelBuffer();
        return false;
    }
    premultiply(pixels.pixels.data(), pixels.pixels.size());
    return true;
}

}  // namespace VSTGUI
