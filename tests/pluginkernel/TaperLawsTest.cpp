// The taper laws every layer converts through: their figures, their range
// whatever the input, and the exactness of their inverse.

#include "TaperConstants.h"
#include "TaperLaws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Every comparison with a NaN is false, so each range check below is written to pass only for a
// real in-range value.
const double kNaN = std::nan("");

// A minimum may exceed its maximum (the falling log range, 10 to -10), so checks that need an
// order take low and high with min and max.
struct Range {
    const char* label;
    TaperKind taper;
    double minimum, maximum;
};

// Each law on a typical range, plus the ranges that degrade a law.
const Range kRanges[] = {
    {"linear", TaperKind::Linear, 0.25, 2.0},
    {"log", TaperKind::Log, 0.5, 12.0},
    {"anti-log", TaperKind::AntiLog, 0.0, 1.0},
    {"volt/octave", TaperKind::VoltOctave, 0.005, 1.0},
    {"log, falling range", TaperKind::Log, 10.0, -10.0},
    {"volt/octave through 0 (linear)", TaperKind::VoltOctave, -1.0, 1.0},
    {"volt/octave, negative range", TaperKind::VoltOctave, -8.0, -0.5},
};

}  // namespace

// EXPECT_DOUBLE_EQ allows four units in the last place, so the slope and its inverse need only
// multiply to 1.0 within that. The floor is 10^-2.4, about 0.00398.
TEST(TaperConstants, DeriveFromSlopeAndFloor)
{
    using namespace TaperConstants;
    EXPECT_DOUBLE_EQ(kTaperSlope * kTaperSlopeInverse, 1.0);
    EXPECT_DOUBLE_EQ(kTaperFloor, std::pow(10.0, -2.4));
    EXPECT_DOUBLE_EQ(kFloorOffset, kTaperSlope * std::log10(1.0 + kTaperFloor));
    EXPECT_DOUBLE_EQ(kFloorScale, 0.9992815477827042);
}

TEST(TaperLaws, GiveTheFloorCorrectedFigures)
{
    struct Case {
        TaperKind taper;
        double minimum, maximum, normalized, actual;
    };
    // Worked example for the volt/octave row: 0.005 * 2^(0.5 * log2 200) = 0.005 * √200 ≈
    // 0.0707107. For the linear row: 0.25 + 1.75 * 0.5 = 1.125.
    const Case cases[] = {
        {TaperKind::Log, 0.0, 1.0, 0.5, 0.875376558980341},
        {TaperKind::Log, 0.5, 12.0, 0.3, 9.515491156277704},
        // Below the floor, where the uncorrected law left the range.
        {TaperKind::Log, 0.5, 12.0, 0.01, 3.112169983779336},
        {TaperKind::Log, 0.5, 12.0, 0.001, 0.9660033446730254},
        {TaperKind::AntiLog, 0.0, 1.0, 0.5, 0.12462344101965905},
        {TaperKind::VoltOctave, 0.005, 1.0, 0.5, 0.07071067811865475},
        {TaperKind::Linear, 0.25, 2.0, 0.5, 1.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "taper " << static_cast<int>(c.taper) << " at " << c.normalized);
        EXPECT_DOUBLE_EQ(taperToActual(c.taper, c.minimum, c.maximum, c.normalized), c.actual);
        // The inverse starts from the stated figure rather than the computed one, so both
        // directions are pinned to the table.
        EXPECT_NEAR(taperToNormalized(c.taper, c.minimum, c.maximum, c.actual), c.normalized,
                    1e-14);
    }
}

// The product's Volume: its law is what the reverb's reference renders were
// made with, so it must keep every bit.
TEST(TaperLaws, VoltOctaveKeepsTheKernelsFormulaBitForBit)
{
    // The steps stop at 0.999, and 0 is written as the exact minimum in the expected formula. The
    // top end is checked on its own at the end of this test.
    for (int step = 0; step < 1000; ++step) {
        const double normalized = step / 1000.0;
        const double expected =
            normalized == 0.0 ? 0.005 : 0.005 * std::exp2(normalized * std::log2(1.0 / 0.005));
        // EXPECT_EQ demands identical bits, not the few-ULP tolerance used elsewhere.
        EXPECT_EQ(taperToActual(TaperKind::VoltOctave, 0.005, 1.0, normalized), expected)
            << normalized;
    }
    // At 1.0 only the float the kernel stores is required to be exactly 1.0f.
    EXPECT_EQ(static_cast<float>(taperToActual(TaperKind::VoltOctave, 0.005, 1.0, 1.0)), 1.0f);
}

TEST(TaperLaws, EveryInputLandsInTheRangeAndTheEndsExactly)
{
    // 0.003 and 0.004 fall on either side of the floor (about 0.00398). -0.0 and 1e-300 probe the
    // bottom, and values past 1 probe the clamp.
    const double normalizedInputs[] = {kNaN,  -kInfinity, -1.0, -0.0, 0.0, 1e-300, 1e-4,     0.003,
                                       0.004, 0.01,       0.5,  0.99, 1.0, 1.5,    kInfinity};
    for (const Range& range : kRanges) {
        SCOPED_TRACE(range.label);
        const double low = std::min(range.minimum, range.maximum);
        const double high = std::max(range.minimum, range.maximum);
        for (double normalized : normalizedInputs) {
            const double actual =
                taperToActual(range.taper, range.minimum, range.maximum, normalized);
            EXPECT_TRUE(actual >= low && actual <= high) << normalized << " gave " << actual;
        }
        const auto toActual = [&](double n) {
            return taperToActual(range.taper, range.minimum, range.maximum, n);
        };
        // The ends must be exact rather than near: NaN and -infinity give the minimum, and
        // anything from 1.0 up gives the maximum.
        EXPECT_EQ(toActual(0.0), range.minimum);
        EXPECT_EQ(toActual(kNaN), range.minimum);
        EXPECT_EQ(toActual(-kInfinity), range.minimum);
        EXPECT_EQ(toActual(1.0), range.maximum);
        EXPECT_EQ(toActual(2.0), range.maximum);

        // Actual values outside the range on both sides, including infinities, must still map into
        // 0..1.
        const double actualInputs[] = {kNaN, -kInfinity, low - 1.0, low,
                                       high, high + 1.0, kInfinity};
        for (double actual : actualInputs) {
            const double normalized =
                taperToNormalized(range.taper, range.minimum, range.maximum, actual);
            EXPECT_TRUE(normalized >= 0.0 && normalized <= 1.0) << actual << " gave " << normalized;
        }
        const auto toNormalized = [&](double a) {
            return taperToNormalized(range.taper, range.minimum, range.maximum, a);
        };
        EXPECT_EQ(toNormalized(range.minimum), 0.0);
        EXPECT_EQ(toNormalized(range.maximum), 1.0);
        // A NaN actual value gives 0, matching the NaN-to-minimum rule going the other way.
        EXPECT_EQ(toNormalized(kNaN), 0.0);
    }
}

TEST(TaperLaws, InverseIsExactBothWays)
{
    for (const Range& range : kRanges) {
        SCOPED_TRACE(range.label);
        // The absolute value keeps the falling range's span positive, so the tolerance at 422
        // scales with the range's size.
        const double span = std::fabs(range.maximum - range.minimum);
        for (int step = 1; step < 1000; ++step) {
            // Dense near 0, where the log law is steepest.
            const double normalized = std::pow(step / 1000.0, 3.0);
            const double actual =
                taperToActual(range.taper, range.minimum, range.maximum, normalized);
            EXPECT_NEAR(taperToNormalized(range.taper, range.minimum, range.maximum, actual),
                        normalized, 1e-12);
            // This is the other direction: evenly spaced actual values go to normalized and back.
            const double plain = range.minimum + (range.maximum - range.minimum) * step / 1000.0;
            const double back =
                taperToActual(range.taper, range.minimum, range.maximum,
                              taperToNormalized(range.taper, range.minimum, range.maximum, plain));
            EXPECT_NEAR(back, plain, 1e-12 * span);
        }
    }
}

TEST(TaperLaws, UnknownLawsAndEmptyRangesGiveTheMinimum)
{
    // Any position on this value gives the minimum, and any actual value gives 0.
    const auto unknown = static_cast<TaperKind>(9);
    EXPECT_EQ(taperToActual(unknown, 1.0, 2.0, 0.5), 1.0);
    EXPECT_EQ(taperToActual(unknown, 1.0, 2.0, 1.0), 1.0);
    EXPECT_EQ(taperToNormalized(unknown, 1.0, 2.0, 1.5), 0.0);
    // A range of zero span (3 to 3) must give the minimum and 0, not NaN.
    EXPECT_EQ(taperToActual(TaperKind::Log, 3.0, 3.0, 0.5), 3.0);
    EXPECT_EQ(taperToNormalized(TaperKind::Log, 3.0, 3.0, 3.0), 0.0);
}
