#pragma once

// The benchmarks' input: uniform noise in -0.5..0.5, the same sequence for a
// seed in every benchmark, so their figures compare.

#include <cstddef>
#include <random>
#include <vector>

inline void fillBenchNoise(float* samples, size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    for (size_t i = 0; i < count; ++i) samples[i] = sample(random);
}

inline std::vector<float> benchNoise(size_t frames, unsigned seed)
{
    std::vector<float> out(frames);
    fillBenchNoise(out.data(), frames, seed);
    return out;
}

// Ten seconds of stereo noise at 48 kHz. A hot benchmark reads its first
// block every time; a streaming one moves on by a block per call and wraps at
// the end, as a host's buffers move through memory.
struct BenchStereoInput {
    static constexpr size_t kStreamFrames = 10 * 48000;
    std::vector<float> left = benchNoise(kStreamFrames, 1);
    std::vector<float> right = benchNoise(kStreamFrames, 2);
    size_t position = 0;

    size_t nextOffset(size_t frames, bool streaming)
    {
        if (!streaming) return 0;
        if (position + frames > kStreamFrames) position = 0;
        const size_t offset = position;
        position += frames;
        return offset;
    }
};
