/*
 * Synthesises eight plucked notes 0.35 s apart into one mono buffer, with a fixed random seed so
 * the output is identical on every call. Each note fills its own string loop with noise and runs
 * to the end of the buffer, so notes overlap and ring out into the 0.8 s tail.
 */
#include "DemoPhrase.h"

#include <cmath>
#include <cstddef>
#include <random>

std::vector<float> pluckedPhrase(int sampleRate)
{
    const double notesHz[] = {82.41, 123.47, 164.81, 207.65, 246.94, 329.63, 246.94, 164.81};
    constexpr double kNoteSeconds = 0.35;
    constexpr double kRingOutSeconds = 0.8;
    const double rate = static_cast<double>(sampleRate);
    // At 48000 Hz this is 48000 × (0.35 × 8 + 0.8) = 172800 samples.
    const auto total = static_cast<size_t>(
        rate * (kNoteSeconds * static_cast<double>(std::size(notesHz)) + kRingOutSeconds));
    std::vector<float> out(total, 0.0f);
    std::mt19937 random(2026);  // the same phrase every time
    std::uniform_real_distribution<double> excite(-1.0, 1.0);

    for (size_t note = 0; note < std::size(notesHz); ++note) {
        // The loop length sets the pitch: 48000 / 82.41 truncates to 582 samples.
        const auto period = static_cast<size_t>(rate / notesHz[note]);
        std::vector<double> string(period);
        for (double& s : string) s = excite(random);
        const auto start = static_cast<size_t>(static_cast<double>(note) * kNoteSeconds * rate);
        size_t position = 0;
        for (size_t n = start; n < total; ++n) {
            // The averaging filter of the string loop: a slight loss per period.
            const size_t next = (position + 1) % period;
            const double sample = string[position];
            // Averaging neighbours and scaling by 0.997 loses a little energy and treble on every
            // pass around the loop.
            string[position] = 0.4985 * (string[position] + string[next]);
            position = next;
            const double sinceStart = static_cast<double>(n - start);
            // The click decays with a 6-sample time constant and is cut off after 40 samples.
            const double click = sinceStart < 40.0 ? 0.5 * std::exp(-sinceStart / 6.0) : 0.0;
            out[n] += static_cast<float>(0.22 * sample + click);
        }
    }
    return out;
}
