// Compares two screenshots of the same picture drawn by different renderers
// (say Direct2D and cairo): same size, same layout and colours, allowing for
// the differences anti-aliasing and font rasterising make.
//
//   png-compare <a.png> <b.png> [--over LEVEL] [--max-fraction F]
//               [--max-mean M] [--diff out.png]
//
// Both images are first blurred with a 3 x 3 box, so that an edge drawn half
// a pixel elsewhere or with other coverage weights counts little. Then, per
// pixel, the largest difference over the three channels (0..255):
// - the fraction of pixels whose difference is over LEVEL (default 64) must
//   not exceed F (default 0.001): a misplaced or missing control, a wrong
//   picture or a wrong colour shows up as a block of such pixels, while
//   anti-aliasing and glyph differences stay below LEVEL but for a fringe;
// - the mean difference must not exceed M (default 1): a shift of colour or
//   brightness over the whole picture shows up here even when it is too
//   faint to pass LEVEL.
// Prints the figures and a histogram of the differences; exits 0 when both
// hold, 1 when not, 2 on bad input. --diff writes the differences as an
// image (brighter = more different).

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<double, 3>;  // red, green, blue, 0..255

struct Image {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;  // row by row

    Pixel& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
    const Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

bool load(const char* path, Image& image)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.resize(static_cast<size_t>(image.width * image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, data + static_cast<size_t>(y * stride + 4 * x), 4);
            // Transparent parts are compared as drawn over black, as an opaque window shows them.
            image.at(x, y) = {static_cast<double>((pixel >> 16) & 0xff),
                              static_cast<double>((pixel >> 8) & 0xff),
                              static_cast<double>(pixel & 0xff)};
        }
    cairo_surface_destroy(surface);
    return true;
}

Image blurred(const Image& image)
{
    Image out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            Pixel sum{};
            double count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
                    const Pixel& p = image.at(sx, sy);
                    for (size_t c = 0; c < 3; ++c) sum[c] += p[c];
                    ++count;
                }
            for (size_t c = 0; c < 3; ++c) out.at(x, y)[c] = sum[c] / count;
        }
    return out;
}

int usage()
{
    std::fputs(
        "usage: png-compare <a.png> <b.png> [--over LEVEL] [--max-fraction F] "
        "[--max-mean M] [--diff out.png]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    double over = 64, maxFraction = 0.001, maxMean = 1;
    const char* diffPath = nullptr;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (option == "--over")
            over = std::atof(value);
        else if (option == "--max-fraction")
            maxFraction = std::atof(value);
        else if (option == "--max-mean")
            maxMean = std::atof(value);
        else if (option == "--diff")
            diffPath = value;
        else
            return usage();
    }
    Image a, b;
    if (!load(argv[1], a) || !load(argv[2], b)) {
        std::fprintf(stderr, "png-compare: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::printf("size differs: %dx%d against %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    a = blurred(a);
    b = blurred(b);

    constexpr size_t kBins = 8;  // 0-31, 32-63, ..., 224-255
    std::array<double, kBins> histogram{};
    double overCount = 0;
    double total = 0;
    std::vector<uint32_t> diffPixels(a.pixels.size());
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        double difference = 0;
        for (size_t c = 0; c < 3; ++c)
            difference = std::max(difference, std::abs(a.pixels[i][c] - b.pixels[i][c]));
        total += difference;
        overCount += difference > over ? 1 : 0;
        ++histogram[std::min(kBins - 1, static_cast<size_t>(difference) / 32)];
        const auto level = static_cast<uint32_t>(std::min(255., difference));
        diffPixels[i] = 0xff000000u | level << 16 | level << 8 | level;
    }
    const double pixelCount = static_cast<double>(a.pixels.size());
    const double fraction = overCount / pixelCount;
    const double mean = total / pixelCount;
    std::printf("pixels %.0f, over %.0f: %.4f (limit %.4f), mean difference %.2f (limit %.2f)\n",
                pixelCount, over, fraction, maxFraction, mean, maxMean);
    std::printf("histogram (per 32 levels):");
    for (double count : histogram) std::printf(" %.4f", count / pixelCount);
    std::printf("\n");

    if (diffPath) {
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(diffPixels.data()),
                                                CAIRO_FORMAT_RGB24, a.width, a.height, a.width * 4);
        cairo_surface_write_to_png(surface, diffPath);
        cairo_surface_destroy(surface);
    }
    return fraction <= maxFraction && mean <= maxMean ? 0 : 1;
}
