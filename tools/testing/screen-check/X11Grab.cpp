// Grabs a rectangle of an X screen into a PNG file (opaque RGB), as the
// server shows it: whatever any client, Wine's included, drew there. A name
// ending in ".ppm" gets a binary PPM instead, which scripts read without an
// image library.
//
//   x11-grab [--window ID] <x> <y> <width> <height> <out.png|out.ppm>
//
// The display comes from DISPLAY. Coordinates are the root window's, or
// those of the window ID (decimal or 0x-hexadecimal) when given: a window
// that draws off the screen, such as one whose contents a compositor or
// Wine copies elsewhere, can be read this way.

#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "x11-grab: %s\n", message.c_str());
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv)
{
    uint32_t window = 0;
    if (argc == 8 && std::string(argv[1]) == "--window") {
        window = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 0));
        argc -= 2;
        argv += 2;
    }
    if (argc != 6)
        return fail("usage: x11-grab [--window ID] <x> <y> <width> <height> <out.png|out.ppm>");
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("the size must be positive");

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) return fail("cannot connect to the X server");
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(connection, xcb_disconnect);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    if (screen->root_depth != 24 && screen->root_depth != 32)
        return fail("only 24- and 32-bit screens are supported");

    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window ? window : screen->root,
                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
            nullptr),
        std::free);
    if (!image) return fail("the rectangle is not on the screen");
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (static_cast<size_t>(xcb_get_image_data_length(image.get())) <
        rowBytes * static_cast<size_t>(height))
        return fail("the server sent a short image");

    const uint8_t* source = xcb_get_image_data(image.get());
    const std::string output = argv[5];
    if (output.size() > 4 && output.substr(output.size() - 4) == ".ppm") {
        std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(output.c_str(), "wb"),
                                                           std::fclose);
        if (!file) return fail("cannot write " + output);
        std::fprintf(file.get(), "P6\n%d %d\n255\n", width, height);
        for (size_t i = 0; i < rowBytes * static_cast<size_t>(height); i += 4) {
            const uint8_t rgb[3] = {source[i + 2], source[i + 1], source[i]};
            std::fwrite(rgb, 1, 3, file.get());
        }
        return std::fclose(file.release()) == 0 ? EXIT_SUCCESS : fail("cannot write " + output);
    }

    // Z-pixmap rows at depth 24/32 are 32-bit little-endian 0x00RRGGBB, as
    // cairo's RGB24 (its stride for these widths is 4 * width too).
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < height; ++row)
        std::memcpy(target + static_cast<size_t>(row * stride),
                    source + static_cast<size_t>(row) * rowBytes, rowBytes);
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[5]);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? EXIT_SUCCESS : fail("cannot write " + output);
}
