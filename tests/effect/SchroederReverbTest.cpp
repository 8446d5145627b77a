/*
 * Checks the comb and all-pass delay lines, and the Schroeder network built from them. It compares
 * impulse responses with their closed forms and covers zero delay, the flush of tiny values,
 * restarts and gain changes, and delays that do not fit the buffer. It also requires bit-for-bit
 * agreement between partial and full clearing, and between block-wise and sample-wise processing.
 * The helpers feed a unit impulse, then compare values and ring state by their bytes, so a signed
 * zero or a NaN pattern counts as a difference. The tests read the public fields of DelayLine and
 * SchroederReverb directly.
 */
#include "SchroederReverb.h"

#include "ReverbBlockKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Feeds 1 at n = 0 and zeros afterwards, reading the output after each sample, so out[n] is the
// response at lag n.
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

// Uses memcmp instead of ==, so -0.0 and 0.0 differ while two NaNs with identical bits match.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Position, last output and every ring cell, on the bits.
bool sameLine(const DelayLine& a, const DelayLine& b)
{
    // A zero-delay line passes its input through and never reads its cell.
    return a.ringIndex == b.ringIndex && a.ringLength == b.ringLength &&
           sameBits(a.output, b.output) &&
           (a.zeroDelay || std::memcmp(a.buffer.get() + a.ringStart, b.buffer.get() + b.ringStart,
                                       static_cast<size_t>(a.ringLength) * sizeof(double)) == 0);
}

}  // namespace

TEST(CombFilter, ImpulseResponseRepeatsEveryDelayScaledByGain)
{
    struct Case {
        double delay, gain;
    };
    // The fractional delay 1183.203 is checked at its integer part 1183, and gain 0 leaves only
    // the direct sample. A negative gain makes the echoes alternate in sign.
    const Case cases[] = {{5, 0.5}, {7, -0.69027}, {3, 0.0}, {1183.203, 0.7}};
    for (const Case& c : cases) {
        CombFilter comb(2000, c.delay, c.gain);
        const int d = static_cast<int>(c.delay);
        const auto out = impulseResponse(comb, 3 * d + 1);
        for (int n = 0; n <= 3 * d; ++n) {
            // Echo k lands at n = k * d with amplitude gain^k, and every other lag is zero. For
            // delay 5 and gain 0.5 that is 1, 0.5, 0.25 and 0.125 at n = 0, 5, 10 and 15.
            const double expected = (n % d == 0) ? std::pow(c.gain, n / d) : 0.0;
            ASSERT_DOUBLE_EQ(out[static_cast<size_t>(n)], expected)
                << "delay " << c.delay << " n " << n;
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
            // The direct path gives -g at n = 0, and each later multiple of d gives (1 - g^2) *
            // g^(k - 1). For g = 0.5 and d = 4 that is -0.5, 0.75 and 0.375 at n = 0, 4 and 8.
            if (n == 0)
                expected = -g;
            else if (n % d == 0)
                expected = (1.0 - g * g) * std::pow(g, n / d - 1);
            ASSERT_DOUBLE_EQ(out[static_cast<size_t>(n)], expected)
                << "delay " << c.delay << " n " << n;
        }
    }
}

TEST(DelayLines, ZeroDelayPassesInputThrough)
{
    // A delay of 0.7 truncates to 0, so this comb is a zero-delay line as well.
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
    // The input 5e-29 is already flushed in the output, not only in the recirculated value.
    comb.processSample(5e-29);
    EXPECT_EQ(comb.getOutput(), 0.0);
    comb.processSample(0.0);
    comb.processSample(0.0);
    EXPECT_EQ(comb.getOutput(), 0.0);

    CombFilter edge(10, 2, 1.0);
    edge.processSample(1e-28);
    // 1e-28 survives with either sign, so the flush threshold lies between 5e-29 and 1e-28 and is
    // applied to the magnitude.
    EXPECT_EQ(edge.getOutput(), 1e-28);
    edge.processSample(-1e-28);
    EXPECT_EQ(edge.getOutput(), -1e-28);

    // The all-pass guards its output but stores the unguarded value.
    AllPassFilter allPass(10, 2, 0.5);
    allPass.processSample(5e-29);  // output -2.5e-29 -> 0
    EXPECT_EQ(allPass.getOutput(), 0.0);
    allPass.processSample(0.0);
    // The stored 5e-29 returns scaled by 1 - 0.25, giving 3.75e-29, which is still below the
    // threshold.
    allPass.processSample(0.0);  // (1 - 0.25) * 5e-29 -> still tiny -> 0
    EXPECT_EQ(allPass.getOutput(), 0.0);
    // Restarting with gain 0 clears the memory and turns the all-pass into a pure two-sample
    // delay, so the 1 reappears unscaled on the third output.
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
    // The restart drops the 57 samples of history, so for the first 8 samples only the input
    // reaches the output.
    comb.setDelayAndGain(8, 0.5);
    for (int n = 0; n < 8; ++n) {
        comb.processSample(n + 1.0);
        EXPECT_EQ(comb.getOutput(), n + 1.0) << n;  // silence behind the input
    }
    comb.processSample(0.0);
    // At the ninth sample the first input 1.0 returns, scaled by the new gain: 1.0 * 0.5.
    EXPECT_DOUBLE_EQ(comb.getOutput(), 0.5);

    // A gain change keeps the memory: the next output already uses it.
    CombFilter ringing(100, 4, 0.5);
    ringing.processSample(1.0);
    for (int n = 0; n < 3; ++n) ringing.processSample(0.0);
    // At the next sample the impulse has gone round the 4-sample ring once. The output is 0.25,
    // not 0.5, because the new gain applies at once.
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
    // The delays used follow these cases. Anything at or past 20 runs at 19, including infinity,
    // while negative and NaN requests run at 0.
    const Case cases[] = {{19.9, 19}, {20.0, 19}, {1e12, 19},
                          {-5.0, 0},  {nan, 0},   {std::numeric_limits<double>::infinity(), 19}};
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
        // With a nonzero delay the first echo must land exactly at the delay used, scaled by the
        // gain.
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
    // A fixed seed makes every run feed the same samples.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    // The list mixes zero, one, fractional and very long delays after short ones. A restart
    // therefore has to clear cells the previous delay left holding history. By the clamping rule
    // above, 88199 is the longest delay 2 * kMaxDelay cells allow.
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
            // Any leftover history read by the restarted filter would show as a bit difference
            // from the fresh one.
            ASSERT_TRUE(sameBits(comb.getOutput(), freshComb.getOutput())) << delay << " " << n;
            ASSERT_TRUE(sameBits(allPass.getOutput(), freshAllPass.getOutput()))
                << delay << " " << n;
        }
    }
}

TEST(SchroederReverb, CombsInParallelThenAllPassesInSeries)
{
    // The values are grouped as delay and gain pairs, for four combs and then two all-passes,
    // matching the filters built below.
    const ReverbSettings settings{1183, -0.69, 2406, -0.6, 1756, -0.57,
                                  2678, -0.57, 110,  -0.6, 198,  -0.6};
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
        // Floating-point addition is not associative, so the sum is written in the left-to-right
        // order the network must use to match bit for bit.
        a1.processSample(((c1.getOutput() + c2.getOutput()) + c3.getOutput()) + c4.getOutput());
        a2.processSample(a1.getOutput());
        ASSERT_TRUE(sameBits(reverb.getOutput(), a2.getOutput())) << n;
    }

    // setGains keeps the tail; setDelaysAndGains restarts every filter from silence.
    reverb.setGains(-0.5, -0.5, -0.5, -0.5, -0.6, -0.6);
    EXPECT_EQ(reverb.comb3.gain, -0.5);
    EXPECT_EQ(reverb.settings.combGain4, -0.5);
    reverb.processSample(0.0);
    // A nonzero output from silent input shows the tail survived setGains.
    EXPECT_NE(reverb.getOutput(), 0.0);
    reverb.setDelaysAndGains(settings);
    for (int n = 0; n < 100; ++n) {
        reverb.processSample(0.0);
        // After the restart, silent input must give exactly zero from every filter.
        ASSERT_EQ(reverb.getOutput(), 0.0);
    }
}

// processBlock runs each filter over ring segments with the block loops of one
// instruction-set variant; it must give the one-sample path's values bit for
// bit, including the flush of tiny values and the sign of zeros, for every
// delay from 0 up and every way of cutting the input into blocks.
TEST(SchroederReverb, BlockWiseEqualsSampleWise)
{
    struct Case {
        const char* name;
        ReverbSettings settings;
    };
    const Case cases[] = {
        {"network delays",
         {1183, -0.69, 2406, -0.6, 1756, -0.57, 2678, -0.57, 110, -0.6, 198, -0.6}},
        {"zero and one-sample delays", {0, -0.69, 1, 0.5, 0, 0.9, 2, -0.3, 0, -0.6, 1, 0.6}},
        {"short rings", {3, 0.9, 5, -0.9, 7, 0.5, 11, -0.5, 2, -0.6, 13, 0.6}},
    };
    // Values around the flush threshold and zeros of both signs, between noise.
    const double awkward[] = {5e-29, -5e-29, 1e-28, -1e-28, -0.0, 0.0, 1e-300, -1e-29};
    // Each instruction-set variant available on this machine is checked separately.
    for (const ReverbBlockKernels* kernels : availableReverbBlockKernels()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kernels->name) + ", " + c.name);
            SchroederReverb sampleWise(64, c.settings), blockWise(64, c.settings, 3);
            std::mt19937 random(11);
            std::uniform_real_distribution<double> sample(-1.0, 1.0);
            // Random block lengths from 1 to 300 put block edges at every position relative to the
            // ring wraps.
            std::uniform_int_distribution<int32_t> blockLength(1, 300);
            for (int block = 0; block < 60; ++block) {
                const int32_t length = blockLength(random);
                std::vector<double> input(static_cast<size_t>(length)), output(input.size());
                for (size_t i = 0; i < input.size(); ++i)
                    input[i] = block % 3 == 0   ? awkward[i % std::size(awkward)]
                               : block % 3 == 1 ? sample(random) * 1e-27
                                                : sample(random);
                blockWise.processBlock(input.data(), output.data(), length, *kernels);
                for (size_t i = 0; i < input.size(); ++i) {
                    sampleWise.processSample(input[i]);
                    ASSERT_TRUE(sameBits(sampleWise.getOutput(), output[i]))
                        << "block " << block << " sample " << i;
                }
                // The reverb's final output must match as well as each sample written to the
                // buffer.
                ASSERT_TRUE(sameBits(sampleWise.getOutput(), blockWise.getOutput()));
                const DelayLine* sampleLines[] = {&sampleWise.comb1,    &sampleWise.comb2,
                                                  &sampleWise.comb3,    &sampleWise.comb4,
                                                  &sampleWise.allPass1, &sampleWise.allPass2};
                const DelayLine* blockLines[] = {&blockWise.comb1,    &blockWise.comb2,
                                                 &blockWise.comb3,    &blockWise.comb4,
                                                 &blockWise.allPass1, &blockWise.allPass2};
                // The ring positions and contents must also match, so each following block starts
                // from identical state.
                for (size_t line = 0; line < 6; ++line)
                    ASSERT_TRUE(sameLine(*sampleLines[line], *blockLines[line]))
                        << "block " << block << " filter " << line;
            }
        }
    }
}
