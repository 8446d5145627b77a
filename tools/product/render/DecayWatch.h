#pragma once

// Watches a render's output die away: the loudest sample so far (the peak)
// and how many frames in a row have stayed at or below peak × floor, where a
// frame's level is its loudest channel and the peak includes the frame
// itself. Not-a-number samples count as silence.
//
// observe() takes whole blocks and gives exactly the counts a frame-by-frame
// comparison gives, at the cost of a vectorised maximum and a scan back from
// the block's end to its last loud frame.

#include <cstddef>
#include <cstdint>
#include <vector>

class DecayWatch {
public:
    explicit DecayWatch(float quietFraction) : floor(quietFraction) {}

    void observe(const std::vector<const float*>& channels, size_t frames);

    float peak() const { return loudest; }
    uint64_t quietFrames() const { return quiet; }

private:
    void observeFrameByFrame(const std::vector<const float*>& channels, size_t frames);

    float floor;  // a fraction of the peak, above 0 and below 1
    float loudest = 0.0f;
    uint64_t quiet = 0;
};
