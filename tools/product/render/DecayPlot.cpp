/*
 * Draws decay curves on a fixed 1200×720 canvas through PlotCanvas and cairo. It sizes the time
 * axis to the longest curve and maps 0 to -90 dB down the plot. It draws the grid, then for each
 * series a palette-coloured curve, a legend row with its RT60 and a dot where RT60 meets the -60
 * dB line. Finally it writes the PNG.
 */
#include "DecayPlot.h"

#include "NumberText.h"
#include "PlotCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 720;
constexpr double kLeft = 90.0, kRight = 40.0, kTop = 90.0, kBottom = 70.0;
constexpr double kFloorDb = -90.0;

// Fixed-point text with `decimals` digits and an optional unit.
std::string format(double value, int decimals, const char* unit)
{
    return NumberText::fixed(value, decimals) + unit;
}

}  // namespace

bool drawDecayPlot(const std::string& pngPath, const std::vector<DecaySeries>& series,
                   std::string& error)
{
    PlotCanvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.context();

    // The time axis spans at least half a second and is rounded up to a half second: a 1.3 s curve
    // gives ceil(2.6)/2 = 1.5 s.
    double seconds = 0.5;
    for (const auto& s : series)
        seconds =
            std::max(seconds, static_cast<double>(s.curve.decibels.size()) / s.curve.sampleRate);
    seconds = std::ceil(seconds * 2.0) / 2.0;

    const double plotW = kWidth - kLeft - kRight;
    const double plotH = kHeight - kTop - kBottom;
    auto xOf = [&](double t) { return kLeft + plotW * t / seconds; };
    // Plot height is 720 - 90 - 70 = 560, so -45 dB lands at 90 + 280 = 370; levels below -90 dB
    // are clamped to the bottom edge.
    auto yOf = [&](double db) { return kTop + plotH * std::clamp(db, kFloorDb, 0.0) / kFloorDb; };

    canvas.heading(kLeft, "Tarrowind - how the reverb dies away",
                   "Energy-decay curves of the impulse response (Schroeder integration), wet only");

    // Grid every 10 dB and every half second.
    cairo_set_line_width(cr, 1.0);
    for (double db = 0.0; db >= kFloorDb; db -= 10.0) {
        // The -60 dB line is brighter because RT60 is read off it.
        cairo_set_source_rgba(cr, 1, 1, 1, db == -60.0 ? 0.35 : 0.12);
        cairo_move_to(cr, kLeft, yOf(db));
        cairo_line_to(cr, kLeft + plotW, yOf(db));
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        canvas.text(kLeft - 10, yOf(db) + 5, format(db, 0, " dB"), 13, false, true);
    }
    // The small tolerance still draws the line at `seconds` if the summed t ends a hair above it.
    for (double t = 0.0; t <= seconds + 1e-9; t += 0.5) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_move_to(cr, xOf(t), kTop);
        cairo_line_to(cr, xOf(t), kTop + plotH);
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        canvas.text(xOf(t) - 12, kTop + plotH + 22, format(t, 1, " s"), 13);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    canvas.text(kLeft + plotW, yOf(-60.0) - 6, "-60 dB: RT60", 12, false, true);

    // Curves, each with its label where it crosses -60 dB.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (size_t i = 0; i < series.size(); ++i) {
        const DecaySeries& s = series[i];
        // Colours repeat once there are more series than palette entries.
        const PlotColour& colour = kPlotPalette[i % std::size(kPlotPalette)];
        const auto& db = s.curve.decibels;
        // Thins the curve to about 2000 points: 144000 values give a step of 72.
        const size_t step = std::max<size_t>(1, db.size() / 2000);
        cairo_set_line_width(cr, 3.0);
        canvas.setColour(colour);
        for (size_t n = 0; n < db.size(); n += step) {
            const double t = static_cast<double>(n) / s.curve.sampleRate;
            // The first point starts a new path, so one curve is never joined to the previous one.
            if (n == 0)
                cairo_move_to(cr, xOf(t), yOf(db[n]));
            else
                cairo_line_to(cr, xOf(t), yOf(db[n]));
            // Once the curve reaches the floor, later points would only run along the bottom edge,
            // so drawing stops.
            if (db[n] <= kFloorDb) break;
        }
        cairo_stroke(cr);

        // Legend rows stack 26 pixels apart from the top of the plot, near its right edge.
        const double legendY = kTop + 24.0 + 26.0 * static_cast<double>(i);
        const double legendX = kLeft + plotW - 330.0;
        cairo_rectangle(cr, legendX, legendY - 10, 22, 6);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.96, 0.92, 0.94);
        const std::string rt =
            s.rt60Seconds > 0.0 ? "RT60 " + format(s.rt60Seconds, 2, " s") : "RT60 n/a";
        canvas.text(legendX + 32, legendY - 2, s.label + "   " + rt, 15, true);
        // The dot is drawn only when RT60 falls within the time axis.
        if (s.rt60Seconds > 0.0 && s.rt60Seconds <= seconds) {
            canvas.setColour(colour);
            cairo_arc(cr, xOf(s.rt60Seconds), yOf(-60.0), 5.0, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }

    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    canvas.text(kLeft + plotW / 2 - 30, kHeight - 18, "time after the impulse", 14);

    // The result is whatever writing the PNG returns, with `error` set by it.
    return canvas.writePng(pngPath, error);
}
