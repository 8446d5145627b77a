// The floating-point mode helper must really change how the processor treats
// denormal numbers, on every processor the kernel builds for, and hand the
// caller's setting back.

#include "FlushDenormals.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Half the smallest normal double: a denormal result, or 0 when flushed.
double halfOfSmallestNormal()
{
    volatile double smallest = std::numeric_limits<double>::min();
    volatile double half = 0.5;
    return smallest * half;
}

TEST(FlushDenormals, ScopeFlushesDenormalResultsAndRestoresTheCallersMode)
{
    if (FlushDenormals::kFlushBits == 0) GTEST_SKIP() << "no flush mode on this processor";
    const bool wasFlushing = FlushDenormals::enabled();
    FlushDenormals::disable();
    EXPECT_GT(halfOfSmallestNormal(), 0.0);
    {
        ScopedFlushDenormals flush;
        EXPECT_TRUE(FlushDenormals::enabled());
        EXPECT_EQ(halfOfSmallestNormal(), 0.0);
    }
    EXPECT_FALSE(FlushDenormals::enabled());
    EXPECT_GT(halfOfSmallestNormal(), 0.0);

    // A caller that already flushes keeps flushing after the scope.
    FlushDenormals::enable();
    {
        ScopedFlushDenormals flush;
    }
    EXPECT_TRUE(FlushDenormals::enabled());
    EXPECT_EQ(halfOfSmallestNormal(), 0.0);

    if (!wasFlushing) FlushDenormals::disable();
}

}  // namespace
