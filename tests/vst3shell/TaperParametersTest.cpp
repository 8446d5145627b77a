// The host-side taper parameters: the kernel's laws, the default, display and
// text entry.

#include "TaperParameters.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::PluginShell;

// Builds a taper parameter with id 7 and unit "dB" over the given range and default; owned() puts
// the new object into the IPtr without an extra reference.
template <typename TaperClass>
IPtr<Parameter> make(double minimum, double maximum, double defaultActual)
{
    return owned(new TaperClass(STR16("Test"), 7, STR16("dB"), minimum, maximum, defaultActual));
}

// Renders a normalized value through the parameter's own toString and narrows the UTF-16 result to
// ASCII, so the tests compare plain std::string text.
std::string text(const Parameter& parameter, ParamValue normalized)
{
    String128 wide{};
    parameter.toString(normalized, wide);
    char narrow[128] = {};
    UString(wide, 128).toAscii(narrow, sizeof(narrow));
    return narrow;
}

TEST(TaperParameters, ConvertWithTheKernelsLaw)
{
    struct Case {
        const char* name;
        IPtr<Parameter> parameter;
        TaperKind taper;
        double minimum, maximum;
    };
    // Each row pairs a parameter with the taper kind and bounds it was built with, so its
    // conversions can be checked against the free kernel functions.
    const Case cases[] = {
        {"log", make<LogParameter>(0.5, 12.0, 5.0), TaperKind::Log, 0.5, 12.0},
        {"anti-log", make<AntiLogParameter>(0.0, 1.0, 0.0), TaperKind::AntiLog, 0.0, 1.0},
        {"volt/octave", make<VoltOctaveParameter>(0.005, 1.0, 1.0), TaperKind::VoltOctave, 0.005,
         1.0},
    };
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, the infinities and values outside 0 to 1 are included, so both sides must agree at and
    // beyond the ends, not only inside.
    const double inputs[] = {std::nan(""), -inf, -1.0, 0.0, 0.001, 0.01, 0.5, 1.0, 3.0, inf};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (double input : inputs) {
            EXPECT_EQ(c.parameter->toPlain(input),
                      taperToActual(c.taper, c.minimum, c.maximum, input))
                << input;
            // Plain inputs spread linearly over the range; for the log row, input 0.5 gives 0.5 +
            // 11.5 × 0.5 = 6.25.
            const double plain = c.minimum + (c.maximum - c.minimum) * input;
            EXPECT_EQ(c.parameter->toNormalized(plain),
                      taperToNormalized(c.taper, c.minimum, c.maximum, plain))
                << plain;
        }
    }
}

TEST(TaperParameters, StartAtTheDefaultThroughTheirOwnLaw)
{
    // The test expects this default to land at normalized 0.5 under the volt/octave law over 0.005
    // to 1, and the parameter to start there.
    auto volume = make<VoltOctaveParameter>(0.005, 1.0, 0.07071067811865475);
    EXPECT_NEAR(volume->getInfo().defaultNormalizedValue, 0.5, 1e-12);
    EXPECT_EQ(volume->getNormalized(), volume->getInfo().defaultNormalizedValue);
    EXPECT_EQ(volume->getInfo().id, 7u);
    EXPECT_EQ(volume->getInfo().flags, ParameterInfo::kCanAutomate);
    EXPECT_EQ(volume->getInfo().stepCount, 0);
    // The listed default reads back as the table's default.
    auto rate = make<LogParameter>(0.5, 12.0, 5.0);
    EXPECT_NEAR(rate->toPlain(rate->getInfo().defaultNormalizedValue), 5.0, 1e-12);
    rate->setPrecision(5);
    EXPECT_EQ(text(*rate, rate->getInfo().defaultNormalizedValue), "5.00000");
}

TEST(TaperParameters, ShowAndParseTheActualValue)
{
    auto volume = make<VoltOctaveParameter>(0.005, 1.0, 1.0);
    volume->setPrecision(2);
    // With two decimals, normalized 0.5 shows 0.07, close to the default used in the test above.
    EXPECT_EQ(text(*volume, 0.5), "0.07");
    EXPECT_EQ(text(*volume, 1.0), "1.00");

    // -1 is a sentinel: a successful parse must overwrite it.
    ParamValue normalized = -1.0;
    String128 typed{};
    UString(typed, 128).fromAscii("1");
    EXPECT_TRUE(volume->fromString(typed, normalized));
    EXPECT_DOUBLE_EQ(normalized, 1.0);
    UString(typed, 128).fromAscii("loud");
    // Reset to 0.25 to show that a failed parse leaves the output untouched.
    normalized = 0.25;
    EXPECT_FALSE(volume->fromString(typed, normalized));
    EXPECT_EQ(normalized, 0.25);
    EXPECT_FALSE(volume->fromString(nullptr, normalized));
}

TEST(PeakParameter, ShowsThreeDecimalsOrMinusInfinityAndRefusesTyping)
{
    auto meter = owned(new PeakParameter(ParameterInfo::kIsReadOnly, 9, STR16("Meter")));
    // The meter starts at normalized 1.0 although its listed default is 0.5, so start value and
    // default are checked separately.
    EXPECT_EQ(meter->getNormalized(), 1.0);
    EXPECT_EQ(meter->getInfo().defaultNormalizedValue, 0.5);
    EXPECT_EQ(text(*meter, 0.5), "0.500");
    String128 wide{};
    // A value this small reads as a minus sign followed by the infinity sign and nothing else.
    meter->toString(0.00005, wide);
    EXPECT_EQ(wide[0], u'-');
    EXPECT_EQ(wide[1], u'\u221E');
    EXPECT_EQ(wide[2], 0);
    ParamValue value = 0.0;
    UString(wide, 128).fromAscii("0.5");
    EXPECT_FALSE(meter->fromString(wide, value));
    EXPECT_EQ(meter->toPlain(0.3), 0.3);
}

}  // namespace
