// The host-side taper laws, display and text entry, with the figures the
// floor-corrected laws must produce.

#include "TaperParameters.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::PluginShell;

template <typename TaperClass>
IPtr<Parameter> make(double minimum, double maximum, double defaultActual)
{
    return owned(new TaperClass(STR16("Test"), 7, STR16("dB"), minimum, maximum, defaultActual));
}

std::string text(const Parameter& parameter, ParamValue normalized)
{
    String128 wide{};
    parameter.toString(normalized, wide);
    char narrow[128] = {};
    UString(wide, 128).toAscii(narrow, sizeof(narrow));
    return narrow;
}

struct LawCase {
    const char* name;
    std::function<IPtr<Parameter>()> create;
    enum { ToNormalized, ToPlain } direction;
    double input;
    double expected;
};

TEST(TaperParameters, LawsGiveTheFloorCorrectedFigures)
{
    const auto log01 = [] { return make<LogParameter>(0.0, 1.0, 0.0); };
    const auto antiLog01 = [] { return make<AntiLogParameter>(0.0, 1.0, 0.0); };
    const auto volume = [] { return make<VoltOctaveParameter>(0.005, 1.0, 1.0); };
    const std::vector<LawCase> cases = {
        {"log to normalized", log01, LawCase::ToNormalized, 0.5, 0.05935094133019447},
        {"log to plain", log01, LawCase::ToPlain, 0.5, 0.8753765821456909},
        {"log ends", log01, LawCase::ToPlain, 1.0, 1.0},
        {"log ends", log01, LawCase::ToPlain, 0.0, 0.0},
        {"log ends", log01, LawCase::ToNormalized, 1.0, 1.0},
        {"log ends", log01, LawCase::ToNormalized, 0.0, 0.0},
        {"log below range", log01, LawCase::ToNormalized, -5.0, 0.0},
        {"log normalized above 1", log01, LawCase::ToPlain, 3.0, 1.0},
        {"anti-log to normalized", antiLog01, LawCase::ToNormalized, 0.5, 0.9406490325927734},
        {"anti-log to plain", antiLog01, LawCase::ToPlain, 0.5, 0.12462395429611206},
        {"anti-log normalized below 0", antiLog01, LawCase::ToPlain, -1.0, 0.0},
        {"volt/octave to plain", volume, LawCase::ToPlain, 0.5, 0.0707106839865446},
        {"volt/octave at 0", volume, LawCase::ToPlain, 0.0, 0.004999999888241289},
        {"volt/octave at 1", volume, LawCase::ToPlain, 1.0, 1.0},
        {"volt/octave top", volume, LawCase::ToNormalized, 1.0, 1.0},
        {"volt/octave bottom", volume, LawCase::ToNormalized, 0.005, 0.0},
        {"volt/octave above range", volume, LawCase::ToNormalized, 4.0, 1.0},
    };
    for (const LawCase& c : cases) {
        SCOPED_TRACE(c.name);
        IPtr<Parameter> parameter = c.create();
        const double result = c.direction == LawCase::ToPlain ? parameter->toPlain(c.input)
                                                              : parameter->toNormalized(c.input);
        EXPECT_DOUBLE_EQ(result, c.expected);
    }
}

TEST(TaperParameters, RoundTripsAreCloseNotExact)
{
    auto log01 = make<LogParameter>(0.0, 1.0, 0.0);
    auto antiLog01 = make<AntiLogParameter>(0.0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(log01->toPlain(log01->toNormalized(0.5)), 0.5003166794776917);
    EXPECT_DOUBLE_EQ(antiLog01->toPlain(antiLog01->toNormalized(0.5)), 0.49968376755714417);
}

TEST(TaperParameters, StartAtTheDefaultThroughTheirOwnLaw)
{
    auto volume = make<VoltOctaveParameter>(0.005, 1.0, 0.0707106839865446);
    EXPECT_NEAR(volume->getInfo().defaultNormalizedValue, 0.5, 1e-6);
    EXPECT_EQ(volume->getNormalized(), volume->getInfo().defaultNormalizedValue);
    EXPECT_EQ(volume->getInfo().id, 7u);
    EXPECT_EQ(volume->getInfo().flags, ParameterInfo::kCanAutomate);
    EXPECT_EQ(volume->getInfo().stepCount, 0);
}

TEST(TaperParameters, ShowAndParseTheActualValue)
{
    auto volume = make<VoltOctaveParameter>(0.005, 1.0, 1.0);
    volume->setPrecision(2);
    EXPECT_EQ(text(*volume, 0.5), "0.07");
    EXPECT_EQ(text(*volume, 1.0), "1.00");

    ParamValue normalized = -1.0;
    String128 typed{};
    UString(typed, 128).fromAscii("1");
    EXPECT_TRUE(volume->fromString(typed, normalized));
    EXPECT_DOUBLE_EQ(normalized, 1.0);
    UString(typed, 128).fromAscii("loud");
    normalized = 0.25;
    EXPECT_FALSE(volume->fromString(typed, normalized));
    EXPECT_EQ(normalized, 0.25);
    EXPECT_FALSE(volume->fromString(nullptr, normalized));
}

TEST(PeakParameter, ShowsThreeDecimalsOrMinusInfinityAndRefusesTyping)
{
    auto meter = owned(new PeakParameter(ParameterInfo::kIsReadOnly, 9, STR16("Meter")));
    EXPECT_EQ(meter->getNormalized(), 1.0);
    EXPECT_EQ(meter->getInfo().defaultNormalizedValue, 0.5);
    EXPECT_EQ(text(*meter, 0.5), "0.500");
    String128 wide{};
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
