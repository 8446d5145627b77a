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
