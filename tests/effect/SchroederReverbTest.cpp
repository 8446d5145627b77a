#include "SchroederReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

template <typename Filter>
std::vector<double> impulseResponse(Filter& filter, int length)
{
    std::vector<double> out;
    for (int n = 0; n < length; ++n) {
        filter.processSample(n == 0 ? 1.0 : 0.0);
        out.push_back(filter.getOutput());
    }
    return out;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(CombFilter, ImpulseResponseRepeatsEveryDelayScaledByGain)
{
    struct Case {
        double delay, gain;
    };
    const Case cases[] = {{5, 0.5}, {7, -0.69027}, {3, 0.0}, {1183.203, 0.7}};
    for (const Case& c : cases) {
        CombFilter comb(2000, c.delay, c.gain);
        const int d = static_cast<int>(c.delay);
        const auto out = impulseResponse(comb, 3 * d + 1);
        for (int n = 0; n <= 3 * d; ++n) {
            const double expected = (n % d == 0) ? std::pow(c.gain, n / d) : 0.0;
            ASSERT_DOUBLE_EQ(out[static_cast<size_t>(n)], expected) << "delay " << c.delay << " n " << n;
        }
    }
}

TEST(AllPassFilter, ImpulseResponseIsTheAllPassSeries)
{
    struct Case {
        double delay, gain;
    };
    const Case cases[] = {{4, 0.5}, {110, -0.59979}, {6, 0.0}};
    for (const Case& c : cases) {
        AllPassFilter allPass(500, c.delay, c.gain);
        const int d = static_cast<int>(c.delay);
        const auto out = impulseResponse(allPass, 3 * d + 1);
        const double g = c.gain;
        for (int n = 0; n <= 3 * d; ++n) {
            double expected = 0.0;
            if (n == 0) expected = -g;
            else if (n % d == 0) expected = (1.0 - g * g) * std::pow(g, n / d - 1);
            ASSERT_DOUBLE_EQ(out[static_cast<size_t>(n)], expected) << "delay " << c.delay << " n " << n;
        }
    }
}

TEST(DelayLines, ZeroDelayPassesInputThrough)
{
    CombFilter comb(10, 0.7, 0.9);  // integer part 0
    AllPassFilter allPass(10, 0.0, 0.9);
    for (double x : {1.0, -0.5, 0.25}) {
        comb.processSample(x);
        allPass.processSample(x);
        EXPECT_EQ(comb.getOutput(), x);
        EXPECT_EQ(allPass.getOutput(), x);
    }
}

TEST(DelayLines, DenormalGuardFlushesTinyValues)
{
    // The comb's recirculated value is guarded: 5e-29 never comes back.
    CombFilter comb(10, 2, 1.0);
    comb.processSample(5e-29);
    EXPECT_EQ(comb.getOutput(), 0.0);
    comb.processSample(0.0);
    comb.processSample(0.0);
    EXPECT_EQ(comb.getOutput(), 0.0);

    CombFilter edge(10, 2, 1.0);
    edge.processSample(1e-28);
    EXPECT_EQ(edge.getOutput(), 1e-28);
    edge.processSample(-1e-28);
    EXPECT_EQ(edge.getOutput(), -1e-28);

    // The all-pass guards its output but stores the unguarded value.
    AllPassFilter allPass(10, 2, 0.5);
    allPass.processSample(5e-29);  // output -2.5e-29 -> 0
    EXPECT_EQ(allPass.getOutput(), 0.0);
    allPass.processSample(0.0);
    allPass.processSample(0.0);  // (1 - 0.25) * 5e-29 -> still tiny -> 0
    EXPECT_EQ(allPass.getOutput(), 0.0);
    allPass.setDelayAndGain(2, 0.0);
    allPass.processSample(1.0);
    allPass.processSample(0.0);
    allPass.processSample(0.0);
    EXPECT_EQ(allPass.getOutput(), 1.0);
}

TEST(DelayLines, RestartAndGainChange)
{
    CombFilter comb(100, 10, 0.9);
    for (int n = 0; n < 57; ++n) comb.processSample(std::sin(n));
    comb.setDelayAndGain(8, 0.5);
    for (int n = 0; n < 8; ++n) {
        comb.processSample(n + 1.0);
        EXPECT_EQ(comb.getOutput(), n + 1.0) << n;  // silence behind the input
    }
    comb.processSample(0.0);
    EXPECT_DOUBLE_EQ(comb.getOutput(), 0.5);

    // A gain change keeps the memory: the next output already uses it.
    CombFilter ringing(100, 4, 0.5);
    ringing.processSample(1.0);
    for (int n = 0; n < 3; ++n) ringing.processSample(0.0);
    ringing.setGain(0.25);
    ringing.processSample(0.0);
    EXPECT_DOUBLE_EQ(ringing.getOutput(), 0.25);
}

TEST(DelayLines, DelaysThatDoNotFitStayInsideTheBuffer)
{
    // Buffers hold 2 * maxDelay = 20 cells. Delays beyond that run at 19.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double requested;
        int32_t used;
    };
    const Case cases[] = {{19.9, 19}, {20.0, 19}, {1e12, 19}, {-5.0, 0}, {nan, 0},
                          {std::numeric_limits<double>::infinity(), 19}};
    for (const Case& c : cases) {
        CombFilter comb(10, c.requested, 0.5);
        EXPECT_EQ(comb.delaySamples(), c.used) << c.requested;
        AllPassFilter allPass(10, 0.0, 0.5);
        allPass.setDelayAndGain(c.requested, 0.5);
        EXPECT_EQ(allPass.delaySamples(), c.used) << c.requested;
        // Running past the buffer's end stays in bounds (the sanitizer build checks).
        for (int n = 0; n < 100; ++n) {
            comb.processSample(n == 0 ? 1.0 : 0.0);
            allPass.processSample(n == 0 ? 1.0 : 0.0);
        }
        if (c.used > 0) {
            CombFilter probe(10, c.requested, 0.5);
            const auto out = impulseResponse(probe, c.used + 1);
            EXPECT_DOUBLE_EQ(out[static_cast<size_t>(c.used)], 0.5) << c.requested;
        }
    }
}

// Restarting clears only the cells the new delay reads before writing them.
// A filter restarted that way must match, bit for bit, a freshly built one
// (whose whole buffer is zero), over any history of delay changes.
TEST(DelayLines, PartialClearingIsIdenticalToAFullClear)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    const double delays[] = {1756.4, 12.0, 2678.9, 0.0, 1.0, 88199.0, 3.5, 2406.0};
    constexpr int32_t kMaxDelay = 44100;

    CombFilter comb(kMaxDelay, 1183.0, 0.7);
    AllPassFilter allPass(kMaxDelay, 110.0, -0.6);
    for (double delay : delays) {
        // Fill the memory with history before the restart.
        for (int n = 0; n < 5000; ++n) {
            const double x = sample(random);
            comb.processSample(x);
            allPass.processSample(x);
        }
        comb.setDelayAndGain(delay, -0.69);
        allPass.setDelayAndGain(delay, -0.59979);
        CombFilter freshComb(kMaxDelay, delay, -0.69);
        AllPassFilter freshAllPass(kMaxDelay, delay, -0.59979);
        for (int n = 0; n < 9000; ++n) {
            const double x = sample(random);
            comb.processSample(x);
            freshComb.processSample(x);
            allPass.processSample(x);
            freshAllPass.processSample(x);
            ASSERT_TRUE(sameBits(comb.getOutput(), freshComb.getOutput())) << delay << " " << n;
            ASSERT_TRUE(sameBits(allPass.getOutput(), freshAllPass.getOutput())) << delay << " " << n;
        }
    }
}

TEST(SchroederReverb, CombsInParallelThenAllPassesInSeries)
{
    const ReverbSettings settings{1183, -0.69, 2406, -0.6, 1756, -0.57, 2678, -0.57,
                                  110,  -0.6,  198,  -0.6};
    SchroederReverb reverb(44100, settings);
    CombFilter c1(44100, 1183, -0.69), c2(44100, 2406, -0.6), c3(44100, 1756, -0.57),
        c4(44100, 2678, -0.57);
    AllPassFilter a1(44100, 110, -0.6), a2(44100, 198, -0.6);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    for (int n = 0; n < 6000; ++n) {
        const double x = sample(random);
        reverb.processSample(x);
        c1.processSample(x);
        c2.processSample(x);
        c3.processSample(x);
        c4.processSample(x);
        a1.processSample(((c1.getOutput() + c2.getOutput()) + c3.getOutput()) + c4.getOutput());
        a2.processSample(a1.getOutput());
        ASSERT_TRUE(sameBits(reverb.getOutput(), a2.getOutput())) << n;
    }

    // setGains keeps the tail; setDelaysAndGains restarts every filter from silence.
    reverb.setGains(-0.5, -0.5, -0.5, -0.5, -0.6, -0.6);
    EXPECT_EQ(reverb.comb3.gain, -0.5);
    EXPECT_EQ(reverb.settings.combGain4, -0.5);
    reverb.processSample(0.0);
    EXPECT_NE(reverb.getOutput(), 0.0);
    reverb.setDelaysAndGains(settings);
    for (int n = 0; n < 100; ++n) {
        reverb.processSample(0.0);
        ASSERT_EQ(reverb.getOutput(), 0.0);
    }
}
