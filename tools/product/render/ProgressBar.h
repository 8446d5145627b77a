#pragma once

// A progress bar on standard error, shown only when standard error is a
// terminal and the job has already lasted a moment; silent otherwise.

#include <chrono>
#include <cstdint>

class ProgressBar {
public:
    explicit ProgressBar(bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // `done` of `total` units; cheap enough to call for every block.
    void update(uint64_t done, uint64_t total);
    // Clears the bar's line, if one was drawn.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled;
    bool drawn = false;
    Clock::time_point started;
    Clock::time_point lastDrawn;
};
