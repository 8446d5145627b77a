// The platform's PNG reader (libpng on Linux, WIC on Windows) against what
// the file says: every colour type, bit depth, transparency chunk and
// interlacing a picture may use decodes to the same premultiplied words on
// every platform, and damaged files are refused whole.
#include "PngWriter.h"

#include "lib/platform/PngCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace VSTGUI;
using namespace toolkit_test;

namespace {

// Odd sizes, so rows of 1-, 2- and 4-bit samples end part-way through a byte (13 one-bit samples
// fill one byte and five bits of the next) and the Adam7 passes get uneven pixel counts.
constexpr uint32_t kWidth = 13, kHeight = 7;

// One way of writing the test picture; imageOf turns it into a PngImage, and expectedWords reads
// it again to predict the decoded words.
struct Flavour {
    const char* name;
    PngColourType colourType;
    int depth;
    bool interlaced;
    bool transparency;  // palette alphas, or the colour of pixel (0, 0) keyed out
    // Adds a gAMA chunk; expectedWords ignores it, so the decoder has to leave the samples as
    // stored.
    bool gammaChunk;
};

// Samples sweep the whole range of every channel, so that rounding and
// channel order both show. 16-bit samples repeat their high byte (v × 257),
// for which dropping the low byte and rounding agree.
uint32_t sampleAt(const Flavour& f, uint32_t x, uint32_t y, uint32_t c)
{
    // Example: pixel (1, 0), channel 0 gives base 29; at depth 4 that is 29 % 16 = 13, at depth 16
    // it is 29 × 257 = 7453.
    uint32_t base = x * 29 + y * 71 + c * 113;
    if (f.depth == 16) return (base % 256) * 257;
    return base % (1u << f.depth);
}

PngImage imageOf(const Flavour& f)
{
    PngImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.colourType = f.colourType;
    image.depth = f.depth;
    image.interlaced = f.interlaced;
    image.gammaChunk = f.gammaChunk;
    // Samples are stored interleaved, pixel by pixel, in the layout PngImage documents.
    const auto channels = static_cast<uint32_t>(pngChannels(f.colourType));
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            for (uint32_t c = 0; c < channels; ++c) image.samples.push_back(sampleAt(f, x, y, c));
    if (f.colourType == kPngPalette) {
        // A full palette of 2^depth entries, so every sample value indexes a real entry; the
        // products wrap modulo 256 through the casts.
        for (uint32_t i = 0; i < (1u << f.depth); ++i) {
            image.palette.push_back({static_cast<uint8_t>(i * 37),
                                     static_cast<uint8_t>(255 - i * 11),
                                     static_cast<uint8_t>(i * 101)});
            // Alpha i × 53 also wraps (entry 5 gets 265 − 256 = 9), which spreads partial alphas
            // over the palette, with 0 for entry 0.
            if (f.transparency) image.transparency.push_back(static_cast<uint8_t>(i * 53));
        }
    } else if (f.transparency) {
        // For grey and RGB the tRNS body holds one big-endian 16-bit value per channel, the
        // samples of pixel (0, 0), so every pixel equal to it becomes fully transparent.
        for (uint32_t c = 0; c < channels; ++c) {
            image.transparency.push_back(static_cast<uint8_t>(sampleAt(f, 0, 0, c) >> 8));
            image.transparency.push_back(static_cast<uint8_t>(sampleAt(f, 0, 0, c)));
        }
    }
    return image;
}

// Widens a sample to 8 bits. 16-bit keeps its high byte and smaller depths scale to 255: a 4-bit
// 13 gives 13 × 255 / 15 = 221, and a 2-bit 2 gives 170.
uint32_t to8(uint32_t sample, int depth)
{
    if (depth == 16) return sample >> 8;
    if (depth == 8) return sample;
    return sample * 255 / ((1u << depth) - 1);
}

// Rounded a × c / 255 (cairo's premultiplication).
uint32_t premultiplied(uint32_t alpha, uint32_t colour)
{
    // Worked: alpha 128 and colour 255 give temp 32768, then (32768 + 128) >> 8 = 128.
    uint32_t temp = alpha * colour + 0x80;
    return (temp + (temp >> 8)) >> 8;
}

// Predicts the decoder's 0xAARRGGBB premultiplied words in row order, straight from the samples
// and chunks and ignoring interlacing, so interlaced files must decode to the same words as plain
// ones.
std::vector<uint32_t> expectedWords(const Flavour& f, const PngImage& image)
{
    std::vector<uint32_t> words;
    const auto channels = static_cast<uint32_t>(pngChannels(f.colourType));
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint32_t* s = &image.samples[(y * kWidth + x) * channels];
            uint32_t r = 0, g = 0, b = 0, a = 255;
            switch (f.colourType) {
                case kPngPalette: {
                    const auto& entry = image.palette[s[0]];
                    r = entry[0], g = entry[1], b = entry[2];
                    // Indices past the end of the tRNS list stay opaque; imageOf fills the list
                    // for every index when transparency is on.
                    if (s[0] < image.transparency.size()) a = image.transparency[s[0]];
                    break;
                }
                case kPngGrey:
                case kPngGreyAlpha:
                    r = g = b = to8(s[0], f.depth);
                    if (f.colourType == kPngGreyAlpha) a = to8(s[1], f.depth);
                    break;
                case kPngRgb:
                case kPngRgbAlpha:
                    r = to8(s[0], f.depth), g = to8(s[1], f.depth), b = to8(s[2], f.depth);
                    if (f.colourType == kPngRgbAlpha) a = to8(s[3], f.depth);
                    break;
            }
            // Keying compares the raw samples at full depth with those of pixel (0, 0), not the
            // 8-bit values, and applies only to grey and RGB types.
            bool keyed = f.transparency && f.colourType != kPngPalette;
            for (uint32_t c = 0; keyed && c < channels; ++c) keyed = s[c] == sampleAt(f, 0, 0, c);
            if (keyed) a = 0;
            // Fully transparent pixels are expected as the all-zero word.
            words.push_back(a == 0 ? 0u
                                   : (a << 24) | (premultiplied(a, r) << 16) |
                                         (premultiplied(a, g) << 8) | premultiplied(a, b));
        }
    return words;
}

}  // namespace

TEST(PngDecode, GivesTheFilesPixelsForEveryFlavour)
{
    // Covers each colour type with sub-byte, 8- and 16-bit depths, keyed and palette transparency,
    // two interlaced files and one with gAMA.
    const Flavour flavours[] = {
        {"grey 1-bit", kPngGrey, 1, false, false, false},
        {"grey 2-bit", kPngGrey, 2, false, false, false},
        {"grey 4-bit keyed", kPngGrey, 4, false, true, false},
        {"grey 8-bit", kPngGrey, 8, false, false, false},
        {"grey 16-bit", kPngGrey, 16, false, false, false},
        {"grey + alpha 8-bit", kPngGreyAlpha, 8, false, false, false},
        {"grey + alpha 16-bit", kPngGreyAlpha, 16, false, false, false},
        {"palette 1-bit", kPngPalette, 1, false, false, false},
        {"palette 4-bit with alphas", kPngPalette, 4, false, true, false},
        {"palette 8-bit with alphas", kPngPalette, 8, false, true, false},
        {"RGB 8-bit", kPngRgb, 8, false, false, false},
        {"RGB 8-bit keyed", kPngRgb, 8, false, true, false},
        {"RGB 16-bit", kPngRgb, 16, false, false, false},
        {"RGBA 8-bit", kPngRgbAlpha, 8, false, false, false},
        {"RGBA 8-bit interlaced", kPngRgbAlpha, 8, true, false, false},
        {"palette 2-bit interlaced", kPngPalette, 2, true, false, false},
        {"RGBA 16-bit", kPngRgbAlpha, 16, false, false, false},
        {"RGBA 8-bit with gamma", kPngRgbAlpha, 8, false, false, true},
    };
    // Each flavour is written by the test's own writer and read back by the platform decoder;
    // SCOPED_TRACE names the failing flavour.
    for (const auto& flavour : flavours) {
        SCOPED_TRACE(flavour.name);
        const PngImage image = imageOf(flavour);
        const auto file = writePng(image);
        PixelBuffer pixels;
        // A failed ASSERT ends the whole test here, so later flavours are not checked.
        ASSERT_TRUE(decodePng(file.data(), file.size(), pixels));
        EXPECT_EQ(pixels.width, static_cast<int32_t>(kWidth));
        EXPECT_EQ(pixels.height, static_cast<int32_t>(kHeight));
        EXPECT_EQ(pixels.pixels, expectedWords(flavour, image));
    }
}

TEST(PngDecode, RejectsDamagedFilesWithoutKeepingHalfAPicture)
{
    // A plain RGBA file with no gAMA, PLTE or tRNS, so IDAT directly follows IHDR.
    const auto good = writePng(imageOf({"RGBA", kPngRgbAlpha, 8, false, false, false}));
    auto badCrc = good;
    // 8 signature bytes plus the 25-byte IHDR chunk end at offset 33; 8 more skip the IDAT length
    // and type, so the flip lands in its first data byte and its CRC no longer matches.
    badCrc[33 + 8] ^= 0x5a;  // inside the first chunk after the header
    auto badSignature = good;
    badSignature[1] = 'Q';
    auto truncated = good;
    truncated.resize(good.size() - 20);
    auto zeroWidth = good;
    // Bytes 16 to 19 are the IHDR width, after 8 signature bytes, 4 length bytes and 4 type bytes.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"damaged data", badCrc},
        {"bad signature", badSignature},
        {"truncated", truncated},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"zero width", zeroWidth},
        {"empty", {}},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        PixelBuffer pixels;
        // The buffer starts non-empty, so the test can see that a failed decode clears it instead
        // of leaving old or partial contents.
        pixels.width = 3;
        pixels.pixels.assign(9, 1u);
        EXPECT_FALSE(decodePng(file.data(), file.size(), pixels));
        EXPECT_TRUE(pixels.empty());
        EXPECT_EQ(pixels.width, 0);
    }
}

TEST(PngEncode, RoundTripsPremultipliedPixels)
{
    PixelBuffer pixels;
    pixels.width = 3;
    pixels.height = 2;
    // Opaque, half-transparent (premultiplied) and fully transparent words.
    pixels.pixels = {0xff102030u, 0x80402010u, 0u, 0xffffffffu, 0x40202020u, 0xff000000u};
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePng(pixels, png));
    PixelBuffer decoded;
    ASSERT_TRUE(decodePng(png.data(), png.size(), decoded));
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    // The round trip must give back the premultiplied words exactly, half-transparent ones
    // included.
    EXPECT_EQ(decoded.pixels, pixels.pixels);
    // Encoding an empty buffer fails and must also clear the output, which still holds the
    // previous PNG.
    EXPECT_FALSE(encodePng(PixelBuffer(), png));
    EXPECT_TRUE(png.empty());
}
