/*
 * Gives the tests three things: file bytes from the resources folder, PNG bytes decoded through
 * cairo into straight-alpha Colour values with region means, and an XML tree built from expat
 * callbacks. decodePng feeds cairo from memory through a cursor that refuses to read past the end,
 * so bytes that are not a PNG yield an empty Pixels. parseXml keeps a stack of pointers to the
 * elements still open, and each callback works on the top of that stack, so the tree mirrors the
 * document's nesting.
 */
#include "PictureSupport.h"

#include <cairo.h>
#include <expat.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace artwork_test {

std::string resourcesFolder() { return TARROW_RESOURCES_DIR; }

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, which
// decodePng then turns into an empty Pixels.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

namespace {

struct PngReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    // The callback must fill all length bytes or report an error, so a read that would cross the
    // end fails the whole decode.
    if (reader->position + length > reader->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Pixels decodePng(const std::vector<std::uint8_t>& png)
{
    PngReader reader{&png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &reader);
    Pixels pixels;
    // Only 32-bit ARGB surfaces are read; an error surface or any other format leaves pixels at 0
    // × 0.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        pixels.width = cairo_image_surface_get_width(surface);
        pixels.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < pixels.height; ++y) {
            // Rows are stride bytes apart, which can exceed width × 4, so each row start comes
            // from the stride.
            const auto* line = reinterpret_cast<const std::uint32_t*>(
                data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < pixels.width; ++x) {
                // cairo keeps colour premultiplied by alpha, and dividing by alpha restores
                // straight colour: alpha 128/255 with channel 64 gives 64/128 = 0.5. Fully
                // transparent pixels get colour 0.
                const double a = (line[x] >> 24) / 255.0;
                const auto straight = [a](std::uint32_t channel) {
                    return a > 0 ? channel / 255.0 / a : 0.0;
                };
                pixels.colours.push_back({straight((line[x] >> 16) & 0xFF),
                                          straight((line[x] >> 8) & 0xFF), straight(line[x] & 0xFF),
                                          a});
            }
        }
    }
    // Runs on every path, including an error surface.
    cairo_surface_destroy(surface);
    return pixels;
}

Colour meanColour(const Pixels& pixels, int left, int top, int right, int bottom)
{
    Colour sum{0, 0, 0, 0};
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Colour c = pixels.at(x, y);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
        }
    }
    // A plain average with alpha averaged like the colours; the rectangle must be non-empty and
    // inside the picture, since at() checks no bounds.
    const double count = static_cast<double>((right - left) * (bottom - top));
    return {sum.r / count, sum.g / count, sum.b / count, sum.a / count};
}

namespace {

struct TreeBuilder {
    XmlElement root;
    // Only the innermost open element gains children, and its earlier children are already closed,
    // so growing its vector never moves an element a pointer here refers to.
    std::vector<XmlElement*> open;
};

void startElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* builder = static_cast<TreeBuilder*>(data);
    XmlElement element{name, {}, {}, {}};
    // expat passes attributes as a null-terminated list of name, value pairs.
    for (int i = 0; attributes[i]; i += 2) element.attributes[attributes[i]] = attributes[i + 1];
    if (builder->open.empty()) {
        builder->root = std::move(element);
        builder->open.push_back(&builder->root);
    } else {
        builder->open.back()->children.push_back(std::move(element));
        builder->open.push_back(&builder->open.back()->children.back());
    }
}

void endElement(void* data, const XML_Char*) { static_cast<TreeBuilder*>(data)->open.pop_back(); }

void characters(void* data, const XML_Char* text, int length)
{
    auto* builder = static_cast<TreeBuilder*>(data);
    // expat may split one run of text over several calls, so text is appended; character data
    // outside the root is dropped.
    if (!builder->open.empty())
        builder->open.back()->text.append(text, static_cast<std::size_t>(length));
}

}  // namespace

std::optional<XmlElement> parseXml(const std::string& document)
{
    TreeBuilder builder;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characters);
    // The whole document goes in one call marked final, so an unclosed element counts as a parse
    // error.
    const bool parsed =
        XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!parsed) return std::nullopt;
    return builder.root;
}

}  // namespace artwork_test
