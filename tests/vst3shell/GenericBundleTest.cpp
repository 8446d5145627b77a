// What every bundle built with the shell must do, whichever kernel it holds:
// the same checks over every VST 3 bundle the build lists (or the list named
// by TARROW_VST3_BUNDLE_LIST), each held to the facts its own kernel states.

#include "BundleList.h"
#include "LoadedPlugin.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/gui/iplugview.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace TarrowTest {
namespace {

// What a kernel's registration says its bundle answers, as the bundle
// function's probe wrote it (tests/support/BundleFactsMain.cpp).
struct KernelFacts {
    // The name, vendor, class ID and sub-categories are compared as whole strings against what the
    // factory reports, so any difference in spacing or case fails the factory test.
    std::string name;
    std::string vendor;
    std::string classId;  // registry form
    std::string subCategories;
    int32 parameterCount = 0;  // the kernel's, without Bypass and program change
    int32 appendedCount = 0;   // the last of them, saved after the bypass word
    int32 inputBuses = 0;      // the main input, plus the side-chain when declared
    bool hasEditor = false;

    // False when the file lacks a fact.
    bool read(const std::string& path)
    {
        // Every listed key is checked before any field is set, so a file missing one key leaves
        // the struct at its defaults and returns false.
        const std::map<std::string, std::string> values = readKeyValues(path);
        for (const char* key : {"name", "vendor", "classId", "subCategories", "parameterCount",
                                "appendedCount", "sideChain", "editor"}) {
            if (values.count(key) == 0) return false;
        }
        name = values.at("name");
        vendor = values.at("vendor");
        classId = values.at("classId");
        subCategories = values.at("subCategories");
        // std::atoi gives 0 for text that does not start with a number, so a malformed count reads
        // as zero instead of failing the read.
        parameterCount = std::atoi(values.at("parameterCount").c_str());
        appendedCount = std::atoi(values.at("appendedCount").c_str());
        // Only the exact text "1" adds the side-chain: "1" gives 2 input buses, while "0", "true"
        // or anything else gives 1.
        inputBuses = 1 + (values.at("sideChain") == "1" ? 1 : 0);
        // Like the side-chain, only the exact text "1" counts as having an editor.
        hasEditor = values.at("editor") == "1";
        return true;
    }
};

// A line of the list: the bundle's name, its folder, its kernel's facts file.
const std::string& bundleFolder(const ListedBundle& bundle) { return bundle.fields.at(0); }
// Only the folder and the facts file are in fields; the bundle's name is in the entry's own name,
// which the instantiation uses as the test's name.
const std::string& factsFile(const ListedBundle& bundle) { return bundle.fields.at(1); }

// One run of every test per listed bundle; SetUp reads that bundle's facts and loads its module
// anew for each test.
class GenericBundleTest : public ::testing::TestWithParam<ListedBundle> {
protected:
    void SetUp() override
    {
        // Checked first because both accessors call at() on indices 0 and 1; a fatal failure in
        // SetUp also keeps the test body from running.
        ASSERT_EQ(GetParam().fields.size(), 2u) << "a VST 3 bundle's line is name, folder, facts";
        ASSERT_TRUE(facts.read(factsFile(GetParam()))) << "no facts in " << factsFile(GetParam());
        std::string error;
        // The fixture owns the module for the whole test; every instance in a test is created from
        // its factory.
        module = TarrowHost::PluginModule::load(bundleFolder(GetParam()), error);
        ASSERT_NE(module, nullptr) << error;
    }

    // Returns an instance of class 0, the factory's only class, already initialized, set up and
    // processing. EXPECT is used instead of ASSERT because gtest's ASSERT needs a void function;
    // the result is null only when creation fails, and callers assert on that.
    std::unique_ptr<TarrowHost::PluginInstance> activeInstance()
    {
        std::string error;
        auto plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        EXPECT_NE(plugin, nullptr) << error;
        if (!plugin) return plugin;
        EXPECT_EQ(plugin->initialize(&hostContext), kResultOk);
        // Stereo main input and stereo output, one arrangement each.
        SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
        EXPECT_EQ(plugin->processor()->setBusArrangements(&in, 1, &out, 1), kResultTrue);
        // A maximum block of 256 samples at 48 kHz; every block the tests later process is 256 or
        // 16 samples, so none goes past it.
        ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
        EXPECT_EQ(plugin->processor()->setupProcessing(setup), kResultOk);
        EXPECT_EQ(plugin->component()->setActive(true), kResultOk);
        plugin->processor()->setProcessing(true);
        return plugin;
    }

    // Undoes the last two steps of activeInstance in reverse order; neither result is checked.
    static void deactivate(TarrowHost::PluginInstance& plugin)
    {
        plugin.processor()->setProcessing(false);
        plugin.component()->setActive(false);
    }

    KernelFacts facts;
    std::unique_ptr<TarrowHost::PluginModule> module;
    TarrowHost::HostContext hostContext;
};

TEST_P(GenericBundleTest, FactoryDescribesTheKernelsRegistration)
{
    IPluginFactory* factory = module->factory();
    PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_EQ(std::string(factoryInfo.vendor), facts.vendor);
    // Exactly one class, the one activeInstance creates by index 0.
    ASSERT_EQ(factory->countClasses(), 1);

    // FUnknownPtr queries for IPluginFactory2 and is empty when the factory lacks it, which the
    // next assertion catches.
    FUnknownPtr<IPluginFactory2> factory2(factory);
    ASSERT_TRUE(factory2);
    PClassInfo2 info;
    ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
    EXPECT_EQ(std::string(info.name), facts.name);
    EXPECT_STREQ(info.category, kVstAudioEffectClass);
    EXPECT_EQ(std::string(info.subCategories), facts.subCategories);
    EXPECT_STREQ(info.sdkVersion, "VST 3.7.0");
    FUID expected;
    // The facts hold the ID as a registry string; it is parsed into an FUID and compared with the
    // class's 16-byte ID.
    ASSERT_TRUE(expected.fromRegistryString(facts.classId.c_str()));
    EXPECT_TRUE(FUnknownPrivate::iidEqual(info.cid, expected.toTUID()));
}

TEST_P(GenericBundleTest, BusesParametersAndEditorFollowTheKernel)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->component()->getBusCount(kAudio, kInput), facts.inputBuses);
    EXPECT_EQ(plugin->component()->getBusCount(kAudio, kOutput), 1);
    // Kernel parameters, then Bypass and the program change (every kernel
    // here has a factory preset) or Bypass alone.
    const int32 count = plugin->controller()->getParameterCount();
    // The range allows both layouts: with 5 kernel parameters, 6 (Bypass alone) or 7 (Bypass and
    // program change) pass.
    EXPECT_GE(count, facts.parameterCount + 1);
    EXPECT_LE(count, facts.parameterCount + 2);
    IPlugView* view = plugin->controller()->createView(ViewType::kEditor);
    // Must match both ways: an editor that the facts do not declare fails as well as a missing
    // one.
    EXPECT_EQ(view != nullptr, facts.hasEditor);
    if (view) view->release();
    deactivate(*plugin);
}

TEST_P(GenericBundleTest, ProcessesNoiseIntoFiniteSound)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    // Every input bus gets two channels, but only bus 0 is filled below.
    std::vector<int32> inputs(static_cast<size_t>(facts.inputBuses), 2);
    TarrowHost::ProcessBlock block(inputs, std::vector<int32>{2}, 256);
    // A linear congruential generator with fixed seed 7, so every run feeds the same noise; uint32
    // wrap-around gives the modulus 2^32.
    uint32_t state = 7;
    double energy = 0;
    for (int round = 0; round < 50; ++round) {
        block.prepare(256);
        for (size_t channel = 0; channel < 2; ++channel) {
            for (int32 i = 0; i < 256; ++i) {
                state = state * 1664525u + 1013904223u;
                // The top 23 bits (0 to 8388607) divided by 2^23 give [0, 1), then minus 0.5 gives
                // [-0.5, 0.5); for example 4194304 maps to 0.
                block.input(0, channel)[i] = static_cast<float>(state >> 9) / 8388608.0f - 0.5f;
            }
        }
        ASSERT_EQ(plugin->processor()->process(block.data()), kResultOk);
        for (size_t channel = 0; channel < 2; ++channel) {
            for (int32 i = 0; i < 256; ++i) {
                const float sample = block.output(0, channel)[i];
                ASSERT_TRUE(std::isfinite(sample));
                energy += static_cast<double>(sample) * static_cast<double>(sample);
            }
        }
    }
    // Output that is finite but silent over all 50 blocks fails here.
    EXPECT_GT(energy, 0.0);
    deactivate(*plugin);
}

TEST_P(GenericBundleTest, StateRoundTripsIntoAFreshInstance)
{
    auto first = activeInstance();
    ASSERT_NE(first, nullptr);
    // Move every kernel parameter off its default through the controller.
    ParameterInfo info;
    // Each parameter is set through the controller and also as a change in its own 16-sample
    // block, so the processor applies it before the state is read.
    for (int32 i = 0; i < facts.parameterCount; ++i) {
        ASSERT_EQ(first->controller()->getParameterInfo(i, info), kResultOk);
        first->controller()->setParamNormalized(info.id, 0.75);
        TarrowHost::ProcessBlock block(std::vector<int32>(size_t(facts.inputBuses), 2),
                                       std::vector<int32>{2}, 16);
        block.prepare(16);
        block.inputChanges().addChange(info.id, 0.75);
        ASSERT_EQ(first->processor()->process(block.data()), kResultOk);
    }
    auto saved = TarrowHost::emptyStream();
    ASSERT_EQ(first->component()->getState(saved), kResultOk);
    const TarrowHost::ByteVector bytes = TarrowHost::bytesOf(*saved);

    auto second = activeInstance();
    ASSERT_NE(second, nullptr);
    // The second instance starts from its own defaults, so only what the saved bytes carry can
    // make its state match.
    ASSERT_EQ(second->component()->setState(TarrowHost::streamWithBytes(bytes)), kResultOk);
    auto again = TarrowHost::emptyStream();
    ASSERT_EQ(second->component()->getState(again), kResultOk);
    // The check is for identical bytes, not only equal values.
    EXPECT_EQ(TarrowHost::bytesOf(*again), bytes);
    deactivate(*first);
    deactivate(*second);
}

TEST_P(GenericBundleTest, BadCallsAreRefusedNotCrashed)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    // Only a non-success result is required; any error code passes.
    EXPECT_NE(plugin->component()->setState(nullptr), kResultOk);
    EXPECT_NE(plugin->component()->getState(nullptr), kResultOk);
    EXPECT_NE(plugin->processor()->setBusArrangements(nullptr, 1, nullptr, 1), kResultTrue);
    // No buffers at all is a parameter flush, which hosts may send: taken,
    // and nothing is touched.
    ProcessData empty{};
    // Zero inputs and outputs with a non-zero sample count.
    empty.numSamples = 64;
    EXPECT_EQ(plugin->processor()->process(empty), kResultOk);
    EXPECT_EQ(plugin->controller()->createView("no such view"), nullptr);
    // A state that ends at once: nothing to read, refused.
    EXPECT_NE(plugin->component()->setState(TarrowHost::streamWithBytes({})), kResultOk);
    deactivate(*plugin);
}

// --- the value a host is shown is the value the kernel applies -------------------

// Normalized values where the old log laws differed most (below the floor
// 10^-2.4 and near it), the middle and the ends.
const double kNormalizedGrid[] = {0.0,  1e-4, 0.001, 0.003, 0.004, 0.01,
                                  0.05, 0.3,  0.5,   0.9,   0.999, 1.0};

// One settable kernel parameter, with where to find its applied value in the component state.
struct HostParameter {
    size_t position;     // in the kernel's order
    size_t stateOffset;  // of its value in the state: after the bypass word when appended
    ParameterInfo info;
};

// The kernel parameters a host can set (not the read-only ones).
std::vector<HostParameter> settableParameters(IEditController& controller, const KernelFacts& facts)
{
    std::vector<HostParameter> settable;
    // The count of parameters before the appended ones; the loop shifts each one from this index
    // on.
    const int32 originals = facts.parameterCount - facts.appendedCount;
    for (int32 i = 0; i < facts.parameterCount; ++i) {
        // The state is read as 8 bytes ahead of the first value, one 8-byte double per parameter,
        // and 2 more for appended ones. For example, with 4 parameters, 1 appended: i = 2 gives 24
        // and i = 3 gives 8 + 24 + 2 = 34.
        const auto offset = static_cast<size_t>(8 + 8 * i + (i >= originals ? 2 : 0));
        HostParameter parameter{static_cast<size_t>(i), offset, {}};
        EXPECT_EQ(controller.getParameterInfo(i, parameter.info), kResultOk);
        // Read-only parameters are left out; the kernel's order stays in position.
        if ((parameter.info.flags & ParameterInfo::kIsReadOnly) == 0) {
            settable.push_back(parameter);
        }
    }
    return settable;
}

// The grid above; a list's entries too (hosts send those, and values
// between them, as automation curves do).
std::vector<double> gridFor(const ParameterInfo& info)
{
    std::vector<double> grid(std::begin(kNormalizedGrid), std::end(kNormalizedGrid));
    // With stepCount 4 this adds 0.25, 0.5 and 0.75; a stepCount of 0 or 1 adds nothing. Values
    // already in the grid, such as 0.5, are tested twice.
    for (int32 step = 1; step < info.stepCount; ++step) {
        grid.push_back(static_cast<double>(step) / info.stepCount);
    }
    return grid;
}

TarrowHost::ByteVector stateOf(TarrowHost::PluginInstance& plugin)
{
    auto stream = TarrowHost::emptyStream();
    EXPECT_EQ(plugin.component()->getState(stream), kResultOk);
    return TarrowHost::bytesOf(*stream);
}

double kernelValueAt(TarrowHost::PluginInstance& plugin, const HostParameter& parameter)
{
    // The whole state is fetched each time, so each call shows the kernel's current value.
    const TarrowHost::ByteVector state = stateOf(plugin);
    double value = 0.0;
    EXPECT_GE(state.size(), parameter.stateOffset + sizeof(value));
    // memcpy instead of a cast because offsets such as 34 are not 8-byte aligned.
    std::memcpy(&value, state.data() + parameter.stateOffset, sizeof(value));
    return value;
}

std::string hostText(IEditController& controller, ParamID id, ParamValue normalized)
{
    String128 text{};
    EXPECT_EQ(controller.getParamStringByValue(id, normalized, text), kResultOk);
    return narrowText(text);
}

// Digits after the decimal point of a displayed number.
int decimalsOf(const std::string& text)
{
    // Only the first point counts: "12.50 dB" gives 2 and "-3" gives 0.
    const auto point = text.find('.');
    if (point == std::string::npos) return 0;
    int digits = 0;
    for (size_t i = point + 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
         ++i) {
        ++digits;
    }
    return digits;
}

TEST_P(GenericBundleTest, HostShowsTheValueTheKernelApplies)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    IEditController& controller = *plugin->controller();
    TarrowHost::ProcessBlock block(std::vector<int32>(size_t(facts.inputBuses), 2),
                                   std::vector<int32>{2}, 16);
    for (const HostParameter& parameter : settableParameters(controller, facts)) {
        const ParamID id = parameter.info.id;
        const std::vector<double> grid = gridFor(parameter.info);
        for (size_t point = 0; point < grid.size(); ++point) {
            const double normalized = grid[point];
            SCOPED_TRACE(testing::Message()
                         << narrowText(parameter.info.title) << " at " << normalized);
            const ParamValue plain = controller.normalizedParamToPlain(id, normalized);
            // The audio path: the host's change in a process call.
            block.prepare(16);
            block.inputChanges().addChange(id, normalized);
            ASSERT_EQ(plugin->processor()->process(block.data()), kResultOk);
            const double applied = kernelValueAt(*plugin, parameter);
            // Compared as floats, so a kernel that keeps the value at float precision still
            // matches.
            EXPECT_EQ(static_cast<float>(plain), static_cast<float>(applied));
            // The controller path, with the grid taken backwards so that
            // each point moves the value.
            const double other = grid[grid.size() - 1 - point];
            controller.setParamNormalized(id, other);
            EXPECT_EQ(static_cast<float>(controller.normalizedParamToPlain(id, other)),
                      static_cast<float>(kernelValueAt(*plugin, parameter)));

            // Plain -> normalized -> plain comes back to the shown text.
            const ParamValue back = controller.plainParamToNormalized(id, plain);
            // A round trip may shift the normalized value a little, but it must not change the
            // text shown.
            EXPECT_EQ(hostText(controller, id, back), hostText(controller, id, normalized));
            EXPECT_NEAR(controller.normalizedParamToPlain(id, back), plain, 1e-9);
            // Stepped parameters stop here; their text is a list entry, not a number.
            if (parameter.info.stepCount > 0) continue;
            // The text is the applied value, to the digits it shows.
            const std::string text = hostText(controller, id, normalized);
            // strtod reads the leading number and ignores any unit after it; text that does not
            // start with a number reads as 0.
            const double shown = std::strtod(text.c_str(), nullptr);
            // Half a unit in the last shown digit, plus 1e-6 of slack: for "2.35" the allowance is
            // 0.005 + 1e-6.
            EXPECT_LE(std::fabs(shown - applied), 0.5 * std::pow(10.0, -decimalsOf(text)) + 1e-6)
                << text;
        }
    }
    deactivate(*plugin);
}

TEST_P(GenericBundleTest, EveryInputStaysInTheParametersRange)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    IEditController& controller = *plugin->controller();
    TarrowHost::ProcessBlock block(std::vector<int32>(size_t(facts.inputBuses), 2),
                                   std::vector<int32>{2}, 16);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    for (const HostParameter& parameter : settableParameters(controller, facts)) {
        const ParamID id = parameter.info.id;
        const double low = controller.normalizedParamToPlain(id, 0.0);
        const double high = controller.normalizedParamToPlain(id, 1.0);
        // Each value lies outside [0, 1], or is NaN or infinite; the ends themselves are covered
        // by the grid tests.
        for (double input : {nan, -inf, -1.0, -1e-9, 1.0 + 1e-9, 2.0, inf}) {
            SCOPED_TRACE(testing::Message() << narrowText(parameter.info.title) << " at " << input);
            const double plain = controller.normalizedParamToPlain(id, input);
            // Written as a pair of comparisons so that a NaN result, for which both are false,
            // fails too.
            EXPECT_TRUE(plain >= low && plain <= high) << plain;
            // Adding the input to the lowest plain value gives plain values below, at and above
            // the low end, as well as NaN and infinities.
            const double normalized = controller.plainParamToNormalized(id, low + input);
            EXPECT_TRUE(normalized >= 0.0 && normalized <= 1.0) << normalized;

            block.prepare(16);
            // The raw out-of-range value goes straight into the process call, as a host could send
            // it.
            block.inputChanges().addChange(id, input);
            ASSERT_EQ(plugin->processor()->process(block.data()), kResultOk);
            const double applied = kernelValueAt(*plugin, parameter);
            // The bounds rounded to float, to match a kernel that applies the value at float
            // precision.
            const auto lowest = static_cast<double>(static_cast<float>(low));
            const auto highest = static_cast<double>(static_cast<float>(high));
            EXPECT_TRUE(applied >= lowest && applied <= highest) << applied;
        }
        // A NaN input must map to the same plain value as the parameter's default.
        EXPECT_EQ(controller.normalizedParamToPlain(id, nan),
                  controller.normalizedParamToPlain(id, parameter.info.defaultNormalizedValue));
    }
    deactivate(*plugin);
}

TEST_P(GenericBundleTest, StateRoundTripsAreByteIdenticalOnTheGrid)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    IEditController& controller = *plugin->controller();
    TarrowHost::ProcessBlock block(std::vector<int32>(size_t(facts.inputBuses), 2),
                                   std::vector<int32>{2}, 16);
    for (const HostParameter& parameter : settableParameters(controller, facts)) {
        for (double normalized : gridFor(parameter.info)) {
            SCOPED_TRACE(testing::Message()
                         << narrowText(parameter.info.title) << " at " << normalized);
            block.prepare(16);
            block.inputChanges().addChange(parameter.info.id, normalized);
            ASSERT_EQ(plugin->processor()->process(block.data()), kResultOk);
            const double applied = kernelValueAt(*plugin, parameter);
            const TarrowHost::ByteVector saved = stateOf(*plugin);
            // As a host reloads a project: the component, then the controller.
            ASSERT_EQ(plugin->component()->setState(TarrowHost::streamWithBytes(saved)), kResultOk);
            ASSERT_EQ(controller.setComponentState(TarrowHost::streamWithBytes(saved)), kResultOk);
            // Reloading must not change a single byte of the state.
            EXPECT_EQ(stateOf(*plugin), saved);
            // The controller took back the value the kernel applied.
            const ParamValue reloaded = controller.normalizedParamToPlain(
                parameter.info.id, controller.getParamNormalized(parameter.info.id));
            // Compared as floats, as in the test of shown values.
            EXPECT_EQ(static_cast<float>(reloaded), static_cast<float>(applied));
        }
    }
    deactivate(*plugin);
}

// As `tarrow-render --set Name=value` does: the plain value through the
// controller's inverse, then to the controller and in the next block.
TEST_P(GenericBundleTest, RendersFiniteBelowFullScaleAtEveryParametersEnds)
{
    // Used only to list the settable parameters. Each end then gets a fresh instance, so no
    // earlier setting carries over.
    auto probe = activeInstance();
    ASSERT_NE(probe, nullptr);
    const std::vector<HostParameter> settable = settableParameters(*probe->controller(), facts);
    deactivate(*probe);
    for (const HostParameter& parameter : settable) {
        for (double end : {0.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << narrowText(parameter.info.title) << " at " << end);
            auto plugin = activeInstance();
            ASSERT_NE(plugin, nullptr);
            IEditController& controller = *plugin->controller();
            const ParamID id = parameter.info.id;
            const double plain = controller.normalizedParamToPlain(id, end);
            // The plain value goes through the inverse, so the normalized value sent is the one
            // the controller gives back, not the raw end.
            const double normalized = controller.plainParamToNormalized(id, plain);
            ASSERT_EQ(controller.setParamNormalized(id, normalized), kResultOk);

            TarrowHost::ProcessBlock block(std::vector<int32>(size_t(facts.inputBuses), 2),
                                           std::vector<int32>{2}, 256);
            float peak = 0.0f;
            for (int round = 0; round < 100; ++round) {  // half a second at 48 kHz
                block.prepare(256);
                // The change is sent only with the first block; the other 99 run on the value it
                // set.
                if (round == 0) block.inputChanges().addChange(id, normalized);
                for (size_t channel = 0; channel < 2; ++channel) {
                    for (int32 i = 0; i < 256; ++i) {
                        block.input(0, channel)[i] =
                            0.5f * static_cast<float>(std::sin(0.05 * (round * 256 + i)));
                    }
                }
                ASSERT_EQ(plugin->processor()->process(block.data()), kResultOk);
                for (size_t channel = 0; channel < 2; ++channel) {
                    for (int32 i = 0; i < 256; ++i) {
                        const float sample = block.output(0, channel)[i];
                        ASSERT_TRUE(std::isfinite(sample)) << "block " << round;
                        peak = std::max(peak, std::fabs(sample));
                    }
                }
            }
            // Both limits: output must stay below full scale and must not be silent at either end
            // of any parameter.
            EXPECT_LT(peak, 1.0f);
            EXPECT_GT(peak, 0.0f);
            deactivate(*plugin);
        }
    }
}

// Each run is named after its list entry's name, so the names must be unique and usable as gtest
// test names.
INSTANTIATE_TEST_SUITE_P(EveryBundle, GenericBundleTest,
                         ::testing::ValuesIn(readBundleList("TARROW_VST3_BUNDLE_LIST",
                                                            TARROW_VST3_BUNDLE_LIST)),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace TarrowTest
