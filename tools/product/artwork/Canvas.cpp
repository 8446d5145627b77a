/*
 * Holds the shared drawing helpers: colour arithmetic, an owned cairo surface with its own PNG
 * encoder, a float straight-alpha Layer, hash noise, rounded-rectangle geometry and pango text
 * paths. Painters shade a Layer pixel by pixel with `blend`, then `drawOnto` premultiplies it into
 * a temporary cairo surface and paints it onto a Canvas. They also draw on the Canvas context
 * directly. `encodePng` reads the surface back, undoes the premultiplication, picks a filter for
 * each row, deflates the rows with zlib and wraps the result in PNG chunks.
 */
#include "Canvas.h"

#include <pango/pangocairo.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace artwork {

Rgba mix(const Rgba& from, const Rgba& to, double t)
{
    // Linear interpolation of all four channels with no clamping: t = 0 gives `from`, t = 1 gives
    // `to`, and t = 0.5 between r 0 and r 1 gives 0.5.
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Rgba scaled(const Rgba& colour, double factor)
{
    // Each channel is clamped after scaling, so r 0.8 with factor 1.5 becomes 1, not 1.2.
    return {clamp01(colour.r * factor), clamp01(colour.g * factor), clamp01(colour.b * factor),
            colour.a};
}

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

double smoothstep(double edge0, double edge1, double value)
{
    // Hermite easing of the clamped position: for edges 0 and 1, a value of 0.25 gives 0.0625 *
    // 2.5 = 0.15625, and values outside the edges give 0 or 1.
    const double t = clamp01((value - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// The context is created on the surface just made, so the member order (surface before context)
// matters for initialisation.
Canvas::Canvas(int width, int height)
    : pixelWidth(width),
      pixelHeight(height),
      imageSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      context(cairo_create(imageSurface))
{
}

Canvas::~Canvas()
{
    // The context refers to the surface, so it is destroyed first.
    cairo_destroy(context);
    cairo_surface_destroy(imageSurface);
}

namespace {

// Big-endian, as PNG stores every multi-byte integer.
void appendWord(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
}

// A chunk is length, type, data, CRC. The length counts only the data, and the CRC covers type and
// data, so the CRC starts at `typeStart`.
void appendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& data)
{
    appendWord(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, nullptr, 0), out.data() + typeStart,
                            static_cast<uInt>(out.size() - typeStart));
    appendWord(out, static_cast<std::uint32_t>(crc));
}

// One PNG filter (0 none .. 4 Paeth) applied to a row of 4-byte pixels.
std::uint8_t filtered(int filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t i)
{
    // Pixels are 4 bytes, so i - 4 is the same channel of the pixel to the left. Bytes left of the
    // row, or above the first row (`above` null), count as 0.
    const int left = i >= 4 ? row[i - 4] : 0;
    const int up = above ? above[i] : 0;
    const int upLeft = (above && i >= 4) ? above[i - 4] : 0;
    int predictor = 0;
    switch (filter) {
        case 1:
            predictor = left;
            break;
        case 2:
            predictor = up;
            break;
        case 3:
            // Integer division floors, as PNG's average filter requires for these non-negative
            // bytes.
            predictor = (left + up) / 2;
            break;
        case 4: {
            // Paeth picks whichever neighbour is nearest the estimate; ties prefer left, then up.
            const int estimate = left + up - upLeft;
            const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up),
                      toUpLeft = std::abs(estimate - upLeft);
            predictor =
                (toLeft <= toUp && toLeft <= toUpLeft) ? left : (toUp <= toUpLeft ? up : upLeft);
            break;
        }
        default:
            break;
    }
    // The difference wraps modulo 256, so for example 3 - 5 gives 254.
    return static_cast<std::uint8_t>((row[i] - predictor) & 0xFF);
}

}  // namespace

// Always colour type 6 (8-bit RGBA), even for opaque pictures, so that every
// picture of the editor has the same pixel format. Each row takes the filter
// with the smallest sum of absolute differences, as common encoders do.
std::vector<std::uint8_t> Canvas::encodePng() const
{
    // Pending drawing must reach memory before the raw bytes are read.
    cairo_surface_flush(imageSurface);
    const unsigned char* data = cairo_image_surface_get_data(imageSurface);
    // Rows are addressed by cairo's stride, which can exceed width * 4.
    const int stride = cairo_image_surface_get_stride(imageSurface);
    const std::size_t rowBytes = static_cast<std::size_t>(pixelWidth) * 4;

    std::vector<std::uint8_t> rgba(rowBytes * static_cast<std::size_t>(pixelHeight));
    for (int y = 0; y < pixelHeight; ++y) {
        const auto* line =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < pixelWidth; ++x) {
            // Read as a native 32-bit word, ARGB32 always has alpha in the top byte and blue in
            // the lowest, whatever the byte order.
            const std::uint32_t pixel = line[x];
            const std::uint32_t alpha = pixel >> 24;
            // cairo stores premultiplied colour; PNG wants it straight.
            const auto straight = [alpha](std::uint32_t channel) {
                // Division with rounding: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
                // Fully transparent pixels become zero colour.
                return static_cast<std::uint8_t>(alpha == 0 ? 0
                                                            : (channel * 255 + alpha / 2) / alpha);
            };
            out[4 * x] = straight((pixel >> 16) & 0xFF);
            out[4 * x + 1] = straight((pixel >> 8) & 0xFF);
            out[4 * x + 2] = straight(pixel & 0xFF);
            out[4 * x + 3] = static_cast<std::uint8_t>(alpha);
        }
    }

    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(pixelHeight));
    std::vector<std::uint8_t> candidate(rowBytes);
    for (int y = 0; y < pixelHeight; ++y) {
        const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * rowBytes;
        const std::uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        int bestFilter = 0;
        // -1 means nothing is scored yet, so filter 0 is always taken first. A later filter wins
        // only on a strictly lower cost, so ties keep the lower number.
        long bestCost = -1;
        for (int filter = 0; filter <= 4; ++filter) {
            long cost = 0;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                // The filtered byte is read as signed, so 255 (that is, -1) costs 1, not 255, and
                // small differences of either sign rank as small.
                const auto value = static_cast<signed char>(filtered(filter, row, above, i));
                cost += std::abs(static_cast<int>(value));
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
            }
        }
        // Each row in the zlib stream starts with its filter byte, so the raw size is (rowBytes +
        // 1) * height.
        raw.push_back(static_cast<std::uint8_t>(bestFilter));
        for (std::size_t i = 0; i < rowBytes; ++i)
            raw.push_back(filtered(bestFilter, row, above, i));
    }

    // compressBound gives the worst-case output size. compress2 writes a zlib stream at the
    // highest level, which is the form IDAT expects, and shrinks `packedSize` to the bytes
    // actually used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);

    // The fixed eight-byte PNG signature.
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    appendWord(header, static_cast<std::uint32_t>(pixelWidth));
    appendWord(header, static_cast<std::uint32_t>(pixelHeight));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    // IEND has no data, so it is 12 bytes: length, type and CRC.
    appendChunk(png, "IEND", {});
    return png;
}

// Every pixel starts fully transparent, so untouched pixels stay clear after `drawOnto`.
Layer::Layer(int width, int height)
    : layerWidth(width),
      layerHeight(height),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgba{0, 0, 0, 0})
{
}

// Straight-alpha source-over. Red with a = 0.5 over opaque black gives outAlpha = 0.5 + 1 * 0.5 =
// 1 and r = (1 * 0.5 + 0) / 1 = 0.5. Coordinates outside the layer are ignored.
void Layer::blend(int x, int y, const Rgba& colour, double alpha)
{
    if (x < 0 || y < 0 || x >= layerWidth || y >= layerHeight) return;
    const double a = clamp01(colour.a * alpha);
    // Skipping zero coverage leaves the pixel untouched. It also avoids dividing by a zero
    // outAlpha when the pixel below is transparent.
    if (a <= 0) return;
    Rgba& below = pixels[index(x, y)];
    const double outAlpha = a + below.a * (1 - a);
    const auto channel = [&](double top, double bottom) {
        return (top * a + bottom * below.a * (1 - a)) / outAlpha;
    };
    below = {channel(colour.r, below.r), channel(colour.g, below.g), channel(colour.b, below.b),
             outAlpha};
}

void Layer::drawOnto(const Canvas& canvas, double x, double y) const
{
    // A new tile surface is made and destroyed on every call.
    cairo_surface_t* tile =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layerWidth, layerHeight);
    // Flushing before direct writes and marking the surface dirty afterwards is how cairo expects
    // its image data to be changed by hand.
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    const auto toByte = [](double v) {
        return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255.0));
    };
    for (int row = 0; row < layerHeight; ++row) {
        auto* line =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int column = 0; column < layerWidth; ++column) {
            const Rgba& p = pixels[index(column, row)];
            // cairo keeps premultiplied native-endian ARGB words.
            line[column] = (toByte(p.a) << 24) | (toByte(p.r * p.a) << 16) |
                           (toByte(p.g * p.a) << 8) | toByte(p.b * p.a);
        }
    }
    cairo_surface_mark_dirty(tile);
    cairo_t* cr = canvas.cr();
    // Save and restore keep the caller's source pattern, so later drawing on the canvas is not
    // painted with this tile.
    cairo_save(cr);
    cairo_set_source_surface(cr, tile, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(tile);
}

double hashNoise(int x, int y, std::uint32_t seed)
{
    // Mixes seed, x and y into 32 bits with multiplications, a rotation and xor-shifts. The same
    // inputs always give the same value.
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The low 24 bits are mapped to 0..1 inclusive. A double holds them exactly.
    return static_cast<double>(h & 0xFFFFFFu) / static_cast<double>(0xFFFFFFu);
}

double valueNoise(double x, double y, std::uint32_t seed)
{
    // floor, not truncation, puts negative coordinates in the correct cell: x = -0.3 gives cell -1
    // and fraction 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    // Easing the fractions gives a zero slope at lattice points, so cell edges do not show as
    // creases.
    const double tx = smoothstep(0, 1, x - fx);
    const double ty = smoothstep(0, 1, y - fy);
    const double top = hashNoise(ix, iy, seed) * (1 - tx) + hashNoise(ix + 1, iy, seed) * tx;
    const double bottom =
        hashNoise(ix, iy + 1, seed) * (1 - tx) + hashNoise(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

double fractalNoise(double x, double y, std::uint32_t seed, int octaves)
{
    double sum = 0, weight = 1, total = 0, frequency = 1;
    for (int octave = 0; octave < octaves; ++octave) {
        // Each octave doubles the frequency, halves the weight and uses the next seed. Dividing by
        // the total weight keeps the result in 0..1; three octaves have a total of 1.75.
        sum += valueNoise(x * frequency, y * frequency, seed + static_cast<std::uint32_t>(octave)) *
               weight;
        total += weight;
        weight *= 0.5;
        frequency *= 2.0;
    }
    return sum / total;
}

double roundedRectDistance(double px, double py, double left, double top, double right,
                           double bottom, double radius)
{
    // Shrinks the half-sizes by the radius, measures the distance to that inner box, then
    // subtracts the radius. For the box 0..10 by 0..10 with radius 2 at (5, 5): hx = hy = 3, qx =
    // qy = -3, and 0 + (-3) - 2 = -5, the distance to the nearest edge.
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const double qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

void roundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // cairo's y axis points down, so increasing angles run clockwise. The corners go from top
    // right to top left. The new sub-path avoids a line joining any current point to the first
    // arc.
    constexpr double quarter = M_PI / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -quarter, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, quarter);
    cairo_arc(cr, x + radius, y + height - radius, radius, quarter, 2 * quarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void setSource(cairo_t* cr, const Rgba& colour)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
}

namespace {

// A layout with fixed font options, so that the outlines do not depend on the
// desktop's hinting settings.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style)
{
    // The caller owns the returned layout and must unref it.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // Font options set after the layout exists only apply once the layout is told its context
    // changed.
    pango_layout_context_changed(layout);

    PangoFontDescription* font = pango_font_description_from_string(style.font.c_str());
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (style.letterSpacing != 0) {
        PangoAttrList* attributes = pango_attr_list_new();
        // Pango measures spacing in PANGO_SCALE units per pixel, so 1.5 px becomes 1.5 * 1024 =
        // 1536.
        pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(
                                               std::lround(style.letterSpacing * PANGO_SCALE))));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    // Length -1 makes pango read up to the terminating NUL.
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

}  // namespace

double textPath(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double top,
                Align align)
{
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Trailing letter spacing would push centred text to the left.
    const double width = logical.width - style.letterSpacing;
    double left = x;
    if (align == Align::centre) left = x - width / 2;
    if (align == Align::right) left = x - width;
    // Subtracting logical.x puts the text's logical left edge at `left`. Subtracting ink.y puts
    // the top of the visible glyphs at `top`, not the line box.
    cairo_move_to(cr, left - logical.x, top - ink.y);
    pango_cairo_layout_path(cr, layout);
    g_object_unref(layout);
    return width;
}

void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double& width,
                 double& height)
{
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    width = logical.width - style.letterSpacing;
    // Width is logical width minus the trailing spacing, the same as in `textPath`; height covers
    // only visible ink.
    height = ink.height;
    g_object_unref(layout);
}

}  // namespace artwork
