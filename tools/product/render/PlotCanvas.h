#pragma once

// What the demo's pictures share: an image painted with their dark
// background, their heading, text and palette, and writing it as a PNG
// atomically (AtomicFile), so a failed or interrupted write keeps what was
// there.

#include <cairo.h>

#include <memory>
#include <string>

struct PlotColour {
    double r, g, b;
};

// Warm-to-cool, so in the decay plot longer settings read as "bigger" spaces.
inline constexpr PlotColour kPlotPalette[] = {{0.98, 0.55, 0.68}, {0.99, 0.75, 0.42},
                                              {0.55, 0.85, 0.62}, {0.45, 0.72, 0.98},
                                              {0.72, 0.58, 0.98}, {0.9, 0.9, 0.9}};

class PlotCanvas {
public:
    // A `width` x `height` picture with the background painted.
    PlotCanvas(int width, int height);

    cairo_t* context() const { return cr.get(); }
    void setColour(const PlotColour& colour, double alpha = 1.0);
    // `text` on the baseline `y`, starting at `x` or, with `alignRight`, ending there.
    void text(double x, double y, const std::string& text, double size, bool bold = false,
              bool alignRight = false);
    // The picture's title and the line under it, from `x`.
    void heading(double x, const std::string& title, const std::string& subtitle);
    // False with `error` set when the picture cannot be written.
    bool writePng(const std::string& pngPath, std::string& error);

private:
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr;
};
