/*
 * Draws a one-line bar on standard error and rewrites it in place after a carriage return. Updates
 * are ignored until the quiet start has passed, and after that come at most once per redraw
 * interval. finish, which the destructor also runs, blanks the line only if a bar was drawn.
 */
#include "ProgressBar.h"

#include <unistd.h>
#include <cstdio>
#include <string>

namespace {
// A render shorter than this shows no bar at all.
constexpr auto kQuietStart = std::chrono::milliseconds(400);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;
}  // namespace

ProgressBar::ProgressBar(bool wanted)
    : enabled(wanted && isatty(STDERR_FILENO) == 1), started(Clock::now()), lastDrawn(started)
{
}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(uint64_t done, uint64_t total)
{
    if (!enabled || total == 0) return;
    const auto now = Clock::now();
    if (now - started < kQuietStart || (drawn && now - lastDrawn < kRedrawInterval)) return;
    lastDrawn = now;
    drawn = true;
    const double fraction =
        done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    // The value is truncated: 3 done of 8 gives 0.375, so 15 of the 40 marks are filled and the
    // bar shows 37%.
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\rrendering [%s] %3d%%", bar.c_str(), static_cast<int>(fraction * 100.0));
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    if (!drawn) return;
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 20, "");
    std::fflush(stderr);
    drawn = false;
}
