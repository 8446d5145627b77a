#include "DecayPlot.h"

#include "AtomicFile.h"
#include "NumberText.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 720;
constexpr double kLeft = 90.0, kRight = 40.0, kTop = 90.0, kBottom = 70.0;
constexpr double kFloorDb = -90.0;

struct Rgb {
    double r, g, b;
};
// Warm-to-cool, so longer settings read as "bigger" spaces.
constexpr Rgb kPalette[] = {{0.98, 0.55, 0.68}, {0.99, 0.75, 0.42}, {0.55, 0.85, 0.62},
                            {0.45, 0.72, 0.98}, {0.72, 0.58, 0.98}, {0.9, 0.9, 0.9}};

void setColour(cairo_t* cr, const Rgb& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold = false,
          bool alignRight = false)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    cairo_move_to(cr, alignRight ? x - extents.x_advance : x, y);
    cairo_show_text(cr, s.c_str());
}

// Fixed-point text with `decimals` digits and an optional unit.
std::string format(double value, int decimals, const char* unit)
{
    return NumberText::fixed(value, decimals) + unit;
}

}  // namespace

bool drawDecayPlot(const std::string& pngPath, const std::vector<DecaySeries>& series,
                   std::string& error)
{
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                               cairo_destroy);
    cairo_t* cr = context.get();

    double seconds = 0.5;
    for (const auto& s : series)
        seconds =
            std::max(seconds, static_cast<double>(s.curve.decibels.size()) / s.curve.sampleRate);
    seconds = std::ceil(seconds * 2.0) / 2.0;

    const double plotW = kWidth - kLeft - kRight;
    const double plotH = kHeight - kTop - kBottom;
    auto xOf = [&](double t) { return kLeft + plotW * t / seconds; };
    auto yOf = [&](double db) { return kTop + plotH * std::clamp(db, kFloorDb, 0.0) / kFloorDb; };

    // Background: a dark, slightly pink gradient, like the pedal at night.
    cairo_pattern_t* background = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(background, 0.0, 0.16, 0.10, 0.14);
    cairo_pattern_add_color_stop_rgb(background, 1.0, 0.07, 0.06, 0.08);
    cairo_set_source(cr, background);
    cairo_paint(cr);
    cairo_pattern_destroy(background);

    cairo_set_source_rgb(cr, 0.96, 0.92, 0.94);
    text(cr, kLeft, 44, "Tarrowind - how the reverb dies away", 26, true);
    cairo_set_source_rgba(cr, 0.96, 0.92, 0.94, 0.7);
    text(cr, kLeft, 70,
         "Energy-decay curves of the impulse response (Schroeder integration), wet only", 15);

    // Grid every 10 dB and every half second.
    cairo_set_line_width(cr, 1.0);
    for (double db = 0.0; db >= kFloorDb; db -= 10.0) {
        cairo_set_source_rgba(cr, 1, 1, 1, db == -60.0 ? 0.35 : 0.12);
        cairo_move_to(cr, kLeft, yOf(db));
        cairo_line_to(cr, kLeft + plotW, yOf(db));
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        text(cr, kLeft - 10, yOf(db) + 5, format(db, 0, " dB"), 13, false, true);
    }
    for (double t = 0.0; t <= seconds + 1e-9; t += 0.5) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_move_to(cr, xOf(t), kTop);
        cairo_line_to(cr, xOf(t), kTop + plotH);
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        text(cr, xOf(t) - 12, kTop + plotH + 22, format(t, 1, " s"), 13);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    text(cr, kLeft + plotW, yOf(-60.0) - 6, "-60 dB: RT60", 12, false, true);

    // Curves, each with its label where it crosses -60 dB.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (size_t i = 0; i < series.size(); ++i) {
        const DecaySeries& s = series[i];
        const Rgb& colour = kPalette[i % std::size(kPalette)];
        const auto& db = s.curve.decibels;
        const size_t step = std::max<size_t>(1, db.size() / 2000);
        cairo_set_line_width(cr, 3.0);
        setColour(cr, colour);
        for (size_t n = 0; n < db.size(); n += step) {
            const double t = static_cast<double>(n) / s.curve.sampleRate;
            if (n == 0)
                cairo_move_to(cr, xOf(t), yOf(db[n]));
            else
                cairo_line_to(cr, xOf(t), yOf(db[n]));
            if (db[n] <= kFloorDb) break;
        }
        cairo_stroke(cr);

        const double legendY = kTop + 24.0 + 26.0 * static_cast<double>(i);
        const double legendX = kLeft + plotW - 330.0;
        cairo_rectangle(cr, legendX, legendY - 10, 22, 6);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.96, 0.92, 0.94);
        const std::string rt =
            s.rt60Seconds > 0.0 ? "RT60 " + format(s.rt60Seconds, 2, " s") : "RT60 n/a";
        text(cr, legendX + 32, legendY - 2, s.label + "   " + rt, 15, true);
        if (s.rt60Seconds > 0.0 && s.rt60Seconds <= seconds) {
            setColour(cr, colour);
            cairo_arc(cr, xOf(s.rt60Seconds), yOf(-60.0), 5.0, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }

    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    text(cr, kLeft + plotW / 2 - 30, kHeight - 18, "time after the impulse", 14);

    cairo_surface_flush(surface.get());
    auto file = AtomicFile::create(pngPath, error);
    if (!file) return false;
    auto writeToFile = [](void* target, const unsigned char* bytes, unsigned int size) {
        return static_cast<AtomicFile*>(target)->writeAll(bytes, size) ? CAIRO_STATUS_SUCCESS
                                                                       : CAIRO_STATUS_WRITE_ERROR;
    };
    if (cairo_surface_write_to_png_stream(surface.get(), writeToFile, file.get()) !=
        CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + pngPath;
        return false;
    }
    return file->commit(error);
}
