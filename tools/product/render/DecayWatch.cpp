#include "DecayWatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Four floats in one SSE register (GCC's vector extension, so the selects
// below compile to packed compares and maxima).
typedef float Float4 __attribute__((vector_size(16)));

// The largest magnitude in the block, NaN ignored: a NaN compares false
// everywhere, so it is never selected. Four independent vectors keep the
// maxima from waiting on each other.
float blockPeak(const std::vector<const float*>& channels, size_t frames)
{
    constexpr size_t kWidth = 4;
    constexpr size_t kVectors = 4;
    constexpr size_t kStride = kWidth * kVectors;
    Float4 lanes[kVectors] = {};
    float peak = 0.0f;
    for (const float* channel : channels) {
        size_t n = 0;
        for (; n + kStride <= frames; n += kStride) {
            for (size_t v = 0; v < kVectors; ++v) {
                Float4 samples;
                std::memcpy(&samples, channel + n + v * kWidth, sizeof samples);
                const Float4 magnitude = samples < 0.0f ? -samples : samples;
                lanes[v] = lanes[v] < magnitude ? magnitude : lanes[v];
            }
        }
        for (; n < frames; ++n) peak = std::max(peak, std::fabs(channel[n]));
    }
    for (const Float4& lane : lanes) {
        for (size_t j = 0; j < kWidth; ++j) peak = std::max(peak, lane[j]);
    }
    return peak;
}

}  // namespace

// With P the peak after the block, take m, the last frame louder than
// P × floor. Every frame after m is quiet: P was reached at or before m (a
// frame at P is above P × floor), so the peak those frames see is P. Frame m
// is loud against any peak up to P. With no such m, no frame of the block
// reaches P, so P was the peak before it and every frame is quiet. The
// argument needs P × floor < P, which fails only for an infinite peak: that
// block takes the frame-by-frame path.
void DecayWatch::observe(const std::vector<const float*>& channels, size_t frames)
{
    const float peakAfter = std::max(loudest, blockPeak(channels, frames));
    if (std::isinf(peakAfter)) {
        observeFrameByFrame(channels, frames);
        return;
    }
    loudest = peakAfter;
    const float threshold = peakAfter * floor;
    for (size_t n = frames; n-- > 0;) {
        for (const float* channel : channels) {
            if (std::fabs(channel[n]) > threshold) {
                quiet = frames - 1 - n;
                return;
            }
        }
    }
    quiet += frames;
}

void DecayWatch::observeFrameByFrame(const std::vector<const float*>& channels, size_t frames)
{
    for (size_t n = 0; n < frames; ++n) {
        float level = 0.0f;
        for (const float* channel : channels) level = std::max(level, std::fabs(channel[n]));
        loudest = std::max(loudest, level);
        quiet = level > loudest * floor ? 0 : quiet + 1;
    }
}
