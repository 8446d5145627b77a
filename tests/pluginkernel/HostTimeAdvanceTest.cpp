#include "HostTimeAdvance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

double oneFrameAtATime(double start, double secondsPerFrame, uint32_t frames)
{
    double t = start;
    for (uint32_t i = 0; i < frames; ++i) t += secondsPerFrame;
    return t;
}

}  // namespace

// The block-wise advance must land on the very double that the frame loop's
// chain of roundings reaches, including where a step is a rounding tie (its
// direction then depends on the running value) and where the sum crosses into
// a binade with a coarser spacing.
TEST(HostTimeAdvance, MatchesOneAdditionPerFrame)
{
    const double u1 = std::ldexp(1.0, -52);  // spacing of the doubles in [1, 2)
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double start, secondsPerFrame;
        uint32_t frames;
    };
    const Case cases[] = {
        {"from zero at 48 kHz", 0.0, 1.0 / 48000.0, 200000},
        {"across 1024 s at 44.1 kHz", 1023.9, 1.0 / 44100.0, 10000},
        {"late in a long session", std::ldexp(1.0, 40) + 3.25, 1.0 / 96000.0, 4096},
        {"a step of one and a half spacings ties", 1.0, 1.5 * u1, 1000},
        {"a tie from an odd last bit rounds the first step down", 1.0 + u1, 1.5 * u1, 1000},
        {"a step of half a spacing ties", 1.0, 0.5 * u1, 1000},
        {"a step below half a spacing vanishes", 1.0, 0.25 * u1, 1000},
        {"just below a power of two", 2.0 - 3.0 * u1, u1, 400},
        {"negative start", -5.0, 1.0 / 48000.0, 500000},
        {"subnormal start", std::numeric_limits<double>::denorm_min(), 1e-310, 100},
        {"huge step", 1.0, 1e300, 100},
        {"zero step", 7.5, 0.0, 100},
        {"negative step", 7.5, -1.0 / 48000.0, 100},
        {"infinite start", inf, 1.0 / 48000.0, 10},
        {"not-a-number step", 1.0, nan, 10},
        {"no frames", 3.0, 1.0 / 48000.0, 0},
    };
    for (const Case& c : cases) {
        HostTimeInfo time;
        time.absoluteTime = c.start;
        time.absoluteFrameIndex = 7;
        advanceHostTime(time, c.frames, c.secondsPerFrame);
        const double expected = oneFrameAtATime(c.start, c.secondsPerFrame, c.frames);
        EXPECT_EQ(std::memcmp(&time.absoluteTime, &expected, sizeof expected), 0)
            << c.name << ": " << time.absoluteTime << " instead of " << expected;
        EXPECT_EQ(time.absoluteFrameIndex, 7u + c.frames) << c.name;
    }
}

// The remembered result may only be reused for the very same start, step and
// length; any difference must be worked out afresh.
TEST(HostTimeAdvance, AdvancerReusesOnlyAnIdenticalCall)
{
    struct Call {
        double start, secondsPerFrame;
        uint32_t frames;
    };
    const Call calls[] = {
        {0.0, 1.0 / 48000.0, 512}, {0.0, 1.0 / 48000.0, 512}, {-0.0, 1.0 / 48000.0, 512},
        {0.0, 1.0 / 44100.0, 512}, {0.0, 1.0 / 44100.0, 511}, {2.5, 1.0 / 44100.0, 511},
        {2.5, 1.0 / 44100.0, 511}, {0.0, 1.0 / 44100.0, 32},  {0.0, 1.0 / 44100.0, 32},
    };
    HostTimeAdvancer advancer;
    HostTimeInfo time;
    for (const Call& call : calls) {
        time.absoluteTime = call.start;
        const uint64_t frameIndex = time.absoluteFrameIndex;
        advancer.advance(time, call.frames, call.secondsPerFrame);
        const double expected = oneFrameAtATime(call.start, call.secondsPerFrame, call.frames);
        EXPECT_EQ(std::memcmp(&time.absoluteTime, &expected, sizeof expected), 0)
            << call.start << " " << call.secondsPerFrame << " " << call.frames;
        EXPECT_EQ(time.absoluteFrameIndex, frameIndex + call.frames);
    }
}
