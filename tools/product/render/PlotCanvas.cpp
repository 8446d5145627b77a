/*
 * Paints onto an in-memory ARGB cairo surface and its drawing context, both owned here, starting
 * from a vertical gradient background. The finished picture is streamed as PNG bytes into an
 * AtomicFile, which is committed only after cairo reports that the whole stream was written. Text
 * calls set the font face and size each time but never the colour, so a colour chosen with
 * setColour, or by heading, stays in effect for the calls that follow.
 */
#include "PlotCanvas.h"

#include "AtomicFile.h"

// The context is created from the surface, so the surface member must stay declared before cr;
// members are destroyed in reverse order, so the context is released before its surface.
PlotCanvas::PlotCanvas(int width, int height)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
              cairo_surface_destroy),
      cr(cairo_create(surface.get()), cairo_destroy)
{
    // A dark, slightly pink gradient, like the pedal at night.
    cairo_pattern_t* background = cairo_pattern_create_linear(0, 0, 0, height);
    // The gradient runs from y = 0 (stop 0) down to y = height (stop 1), lighter at the top.
    cairo_pattern_add_color_stop_rgb(background, 0.0, 0.16, 0.10, 0.14);
    cairo_pattern_add_color_stop_rgb(background, 1.0, 0.07, 0.06, 0.08);
    cairo_set_source(cr.get(), background);
    cairo_paint(cr.get());
    // The context keeps its own reference to a pattern set as its source, so destroying this
    // handle after painting leaves the context valid.
    cairo_pattern_destroy(background);
}

void PlotCanvas::setColour(const PlotColour& colour, double alpha)
{
    cairo_set_source_rgba(cr.get(), colour.r, colour.g, colour.b, alpha);
}

void PlotCanvas::text(double x, double y, const std::string& text, double size, bool bold,
                      bool alignRight)
{
    cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr.get(), text.c_str(), &extents);
    // Right alignment moves the start back by the advance width: text that advances 20 units,
    // drawn at x = 100, starts at x = 80 and ends at 100.
    cairo_move_to(cr.get(), alignRight ? x - extents.x_advance : x, y);
    cairo_show_text(cr.get(), text.c_str());
}

void PlotCanvas::heading(double x, const std::string& title, const std::string& subtitle)
{
    cairo_set_source_rgb(cr.get(), 0.96, 0.92, 0.94);
    text(x, 44, title, 26, true);
    cairo_set_source_rgba(cr.get(), 0.96, 0.92, 0.94, 0.7);
    text(x, 70, subtitle, 15);
}

bool PlotCanvas::writePng(const std::string& pngPath, std::string& error)
{
    // Pending drawing must reach the surface's pixels before cairo encodes them.
    cairo_surface_flush(surface.get());
    auto file = AtomicFile::create(pngPath, error);
    if (!file) return false;
    // A lambda without captures converts to cairo's plain write callback, so the AtomicFile
    // travels through the void* closure argument instead.
    auto writeToFile = [](void* target, const unsigned char* bytes, unsigned int size) {
        return static_cast<AtomicFile*>(target)->writeAll(bytes, size) ? CAIRO_STATUS_SUCCESS
                                                                       : CAIRO_STATUS_WRITE_ERROR;
    };
    if (cairo_surface_write_to_png_stream(surface.get(), writeToFile, file.get()) !=
        CAIRO_STATUS_SUCCESS) {
        // Returns without commit, so the new file is not moved into place at pngPath.
        error = "cannot write " + pngPath;
        return false;
    }
    return file->commit(error);
}
