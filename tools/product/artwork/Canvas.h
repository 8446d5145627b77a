#pragma once

// Drawing helpers shared by the painters: an owned cairo image surface, a
// floating-point pixel layer for per-pixel shading, deterministic noise, and
// text through pango. Everything here is deterministic: the same calls give
// the same pixels on the same machine, so regenerated artwork only changes
// when the drawing code does.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace artwork {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
};

Rgba mix(const Rgba& from, const Rgba& to, double t);
Rgba scaled(const Rgba& colour, double factor);  // scales r, g, b; keeps alpha
double clamp01(double value);
double smoothstep(double edge0, double edge1, double value);

// An ARGB32 cairo surface with one cairo context on it, both owned.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    cairo_t* cr() const { return context; }
    cairo_surface_t* surface() const { return imageSurface; }

    // The surface as an 8-bit RGBA PNG file image.
    std::vector<std::uint8_t> encodePng() const;

private:
    int pixelWidth;
    int pixelHeight;
    cairo_surface_t* imageSurface;
    cairo_t* context;
};

// A straight-alpha float image for per-pixel shading; composited onto a
// canvas in one go with `drawOnto`.
class Layer {
public:
    Layer(int width, int height);
    int width() const { return layerWidth; }
    int height() const { return layerHeight; }
    // Source-over blend of `colour` with extra coverage `alpha` (0..1).
    void blend(int x, int y, const Rgba& colour, double alpha);
    Rgba at(int x, int y) const { return pixels[index(x, y)]; }
    void drawOnto(const Canvas& canvas, double x, double y) const;

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(layerWidth) +
               static_cast<std::size_t>(x);
    }
    int layerWidth;
    int layerHeight;
    std::vector<Rgba> pixels;
};

// Hash-based value noise in 0..1: smooth between integer lattice points.
double hashNoise(int x, int y, std::uint32_t seed);
double valueNoise(double x, double y, std::uint32_t seed);
double fractalNoise(double x, double y, std::uint32_t seed, int octaves);

// Signed distance from (px, py) to a rounded rectangle: negative inside.
double roundedRectDistance(double px, double py, double left, double top, double right,
                           double bottom, double radius);

void roundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius);
void setSource(cairo_t* cr, const Rgba& colour);

enum class Align { left, centre, right };

struct TextStyle {
    std::string font;          // pango font description, e.g. "DejaVu Sans Bold 12px"
    double letterSpacing = 0;  // extra pixels between letters
};

// Adds the text's outline to the current path with its top at `top` and its
// anchor at x according to `align`; returns the text's pixel width.
double textPath(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double top,
                Align align);
// Ink height and width of the text in pixels, without drawing.
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double& width,
                 double& height);

}  // namespace artwork
