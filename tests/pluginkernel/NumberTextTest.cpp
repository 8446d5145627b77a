// Number texts: exactly the C library's in the "C" locale, and the same
// again under a German process locale, which must be left as it was.

#include "NumberText.h"

#include "../support/ProcessLocale.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using TarrowTestSupport::GermanLocale;

// Each value is written at every precision in kPrecisions, covering signed zeros, a rounding tie,
// values just around the two-digit cut-off, a subnormal, the extremes, both infinities and NaN. A
// negative precision counts as omitted in printf, so the -1 entry gives 6 digits after the point
// for %f and 6 significant digits for %g.
const double kValues[] = {0.0,
                          -0.0,
                          1.5,
                          -2.25,
                          0.125,  // a tie: printf rounds it to even ("0.12")
                          0.005,
                          1.0 / 3.0,
                          0.0049999,
                          123456789.0,
                          1e-7,
                          2.5e-310,
                          1e300,
                          -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
const int kPrecisions[] = {0, 1, 2, 3, 6, 17, -1};

// Texts a user, a host or a file may hold, and extremes of the syntax.
std::vector<std::string> texts()
{
    // Among these, "1e" and "1e+" are read by the C library as just "1", a bare "0x" as just "0",
    // and "1,5" stops at the comma in the "C" locale. The length each text reads to must therefore
    // match, not only its value.
    return {"1.5",
            " \t-2.25e3 dB",
            "+0.5",
            ".5",
            "5.",
            "1e",
            "1e+",
            "1e-2 s",
            "-",
            "+-1",
            "--1",
            "",
            "abc",
            "  ",
            "0x1p3",
            "-0X.8p1",
            "0x",
            "0xg",
            "0x-1",
            "inf",
            "-Infinity",
            "nan",
            "nan(12)",
            "1e999",
            "-1e999",
            "1e-400",
            "-1e-400",
            "4e-320",
            "1e-50",
            "1e39",
            "1,5",
            "0x1p99999",
            "0x1p-99999",
            "1e400000000000000000000",
            "1e-400000000000000000000",
            "0.000000000000000000000000000001e-300",
            "1" + std::string(400, '0'),
            "0." + std::string(400, '0') + "1"};
}

// Results of strtod and strtof for one text. A length of 0 means the C library converted nothing,
// because it then sets the end pointer back to the start.
struct ReadByTheCLibrary {
    double value;
    size_t length;
    bool rangeError;
    float floatValue;
    size_t floatLength;
    bool floatRangeError;
};

ReadByTheCLibrary readInTheCLocale(const std::string& number)
{
    const char* text = number.c_str();
    ReadByTheCLibrary read{};
    char* end = nullptr;
    // errno is cleared before each call because strtod and strtof only set it on a range error and
    // never clear it, so a stale ERANGE would be read as this text's error.
    errno = 0;
    read.value = std::strtod(text, &end);
    read.rangeError = errno == ERANGE;
    read.length = static_cast<size_t>(end - text);
    errno = 0;
    read.floatValue = std::strtof(text, &end);
    read.floatRangeError = errno == ERANGE;
    read.floatLength = static_cast<size_t>(end - text);
    return read;
}

// NaNs count as the same when their sign bits match. Other values must compare equal and also
// share a sign bit, which tells 0.0 from -0.0 although they compare equal with ==.
template <typename Number>
bool same(Number a, Number b)
{
    return (std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b)) ||
           (a == b && std::signbit(a) == std::signbit(b));
}

template <typename Number>
void expectReadAs(const std::optional<NumberText::Leading<Number>>& read, Number value,
                  size_t length, bool rangeError)
{
    // When the C library read nothing, NumberText must give no result at all rather than a zero of
    // length 0.
    if (length == 0) {
        EXPECT_FALSE(read.has_value());
        return;
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(same(read->value, value)) << read->value << " against " << value;
    EXPECT_EQ(read->length, length);
    // inRange is the opposite of the ERANGE flag: for example, "1e999" overflows, so strtod sets
    // ERANGE and NumberText must report inRange false.
    EXPECT_EQ(!read->inRange, rangeError);
}

// The parameter is true for the run under the German locale and false for the run in the "C"
// locale.
class NumberTextTest : public ::testing::TestWithParam<bool> {};

// Run once in the "C" locale and once in the German one; the C library's
// answers are always taken in the "C" locale.
TEST_P(NumberTextTest, WritesAndReadsAsTheCLibraryDoesInTheCLocale)
{
    // All expected texts and reads are built here, before any switch of locale, so snprintf and
    // strtod work with a '.' decimal point.
    std::vector<std::string> fixedTexts, generalTexts;
    for (double value : kValues) {
        for (int precision : kPrecisions) {
            char buffer[400];
            std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
            fixedTexts.push_back(buffer);
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
            generalTexts.push_back(buffer);
        }
    }
    const std::vector<std::string> numbers = texts();
    std::vector<ReadByTheCLibrary> reads;
    for (const std::string& text : numbers) reads.push_back(readInTheCLocale(text));

    // The German locale is made only on the German run. An empty name means the system lacks it,
    // and the test is skipped.
    std::optional<GermanLocale> german;
    if (GetParam()) {
        german.emplace();
        if (german->name().empty()) GTEST_SKIP() << GermanLocale::kMissing;
    }
    // The locale in force is taken after any switch and checked again at the end, so every
    // NumberText call must leave the process locale unchanged.
    const std::string locale = GermanLocale::current();

    // at walks fixedTexts and generalTexts in the same nested value-then-precision order in which
    // they were filled.
    size_t at = 0;
    for (double value : kValues) {
        for (int precision : kPrecisions) {
            SCOPED_TRACE(testing::Message() << value << " at precision " << precision);
            EXPECT_EQ(NumberText::fixed(value, precision), fixedTexts[at]);
            EXPECT_EQ(NumberText::general(value, precision), generalTexts[at]);
            ++at;
        }
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "\"" << numbers[i] << "\"");
        const ReadByTheCLibrary& c = reads[i];
        expectReadAs(NumberText::leadingDouble(numbers[i]), c.value, c.length, c.rangeError);
        expectReadAs(NumberText::leadingFloat(numbers[i]), c.floatValue, c.floatLength,
                     c.floatRangeError);
    }
    EXPECT_EQ(GermanLocale::current(), locale);
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberTextTest, ::testing::Values(false, true),
                         [](const auto& locale) { return locale.param ? "German" : "C"; });

TEST(NumberText, TypedNumbersRefuseADecimalCommaAndWholeNumbersAnythingAfter)
{
    struct Case {
        const char* text;
        std::optional<double> typed;
        std::optional<double> whole;
    };
    // From these cases, the typed readers refuse a number when a comma directly followed by a
    // digit comes after it ("1,5"). Any other comma, or trailing text, is allowed ("2, 3" and
    // "2,x" give 2). wholeDouble allows leading blanks but nothing at all after the number, not
    // even one space ("1.5 ").
    const Case cases[] = {
        {"1.5", 1.5, 1.5},
        {" 0.75 Sec", 0.75, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"-3,25 dB", std::nullopt, std::nullopt},
        {"2, 3", 2.0, std::nullopt},
        {"2,x", 2.0, std::nullopt},
        {"2,", 2.0, std::nullopt},
        {" 1e-2", 0.01, 0.01},
        {"1.5 ", 1.5, std::nullopt},
        {"s", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto typed = NumberText::typedDouble(c.text);
        ASSERT_EQ(typed.has_value(), c.typed.has_value());
        if (typed) {
            EXPECT_EQ(typed->value, *c.typed);
        }
        // The float reader must agree with the double expectation narrowed to float.
        const auto typedFloat = NumberText::typedFloat(c.text);
        ASSERT_EQ(typedFloat.has_value(), c.typed.has_value());
        if (typedFloat) {
            EXPECT_EQ(typedFloat->value, static_cast<float>(*c.typed));
        }
        EXPECT_EQ(NumberText::wholeDouble(c.text), c.whole);
    }
}

}  // namespace
