// The toolkit's PNG reader must give exactly the pixels cairo's own reader
// gives (premultiplied native ARGB), for every colour type, bit depth,
// transparency chunk and interlacing a picture file may use.
#include "lib/platform/cairo/CairoPng.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

// One way of writing the test picture: PNG colour type, bits per sample, Adam7 interlacing or not,
// and whether a gAMA chunk is written.
struct Flavour {
    const char* name;
    int colourType;
    int depth;
    bool interlaced;
    bool transparentEntry;  // a tRNS chunk: palette alphas or one keyed colour
    bool gammaChunk;
};

// libpng write callback that appends each block to the vector registered as the io pointer, so the
// whole file ends up in memory.
void appendBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Writing to memory leaves nothing to flush.
void noFlush(png_structp) {}

// Samples per pixel for each colour type; a palette pixel is one index.
int channelsOf(int colourType)
{
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;  // palette index
    }
}

// A 13 × 7 picture whose samples sweep the whole range of every channel,
// so rounding and channel order both show.
std::vector<uint8_t> writeFlavour(const Flavour& flavour)
{
    constexpr png_uint_32 kWidth = 13, kHeight = 7;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The writer is then freed and an empty vector
    // returned, which the test rejects.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, kWidth, kHeight, flavour.depth, flavour.colourType,
                 flavour.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The number of sample values at this depth, from 2 at 1 bit up to 65536 at 16 bits; both the
    // palette size and the sample sweep use it.
    const int levels = 1 << flavour.depth;
    if (flavour.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<size_t>(levels));
        std::vector<png_byte> alphas(static_cast<size_t>(levels));
        // One palette entry per index, so every index the sweep writes exists; the products wrap
        // into 0..255 when cast to png_byte.
        for (int i = 0; i < levels; ++i) {
            palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i * 37),
                                               static_cast<png_byte>(255 - i * 11),
                                               static_cast<png_byte>(i * 101)};
            alphas[static_cast<size_t>(i)] = static_cast<png_byte>(i * 53);
        }
        png_set_PLTE(png, info, palette.data(), levels);
        if (flavour.transparentEntry) png_set_tRNS(png, info, alphas.data(), levels, nullptr);
    } else if (flavour.transparentEntry) {
        // The keyed colour is grey value 1, or RGB (0, 1, 0) at 8 bits and (0, 257, 0) at 16 bits.
        png_color_16 key{};
        key.gray = 1;
        key.red = 0;
        key.green = static_cast<png_uint_16>(flavour.depth == 16 ? 257 : 1);
        key.blue = 0;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (flavour.gammaChunk) png_set_gAMA(png, info, 1.0 / 1.8);
    png_write_info(png, info);

    const int channels = channelsOf(flavour.colourType);
    // Bits per row rounded up to whole bytes: at 1-bit grey, 13 × 1 = 13 bits become 2 bytes.
    const size_t rowBytes = (kWidth * static_cast<size_t>(channels * flavour.depth) + 7) / 8;
    std::vector<std::vector<png_byte>> rows(kHeight, std::vector<png_byte>(rowBytes));
    for (png_uint_32 y = 0; y < kHeight; ++y) {
        for (png_uint_32 x = 0; x < kWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Channel c at (x, y) gets (29x + 71y + 113c) mod levels. At 1 bit, x = 1, y = 0,
                // c = 0 gives 29 mod 2 = 1.
                const auto sample =
                    static_cast<unsigned>((x * 29 + y * 71 + static_cast<unsigned>(c) * 113) %
                                          static_cast<unsigned>(levels));
                const size_t bit = (x * static_cast<size_t>(channels) + static_cast<size_t>(c)) *
                                   static_cast<size_t>(flavour.depth);
                auto& row = rows[y];
                // 16-bit samples are stored high byte first, the byte order PNG uses.
                if (flavour.depth == 16) {
                    row[bit / 8] = static_cast<png_byte>(sample >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(sample & 0xff);
                } else if (flavour.depth == 8) {
                    row[bit / 8] = static_cast<png_byte>(sample);
                } else {
                    // Sub-byte samples are packed from the high bit down: at 2 bits, offset 2
                    // gives a shift of 6 − 2 = 4. The rows start zeroed, so OR-ing each sample in
                    // leaves its neighbours intact.
                    const auto shift = static_cast<unsigned>(8 - flavour.depth) - bit % 8;
                    row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (sample << shift));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Cursor {
    const uint8_t* data;
    size_t remaining;
};

// cairo read callback over the in-memory file. A request for more bytes than are left fails with a
// read error instead of reading past the end.
cairo_status_t readCursor(void* closure, unsigned char* out, unsigned int length)
{
    auto* cursor = static_cast<Cursor*>(closure);
    if (length > cursor->remaining) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor->data, length);
    cursor->data += length;
    cursor->remaining -= length;
    return CAIRO_STATUS_SUCCESS;
}

// What cairo's reader makes of the file, drawn onto ARGB32 (RGB files load
// as RGB24, whose unused byte is not an alpha).
std::vector<uint32_t> cairoPixels(const std::vector<uint8_t>& file)
{
    Cursor cursor{file.data(), file.size()};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readCursor, &cursor);
    const int width = cairo_image_surface_get_width(decoded);
    const int height = cairo_image_surface_get_height(decoded);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, decoded, 0, 0);
    // Painting onto a fresh ARGB32 surface with the SOURCE operator copies the decoded pixels
    // instead of blending them, so every decoded surface ends up in one format for comparison.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushing finishes cairo's drawing before the raw data is read.
    cairo_surface_flush(argb);
    std::vector<uint32_t> pixels;
    const int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    // Rows are copied one at a time because the stride can be wider than width × 4 bytes.
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        pixels.insert(pixels.end(), row, row + width);
    }
    cairo_surface_destroy(argb);
    cairo_surface_destroy(decoded);
    return pixels;
}

}  // namespace

TEST(PngDecode, GivesCairosPixelsForEveryFlavour)
{
    const Flavour flavours[] = {
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false, false},
        {"grey 4-bit keyed", PNG_COLOR_TYPE_GRAY, 4, false, true, false},
        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, false, false},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, false, false},
        {"grey + alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
        {"palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2, false, false, false},
        {"palette 8-bit with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true, false},
        {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, false, false, false},
        {"RGB 8-bit keyed", PNG_COLOR_TYPE_RGB, 8, false, true, false},
        {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false, false},
        {"RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, false},
        {"RGBA 8-bit interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, false},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, false},
        {"RGBA 8-bit with gamma", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true},
    };
    // The trace names the flavour in any failure, and an ASSERT that fails inside the loop ends
    // the whole test at that flavour.
    for (const auto& flavour : flavours) {
        SCOPED_TRACE(flavour.name);
        const auto file = writeFlavour(flavour);
        ASSERT_FALSE(file.empty());
        PixelBuffer pixels;
        ASSERT_TRUE(decodePng(file.data(), file.size(), pixels));
        EXPECT_EQ(pixels.width, 13);
        EXPECT_EQ(pixels.height, 7);
        // The decoded size must be the 13 × 7 that was written, and every pixel must equal what
        // cairo's reader gives for the same bytes.
        EXPECT_EQ(pixels.pixels, cairoPixels(file));
    }
}
