#include "WaveformPlot.h"

#include "NumberText.h"
#include "PlotCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kLeft = 90.0, kRight = 40.0, kTop = 120.0, kBottom = 70.0;
constexpr double kPanelGap = 50.0;
// The quietest level drawn: as low as the render follows a tail.
constexpr double kFloorDb = -90.0;

// How far from the centre line a sample reaches, in decibels above the
// floor as a share of the half panel, signed: a tail 60 dB down still shows.
double reach(float sample)
{
    const double magnitude = std::fabs(static_cast<double>(sample));
    if (magnitude == 0.0) return 0.0;
    const double db = 20.0 * std::log10(magnitude);
    const double share = std::clamp(1.0 - db / kFloorDb, 0.0, 1.0);
    return sample < 0.0f ? -share : share;
}

double durationSeconds(const WaveformPicture& picture)
{
    double seconds = 0.5;
    for (const WaveformPanel& panel : picture.panels)
        seconds = std::max(
            seconds, static_cast<double>(panel.audio->frameCount()) / panel.audio->sampleRate);
    return std::ceil(seconds * 2.0) / 2.0;
}

// The lowest and highest sample of every channel within frames [from, to).
std::pair<float, float> range(const AudioData& audio, size_t from, size_t to)
{
    float low = 0.0f, high = 0.0f;
    for (const auto& channel : audio.channels)
        for (size_t n = from; n < to; ++n) {
            low = std::min(low, channel[n]);
            high = std::max(high, channel[n]);
        }
    return {low, high};
}

}  // namespace

bool drawWaveformPlot(const std::string& pngPath, const WaveformPicture& picture,
                      std::string& error)
{
    PlotCanvas canvas(kWaveformPlotWidth, kWaveformPlotHeight);
    cairo_t* cr = canvas.context();
    canvas.heading(kLeft, picture.title, picture.subtitle);

    const double seconds = durationSeconds(picture);
    const auto count = static_cast<double>(std::max<size_t>(1, picture.panels.size()));
    const double plotW = kWaveformPlotWidth - kLeft - kRight;
    const double panelH =
        (kWaveformPlotHeight - kTop - kBottom - kPanelGap * (count - 1.0)) / count;
    const double bottom = kWaveformPlotHeight - kBottom;
    auto xOf = [&](double t) { return kLeft + plotW * t / seconds; };

    for (size_t i = 0; i < picture.panels.size(); ++i) {
        const WaveformPanel& panel = picture.panels[i];
        const double top = kTop + (panelH + kPanelGap) * static_cast<double>(i);
        auto yOf = [&](double share) { return top + panelH * 0.5 * (1.0 - share); };
        // Spaced through the palette, so panels one above the other differ.
        const PlotColour& colour = kPlotPalette[(3 * i) % std::size(kPlotPalette)];

        canvas.setColour(colour);
        canvas.text(kLeft, top - 10, panel.title, 17, true);

        // Grid every 30 dB on both sides of the centre line (the floor), and
        // every half second.
        cairo_set_line_width(cr, 1.0);
        for (double db = 0.0; db >= kFloorDb; db -= 30.0) {
            const double share = 1.0 - db / kFloorDb;
            for (double side : {1.0, -1.0}) {
                cairo_set_source_rgba(cr, 1, 1, 1, db == kFloorDb ? 0.3 : 0.12);
                cairo_move_to(cr, kLeft, yOf(side * share));
                cairo_line_to(cr, kLeft + plotW, yOf(side * share));
                cairo_stroke(cr);
            }
            cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
            canvas.text(kLeft - 10, yOf(share) + 5, NumberText::fixed(db, 0) + " dB", 13, false,
                        true);
        }
        for (double t = 0.0; t <= seconds + 1e-9; t += 0.5) {
            cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
            cairo_move_to(cr, xOf(t), top);
            cairo_line_to(cr, xOf(t), top + panelH);
            cairo_stroke(cr);
        }

        // The waveform as the band between each pixel column's lowest and
        // highest sample: along the top edge, then back along the bottom one.
        const AudioData& audio = *panel.audio;
        const size_t frames = audio.frameCount();
        const auto columns =
            static_cast<size_t>(xOf(static_cast<double>(frames) / audio.sampleRate) - kLeft);
        auto frameAt = [&](size_t column) {
            return std::min(frames, static_cast<size_t>(static_cast<double>(column) * seconds /
                                                        plotW * audio.sampleRate));
        };
        std::vector<std::pair<float, float>> band(columns);
        for (size_t column = 0; column < columns; ++column)
            band[column] =
                range(audio, frameAt(column), std::max(frameAt(column + 1), frameAt(column) + 1));
        canvas.setColour(colour, 0.9);
        for (size_t column = 0; column < columns; ++column)
            cairo_line_to(cr, kLeft + static_cast<double>(column) + 0.5,
                          yOf(reach(band[column].second)));
        for (size_t column = columns; column-- > 0;)
            cairo_line_to(cr, kLeft + static_cast<double>(column) + 0.5,
                          yOf(reach(band[column].first)) + 1.0);
        cairo_close_path(cr);
        cairo_fill(cr);
    }

    // The mark across every panel, labelled above the first.
    const double markX = xOf(picture.markSeconds);
    cairo_set_source_rgba(cr, 0.96, 0.92, 0.94, 0.85);
    cairo_set_line_width(cr, 2.0);
    const double dashes[] = {8.0, 6.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_move_to(cr, markX, kTop - 28);
    cairo_line_to(cr, markX, bottom);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    canvas.text(markX + 8, kTop - 14, picture.markLabel, 15, true);

    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    for (double t = 0.0; t <= seconds + 1e-9; t += 0.5)
        canvas.text(xOf(t) - 12, bottom + 22, NumberText::fixed(t, 1) + " s", 13);
    canvas.text(kLeft + plotW / 2 - 60, kWaveformPlotHeight - 18, "time from the first note", 14);

    return canvas.writePng(pngPath, error);
}
