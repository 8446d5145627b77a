/*
 * Builds PNG files in memory from a PngImage for the decoder tests. writePng packs the samples
 * into filter-0 scanlines through scanlines, either once for a plain image or once per non-empty
 * Adam7 pass. It wraps those bytes in a zlib stream of stored blocks with an Adler-32 trailer. It
 * then emits IHDR, an optional gAMA, PLTE and tRNS, and finally IDAT and IEND, each framed and
 * checksummed by chunk. writePng checks none of its input, so the samples, palette and tRNS body
 * must already match the colour type and depth.
 */
#pragma once

// A small PNG writer for tests on every platform (libpng exists only on
// Linux): any colour type and bit depth, Adam7 interlacing, palette and
// transparency chunks; the image data goes into stored (uncompressed)
// deflate blocks, which every decoder must read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace toolkit_test {

// The values are the colour-type codes written verbatim into IHDR.
enum PngColourType : uint8_t {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgbAlpha = 6
};

struct PngImage {
    uint32_t width = 0, height = 0;
    PngColourType colourType = kPngRgbAlpha;
    // Bits per sample: 1, 2, 4, 8 or 16. scanlines packs depths below 8 several to a byte.
    int depth = 8;
    bool interlaced = false;
    // samples[(y * width + x) * channels + c], each below 2^depth
    std::vector<uint32_t> samples;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> transparency;  // tRNS chunk body, written as given
    bool gammaChunk = false;
};

// Samples per pixel for each type; a palette pixel carries one index.
inline int pngChannels(PngColourType type)
{
    switch (type) {
        case kPngGrey:
        case kPngPalette:
            return 1;
        case kPngGreyAlpha:
            return 2;
        case kPngRgb:
            return 3;
        case kPngRgbAlpha:
            return 4;
    }
    // Reached only for a value outside the enum.
    return 1;
}

namespace png_detail {

// Bitwise CRC-32 with the reflected polynomial PNG uses. The mask 0u − (crc & 1) is all ones when
// the low bit is set, which applies the polynomial without a branch. It takes and returns the
// running value uninverted, so callers XOR the result with 0xffffffff.
inline uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0xffffffffu)
{
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// Appends big-endian, as PNG stores every multi-byte number.
inline void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Frames one chunk: the length counts only the body, and the CRC covers the type and body but not
// the length.
inline void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    put32(out, static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

// Filter-type-0 scanlines of the pixels (x0 + i*dx, y0 + j*dy).
inline void scanlines(const PngImage& image, uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy,
                      std::vector<uint8_t>& raw)
{
    const auto channels = static_cast<uint32_t>(pngChannels(image.colourType));
    const auto depth = static_cast<uint32_t>(image.depth);
    for (uint32_t y = y0; y < image.height; y += dy) {
        // Filter byte 0 (none) starts every row.
        raw.push_back(0);
        uint32_t accumulator = 0, bits = 0;
        for (uint32_t x = x0; x < image.width; x += dx) {
            for (uint32_t c = 0; c < channels; ++c) {
                uint32_t sample = image.samples[(y * image.width + x) * channels + c];
                if (depth == 16) {
                    raw.push_back(static_cast<uint8_t>(sample >> 8));
                    raw.push_back(static_cast<uint8_t>(sample));
                } else {
                    // Sub-byte samples fill the byte from its high bits; at depth 2 the samples 1,
                    // 2, 3, 0 become 0b01101100.
                    accumulator = (accumulator << depth) | sample;
                    bits += depth;
                    if (bits == 8) {
                        raw.push_back(static_cast<uint8_t>(accumulator));
                        accumulator = bits = 0;
                    }
                }
            }
        }
        // A row whose bits do not fill its last byte is padded with zero low bits, and the
        // accumulator restarts at each row, since PNG rows never share a byte.
        if (bits) raw.push_back(static_cast<uint8_t>(accumulator << (8 - bits)));
    }
}

}  // namespace png_detail

inline std::vector<uint8_t> writePng(const PngImage& image)
{
    using namespace png_detail;
    std::vector<uint8_t> raw;
    // Adam7 passes as {x0, y0, dx, dy}. A pass with no pixels in a small image is skipped
    // entirely, not even a filter byte is written.
    if (image.interlaced) {
        static constexpr uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                   {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                   {0, 1, 1, 2}};
        for (const auto& p : kPasses)
            if (p[0] < image.width && p[1] < image.height)
                scanlines(image, p[0], p[1], p[2], p[3], raw);
    } else {
        scanlines(image, 0, 0, 1, 1, raw);
    }
    // zlib: header, stored deflate blocks, Adler-32.
    std::vector<uint8_t> zlib = {0x78, 0x01};
    size_t offset = 0;
    // 0x78 0x01 is a zlib header for deflate whose 16-bit value is a multiple of 31, as zlib
    // checks. The do-while writes at least one block, so an empty stream still ends with a
    // zero-length final block.
    do {
        // A stored block holds at most 65535 bytes. Its first byte has the low bit set on the last
        // block, then come the length and its ones' complement, both little-endian.
        size_t length = std::min<size_t>(raw.size() - offset, 65535);
        bool last = offset + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(length));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        zlib.push_back(static_cast<uint8_t>(~length));
        zlib.push_back(static_cast<uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes, stored big-endian after the blocks.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(zlib, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, image.width);
    put32(header, image.height);
    header.push_back(static_cast<uint8_t>(image.depth));
    header.push_back(image.colourType);
    // Compression and filter method 0, the only ones defined; the next byte is 1 for Adam7.
    header.push_back(0);
    header.push_back(0);
    header.push_back(image.interlaced ? 1 : 0);
    chunk(out, "IHDR", header);
    // The chunk order follows PNG: gAMA before PLTE, PLTE before tRNS, and all of them before
    // IDAT.
    if (image.gammaChunk) {
        std::vector<uint8_t> gamma;
        put32(gamma, 55556);  // 1 / 1.8
        chunk(out, "gAMA", gamma);
    }
    if (!image.palette.empty()) {
        std::vector<uint8_t> body;
        for (const auto& entry : image.palette) body.insert(body.end(), entry.begin(), entry.end());
        chunk(out, "PLTE", body);
    }
    if (!image.transparency.empty()) chunk(out, "tRNS", image.transparency);
    chunk(out, "IDAT", zlib);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace toolkit_test
