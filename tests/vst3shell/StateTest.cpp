// The 82-byte component state: saving, loading, the controller's copy, and
// streams that are short or corrupt.

#include "LoadedPlugin.h"

#include <cmath>
#include <limits>
#include <random>

namespace TarrowTest {
namespace {

using TarrowHost::ByteVector;

// Parses two hex digits at a time. At a space, p steps back one so the loop's += 2 lands just past
// it: in "0a 0b", p moves from the space to the 0 of 0b. Parsing stops when fewer than two
// characters remain.
ByteVector hexBytes(const char* hex)
{
    ByteVector bytes;
    for (const char* p = hex; p[0] != 0 && p[1] != 0; p += 2) {
        if (*p == ' ') {
            --p;
            continue;
        }
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    }
    return bytes;
}

// Every parameter at its default, bypass off: the 82 bytes earlier builds
// wrote, then Trails and Smooth (off).
const char* const kDefaultState =
    "0000000000000000 000000000000f03f 000000000000e03f 00000000d7a3c03f 0000000000000000 "
    "0000000000000000 0000000000000000 00000060b81ee53f 0000000000000000 0000000000000840 0000 "
    "0000000000000000 0000000000000000";

// Values start after the 8-byte format word and take 8 bytes each, so position 3 lands at byte 32;
// the double is copied in native byte order.
void putDouble(ByteVector& state, size_t position, double value)
{
    std::memcpy(state.data() + 8 + 8 * position, &value, sizeof(value));
}

class StateTest : public PluginTest {
protected:
    // Moves eleven saved parameters to normalized 0.9 through the controller, and each must be
    // accepted, so that the saved state no longer matches the defaults.
    void changeEveryParameter()
    {
        for (ParamID id :
             {Ids::volume, Ids::revTime, Ids::wetLevel, Ids::inputChannel, Ids::offOn, Ids::view,
              Ids::gain, Ids::wideMode, Ids::scaleGui, Ids::trails, Ids::smooth}) {
            ASSERT_EQ(plugin->controller()->setParamNormalized(id, 0.9), kResultTrue);
        }
    }
};

TEST_F(StateTest, FreshInstanceSavesTheDefault98Bytes)
{
    const ByteVector state = saveState();
    // 8 bytes of format word, 9 values of 8 bytes and a 2-byte bypass word make 82; Trails and
    // Smooth add 8 each, giving 98.
    EXPECT_EQ(state.size(), 98u);
    EXPECT_EQ(state, hexBytes(kDefaultState));
}

TEST_F(StateTest, LoadingRestoresEveryValueAtOnceAndTheBypassObject)
{
    const ByteVector defaults = hexBytes(kDefaultState);
    // Bypass and every parameter are moved first, so loading the defaults must undo each, the
    // controller's Bypass object included.
    plugin->controller()->setParamNormalized(Ids::bypass, 1.0);
    changeEveryParameter();
    ASSERT_NE(saveState(), defaults);

    EXPECT_EQ(loadState(defaults), kResultOk);
    EXPECT_EQ(saveState(), defaults);
    EXPECT_EQ(plugin->controller()->getParamNormalized(Ids::bypass), 0.0);
}

TEST_F(StateTest, AnyNonZeroBypassWordLoadsAsOn)
{
    ByteVector state = hexBytes(kDefaultState);
    // The bypass word is bytes 80 and 81. Only the second is non-zero here, it still loads as on,
    // and the saved word then carries 1 in its first byte.
    state[80] = 0x00;
    state[81] = 0x01;
    EXPECT_EQ(loadState(state), kResultOk);
    EXPECT_EQ(plugin->controller()->getParamNormalized(Ids::bypass), 1.0);
    EXPECT_EQ(saveState()[80], 1);
}

TEST_F(StateTest, TheFormatWordIsIgnored)
{
    ByteVector state = hexBytes(kDefaultState);
    // The first and last bytes of the 8-byte format word are altered, and the values after it
    // still load as written.
    state[0] = 0x7f;
    state[7] = 0x80;
    changeEveryParameter();
    EXPECT_EQ(loadState(state), kResultOk);
    EXPECT_EQ(saveState(), hexBytes(kDefaultState));
}

TEST_F(StateTest, ShortStreamsFailAtTheFirstIncompleteRead)
{
    changeEveryParameter();
    const ByteVector changed = saveState();
    const ByteVector defaults = hexBytes(kDefaultState);

    // Only the format word: nothing changes, on either face.
    const ByteVector formatOnly(defaults.begin(), defaults.begin() + 8);
    EXPECT_EQ(loadState(formatOnly), kResultFalse);
    EXPECT_EQ(saveState(), changed);
    const ParamValue volumeObject = plugin->controller()->getParamNormalized(Ids::volume);
    // The controller rejects the same 8-byte stream and keeps Volume's object as it was.
    EXPECT_EQ(plugin->controller()->setComponentState(TarrowHost::streamWithBytes(formatOnly)),
              kResultFalse);
    EXPECT_EQ(plugin->controller()->getParamNormalized(Ids::volume), volumeObject);

    // Cut inside the fourth value: the first three load, the rest and the bypass stay.
    const ByteVector cut(defaults.begin(), defaults.begin() + 8 + 8 * 3 + 5);
    EXPECT_EQ(loadState(cut), kResultFalse);
    ByteVector expected = changed;
    // Values take effect as each read completes, so only the first three positions change to the
    // defaults.
    std::copy(defaults.begin() + 8, defaults.begin() + 8 + 8 * 3, expected.begin() + 8);
    EXPECT_EQ(saveState(), expected);

    // Everything but the bypass word.
    const ByteVector noBypass(defaults.begin(), defaults.begin() + 80);
    // 80 bytes hold all nine values but no bypass word, and the load still fails.
    EXPECT_EQ(loadState(noBypass), kResultFalse);
    // A null stream gives kInvalidArgument, not the kResultFalse of a short stream.
    EXPECT_EQ(plugin->component()->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(plugin->component()->getState(nullptr), kInvalidArgument);
}

// One corrupt entry: the value position written, the double stored there, and the kernel value
// expected after loading.
struct CorruptValue {
    const char* name;
    size_t position;
    double stored;
    double loaded;
};

TEST_F(StateTest, CorruptValuesLoadAsDefaultsOrClampedIntoRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<CorruptValue> cases = {
        {"NaN volume takes the default", Position::volume, nan, 1.0},
        {"infinite rev time takes the default", Position::revTime, -inf, 0.5},
        {"rev time above the range", Position::revTime, 40.0, 2.0},
        {"wet level below the range", Position::wetLevel, -3.0, 0.0},
        {"list index past the last entry", Position::inputChannel, 7.0, 3.0},
        {"negative list index", Position::scaleGui, -2.0, 0.0},
        {"valid fractional value loads exactly", Position::gain, 0.123, static_cast<float>(0.123)},
    };
    for (const CorruptValue& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector state = hexBytes(kDefaultState);
        putDouble(state, c.position, c.stored);
        EXPECT_EQ(loadState(state), kResultOk);
        EXPECT_DOUBLE_EQ(kernelValueAt(c.position), c.loaded);
    }
}

TEST_F(StateTest, CorruptProjectLeavesTheReverbFiniteAndAudible)
{
    ByteVector state = hexBytes(kDefaultState);
    // NaN in all nine values, then the effect on and Rev Time far past its range.
    for (size_t position = 0; position < 9; ++position) {
        putDouble(state, position, std::numeric_limits<double>::quiet_NaN());
    }
    putDouble(state, Position::offOn, 1.0);
    putDouble(state, Position::revTime, 1e300);
    ASSERT_EQ(loadState(state), kResultOk);

    TarrowHost::ProcessBlock block(std::vector<int32>{2, 2}, std::vector<int32>{2}, 256);
    // Summed energy above zero shows the reverb still sounds; each sample must also be finite and
    // below 100.
    float energy = 0.0f;
    for (int i = 0; i < 40; ++i) {
        block.prepare(256);
        // One block of 0.5, then silence, over 40 blocks of 256 frames.
        block.fillInput(0, i == 0 ? 0.5f : 0.0f);
        ASSERT_EQ(processBlock(block), kResultOk);
        for (size_t c = 0; c < 2; ++c) {
            for (int32 frame = 0; frame < 256; ++frame) {
                const float sample = block.output(0, c)[frame];
                ASSERT_TRUE(std::isfinite(sample));
                ASSERT_LT(std::fabs(sample), 100.0f);
                energy += sample * sample;
            }
        }
    }
    EXPECT_GT(energy, 0.0f);
}

TEST_F(StateTest, ControllerStateMovesParameterObjectsOnly)
{
    ByteVector state = hexBytes(kDefaultState);
    // A stream that differs from the kernel in Wet Level, the input channel index and the bypass
    // word.
    putDouble(state, Position::wetLevel, 0.5);
    putDouble(state, Position::inputChannel, 2.0);
    state[80] = 1;
    const ByteVector kernelBefore = saveState();

    EXPECT_EQ(plugin->controller()->setComponentState(TarrowHost::streamWithBytes(state)),
              kResultOk);
    EXPECT_DOUBLE_EQ(plugin->controller()->getParamNormalized(Ids::wetLevel), 0.5);
    // A list index of 2 shows as 2/3 normalized, since the list runs from 0 to 3.
    EXPECT_NEAR(plugin->controller()->getParamNormalized(Ids::inputChannel), 2.0 / 3.0, 1e-12);
    // The Bypass object follows the stream with the shell's flag: the host
    // shows the bypass it hears.
    EXPECT_EQ(plugin->controller()->getParamNormalized(Ids::bypass), 1.0);
    // Only byte 80 differs from the state saved before, so the controller call left every kernel
    // value as it was.
    ByteVector expectedKernel = kernelBefore;
    expectedKernel[80] = 1;
    EXPECT_EQ(saveState(), expectedKernel);
    // Clearing the bypass word turns the Bypass object back off.
    state[80] = 0;
    EXPECT_EQ(plugin->controller()->setComponentState(TarrowHost::streamWithBytes(state)),
              kResultOk);
    EXPECT_EQ(plugin->controller()->getParamNormalized(Ids::bypass), 0.0);
    EXPECT_EQ(plugin->controller()->setComponentState(nullptr), kInvalidArgument);
}

// A host reopening a project loads the state into a fresh instance, before or
// after activating it, after any number of idle blocks; either way the first
// block already sounds as saved, so two bounces of the project are equal.
TEST_F(StateTest, ReopenedProjectSoundsAsSavedFromItsFirstSample)
{
    constexpr int32 kLongBlock = 1024;
    // The project is loaded before startProcessing, after two idle blocks, or after two idle
    // blocks and then four more.
    enum class Load { BeforeActivation, AfterIdleBlocks, ThenSettle };
    // Each render uses a fresh instance and noise seeded with 11, so the input is the same every
    // time and only the timing of the load differs.
    auto render = [&](const ByteVector& saved, Load load) {
        auto instance = createStereoInstance(*module, &hostContext);
        TarrowHost::ProcessBlock longBlock({2, 2}, {2}, kLongBlock);
        auto runSilence = [&](int blocks) {
            for (int b = 0; b < blocks; ++b) {
                longBlock.prepare(kLongBlock);
                longBlock.fillInput(0, 0.0f);
                EXPECT_EQ(instance->processor()->process(longBlock.data()), kResultOk);
            }
        };
        if (load == Load::BeforeActivation) {
            EXPECT_EQ(instance->component()->setState(TarrowHost::streamWithBytes(saved)),
                      kResultOk);
        }
        startProcessing(*instance, 48000.0, kLongBlock);
        if (load != Load::BeforeActivation) {
            runSilence(2);  // idle cycles before the load, mid-way to a synchronisation
            EXPECT_EQ(instance->component()->setState(TarrowHost::streamWithBytes(saved)),
                      kResultOk);
        }
        if (load == Load::ThenSettle) {
            runSilence(4);  // in force whatever the cadence
        }
        std::mt19937 random(11);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<float> out;
        for (int b = 0; b < 12; ++b) {
            longBlock.prepare(kLongBlock);
            for (int32 i = 0; i < kLongBlock; ++i) {
                longBlock.input(0, 0)[i] = noise(random);
                longBlock.input(0, 1)[i] = noise(random);
            }
            EXPECT_EQ(instance->processor()->process(longBlock.data()), kResultOk);
            for (size_t c = 0; c < 2; ++c) {
                out.insert(out.end(), longBlock.output(0, c), longBlock.output(0, c) + kLongBlock);
            }
        }
        stopProcessing(*instance);
        return out;
    };

    ByteVector saved = hexBytes(kDefaultState);
    putDouble(saved, Position::offOn, 1.0);
    putDouble(saved, Position::wetLevel, 1.0);
    putDouble(saved, Position::revTime, 1.6);
    // The render that settles for four blocks after loading is the reference the other two must
    // match sample for sample.
    const std::vector<float> settled = render(saved, Load::ThenSettle);
    EXPECT_EQ(render(saved, Load::BeforeActivation), settled);
    EXPECT_EQ(render(saved, Load::AfterIdleBlocks), settled);

    // Wide mode rebuilds the reverberators at the synchronisation that brings
    // it in, with per-comb gains until the next one; a reopened project makes
    // that synchronisation at its first block, however it was loaded.
    putDouble(saved, Position::wideMode, 1.0);
    const std::vector<float> wide = render(saved, Load::BeforeActivation);
    // Wide mode must change the sound, or the equality after it would prove nothing.
    EXPECT_NE(wide, settled);
    EXPECT_EQ(render(saved, Load::AfterIdleBlocks), wide);
}

}  // namespace
}  // namespace TarrowTest
