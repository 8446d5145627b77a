/*
 * Drives the plugin kernel base class through small test subclasses that record the hooks it calls
 * and the changes it reports. processBlock runs beginBlock, then processFrame once per frame over
 * frame arrays the base fills from the host's channel buffers and copies back, then endBlock, and
 * moves the block's host time on by its frames. Parameters are registered one at a time or from a
 * table of rows, and rebuildParameterLists builds the derived arrays; until then
 * collectMeterValues reports false. Bound member variables follow their parameters only when the
 * base refreshes them, and the later tests fix that refresh cadence, requests, resets and glides
 * before checking channel formats, presets and meters.
 */
#include "PluginBase.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// A kernel that records its hook calls. Its frame routine writes output
// channel 0 only on even frames, so the frame arrays' per-block clearing shows.
// The value setters are the base's.
class RecordingKernel : public PluginBase {
public:
    // Hook names in call order, such as "begin", "frame", "frame", "end".
    std::vector<std::string> calls;
    // One (control id, value) pair per parameterUpdated call, in call order.
    std::vector<std::pair<int32_t, double>> updates;
    // The change info of each parameterUpdated call, kept parallel to updates by index.
    std::vector<ParameterChangeInfo> updateInfos;

    bool processFrame(AudioFrameInfo& frame) override
    {
        calls.push_back("frame");
        // Odd frames leave outputFrame[0] alone, so it still holds whatever the previous frame
        // wrote. The first test uses this to show the array is not cleared between frames.
        if (frame.frameIndex % 2 == 0) frame.outputFrame[0] = frame.inputFrame[0] * 2.0f;
        return true;
    }
    bool parameterUpdated(int32_t id, double value, ParameterChangeInfo& info) override
    {
        updates.emplace_back(id, value);
        updateInfos.push_back(info);
        return true;
    }
    bool beginBlock(AudioBlockInfo&) override
    {
        calls.push_back("begin");
        return true;
    }
    bool endBlock(AudioBlockInfo&) override
    {
        calls.push_back("end");
        return true;
    }

    // processFrames off makes processBlock fail without calling any hook.
    void setProcessFrames(bool on) { description.processFrames = on; }
    // The per-sample pass only reads automation queues when sample-accurate automation is on.
    void enableAutomation() { description.sampleAccurateAutomation = true; }
};

// Hands out its values front first, one per nextValue call, and returns false once they are used
// up. It offers nothing by offset.
class FixedQueue : public IParameterUpdateQueue {
public:
    virtual ~FixedQueue() = default;
    std::vector<double> values;
    uint32_t queuedParameterId() override { return 0; }
    bool valueAtOffset(int32_t, double&) override { return false; }
    bool nextValue(double& value) override
    {
        if (values.empty()) return false;
        value = values.front();
        values.erase(values.begin());
        return true;
    }
};

// Continuous parameter over 0 to 1 with a linear taper and two decimals, named "P" plus its id.
std::unique_ptr<PluginParameter> makeContinuous(int32_t id, double defaultValue = 0.0)
{
    return std::make_unique<PluginParameter>(id, "P" + std::to_string(id), "",
                                             ValueKind::DoubleValue, 0.0, 1.0, defaultValue,
                                             TaperKind::Linear, 2);
}

// A mono block over caller-owned buffers.
struct MonoBlock {
    // output starts at -7, a value no kernel here writes, so a sample the loop left untouched
    // stays visible.
    std::vector<float> input, output;
    // block.inputs and block.outputs point at these arrays inside this object, so a MonoBlock is
    // used where it was built and never copied.
    float* inputs[1];
    float* outputs[1];
    HostTimeInfo time;
    AudioBlockInfo block;

    explicit MonoBlock(std::vector<float> samples)
        : input(std::move(samples)), output(input.size(), -7.0f)
    {
        inputs[0] = input.data();
        outputs[0] = output.data();
        block.inputs = inputs;
        block.outputs = outputs;
        block.inputChannelCount = 1;
        block.outputChannelCount = 1;
        block.frameCount = static_cast<uint32_t>(input.size());
        block.hostTime = &time;
    }
};

}  // namespace

TEST(PluginBaseFrameLoop, CallsHooksAroundFramesAndKeepsUnwrittenSamples)
{
    RecordingKernel kernel;
    MonoBlock block({1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(kernel.processBlock(block.block));
    // With input 1, 2, 3, frame 0 writes 2, frame 1 writes nothing, and frame 2 writes 6.
    EXPECT_EQ(kernel.calls, (std::vector<std::string>{"begin", "frame", "frame", "frame", "end"}));
    // Frame 1 is not written: it repeats frame 0's value.
    EXPECT_EQ(block.output, (std::vector<float>{2.0f, 2.0f, 6.0f}));

    // Every block starts from cleared frame arrays: a sample nothing wrote is 0.
    struct SilentKernel : RecordingKernel {
        // This frame writes nothing at all, yet the -7 in the output becomes 0. The frame array is
        // therefore cleared at the start of each block and copied out whether or not the kernel
        // wrote it.
        bool processFrame(AudioFrameInfo&) override { return true; }
    } silent;
    MonoBlock first({4.0f});
    silent.processBlock(first.block);
    EXPECT_EQ(first.output[0], 0.0f);
}

TEST(PluginBaseFrameLoop, AdvancesHostTimePerFrame)
{
    RecordingKernel kernel;
    ResetSettings settings{48000.0, 24};
    // 480 frames at 48 kHz are 0.01 s, so absoluteTime moves from 0 to 0.01 and the frame index
    // moves from 1000 to 1480.
    kernel.reset(settings);  // the rate the loop times frames by
    MonoBlock block(std::vector<float>(480, 0.0f));
    block.time.absoluteFrameIndex = 1000;
    kernel.processBlock(block.block);
    EXPECT_EQ(block.time.absoluteFrameIndex, 1480u);
    EXPECT_NEAR(block.time.absoluteTime, 0.01, 1e-12);

    // A block of no frames still runs both block hooks but no frame, and its host time stays at
    // frame 0.
    MonoBlock empty({});
    kernel.calls.clear();
    kernel.processBlock(empty.block);
    EXPECT_EQ(kernel.calls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(empty.time.absoluteFrameIndex, 0u);
}

TEST(PluginBaseFrameLoop, ProcessFramesOffTouchesNothing)
{
    RecordingKernel kernel;
    // With frame processing off, processBlock returns false, no hook runs and the output keeps its
    // -7.
    kernel.setProcessFrames(false);
    MonoBlock block({1.0f});
    EXPECT_FALSE(kernel.processBlock(block.block));
    EXPECT_TRUE(kernel.calls.empty());
    EXPECT_EQ(block.output[0], -7.0f);
}

TEST(PluginBaseFrameLoop, ChannelCountsBeyondTheFrameArraysAreCapped)
{
    RecordingKernel kernel;
    // 200 channels share one set of buffers for input and output. The last channel must keep its
    // 1.0, so channels past the frame arrays' capacity are neither read into them nor written
    // back.
    std::vector<std::vector<float>> channels(200, std::vector<float>(2, 1.0f));
    std::vector<float*> pointers;
    for (auto& channel : channels) pointers.push_back(channel.data());
    HostTimeInfo time;
    AudioBlockInfo block;
    block.inputs = pointers.data();
    block.outputs = pointers.data();
    block.inputChannelCount = 200;
    block.outputChannelCount = 200;
    block.frameCount = 2;
    block.hostTime = &time;
    EXPECT_TRUE(kernel.processBlock(block));  // no overrun (the sanitizer build checks)
    EXPECT_EQ(channels[199][0], 1.0f);
}

// Every layout, including those the loop copies with counts fixed at compile
// time: each output sample must be built from its own frame's inputs, and
// side-bus channels travel as the main ones do.
TEST(PluginBaseFrameLoop, CopiesEveryChannelOfEveryLayout)
{
    // out[c] = in[c] * (c + 1) + 100 * frameIndex (in taken as 0 past the
    // input count); aux out[c] = -aux in[c].
    struct ChannelKernel : RecordingKernel {
        // For example, with one input and two outputs, output 0 at frame 3 is (1 + 3) × 1 + 300 =
        // 304, and output 1 is 0 × 2 + 100 × frame.
        bool processFrame(AudioFrameInfo& frame) override
        {
            for (uint32_t c = 0; c < frame.outputChannelCount; ++c) {
                const float in = c < frame.inputChannelCount ? frame.inputFrame[c] : 0.0f;
                frame.outputFrame[c] =
                    in * static_cast<float>(c + 1) + 100.0f * static_cast<float>(frame.frameIndex);
            }
            for (uint32_t c = 0; c < frame.auxOutputChannelCount; ++c)
                frame.auxOutputFrame[c] =
                    c < frame.auxInputChannelCount ? -frame.auxInputFrame[c] : 0.0f;
            return true;
        }
    };
    struct Layout {
        uint32_t inputs, outputs, auxInputs, auxOutputs;
    };
    // The layouts cover one in one out, fanning out, equal counts, narrowing, three channels, no
    // inputs, and side buses present on both or on one side only.
    const Layout layouts[] = {{1, 1, 0, 0}, {1, 2, 0, 0}, {2, 2, 0, 0}, {2, 1, 0, 0},
                              {3, 3, 0, 0}, {0, 2, 0, 0}, {2, 2, 1, 1}, {1, 1, 2, 0}};
    constexpr uint32_t kFrames = 5;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.inputs << " in, " << layout.outputs << " out, "
                                        << layout.auxInputs << "/" << layout.auxOutputs << " aux");
        // Channel c at frame i holds base + 10c + i. With base 1, channel 1 at frame 2 holds 13.
        auto channels = [](uint32_t count, float base) {
            std::vector<std::vector<float>> buffers(count, std::vector<float>(kFrames));
            for (uint32_t c = 0; c < count; ++c)
                for (uint32_t i = 0; i < kFrames; ++i)
                    buffers[c][i] = base + static_cast<float>(10 * c + i);
            return buffers;
        };
        // Outputs start from base -5, so a sample left unwritten would differ from every expected
        // value.
        auto in = channels(layout.inputs, 1.0f), out = channels(layout.outputs, -5.0f);
        auto auxIn = channels(layout.auxInputs, 0.5f), auxOut = channels(layout.auxOutputs, -5.0f);
        auto pointers = [](std::vector<std::vector<float>>& buffers) {
            std::vector<float*> result;
            for (auto& buffer : buffers) result.push_back(buffer.data());
            return result;
        };
        auto inPointers = pointers(in), outPointers = pointers(out);
        auto auxInPointers = pointers(auxIn), auxOutPointers = pointers(auxOut);
        AudioBlockInfo block;
        block.inputs = inPointers.data();
        block.outputs = outPointers.data();
        block.auxInputs = auxInPointers.data();
        block.auxOutputs = auxOutPointers.data();
        block.inputChannelCount = layout.inputs;
        block.outputChannelCount = layout.outputs;
        block.auxInputChannelCount = layout.auxInputs;
        block.auxOutputChannelCount = layout.auxOutputs;
        block.frameCount = kFrames;
        ChannelKernel kernel;
        ASSERT_TRUE(kernel.processBlock(block));
        // The expected inputs are rebuilt fresh rather than read from in, so a loop that wrote
        // into its input buffers cannot match itself.
        const auto expectedIn = channels(layout.inputs, 1.0f),
                   expectedAuxIn = channels(layout.auxInputs, 0.5f);
        for (uint32_t c = 0; c < layout.outputs; ++c)
            for (uint32_t i = 0; i < kFrames; ++i) {
                const float source = c < layout.inputs ? expectedIn[c][i] : 0.0f;
                EXPECT_EQ(out[c][i],
                          source * static_cast<float>(c + 1) + 100.0f * static_cast<float>(i))
                    << "channel " << c << ", frame " << i;
            }
        for (uint32_t c = 0; c < layout.auxOutputs; ++c)
            for (uint32_t i = 0; i < kFrames; ++i)
                EXPECT_EQ(auxOut[c][i], c < layout.auxInputs ? -expectedAuxIn[c][i] : 0.0f)
                    << "aux channel " << c << ", frame " << i;
    }
}

TEST(PluginBaseRegistry, LookupsAndDerivedArrays)
{
    RecordingKernel kernel;
    // registerParameter returns the new parameter's index. A second parameter with id 5 is still
    // added, at index 1.
    EXPECT_EQ(kernel.registerParameter(makeContinuous(5, 0.25)), 0u);
    EXPECT_EQ(kernel.registerParameter(makeContinuous(5, 0.75)), 1u);
    // A list parameter with entries "a,b,c" and default "c", so its integer value is the index 2.
    kernel.registerParameter(std::make_unique<PluginParameter>(9, "L", "a,b,c", "c"));
    kernel.rebuildParameterLists();

    EXPECT_EQ(kernel.parameterCount(), 3u);
    // A lookup by id finds the first parameter registered with that id, whose default is 0.25.
    EXPECT_DOUBLE_EQ(kernel.readParameterDouble(5), 0.25);  // the first registration wins
    EXPECT_EQ(kernel.parameterAt(1)->value(), 0.75f);
    EXPECT_EQ(kernel.parameterAt(3), nullptr);
    EXPECT_EQ(kernel.findParameterById(77), nullptr);
    EXPECT_EQ(kernel.readParameterInt(9), 2);
    EXPECT_EQ(kernel.readParameterUInt(9), 2u);
    // Each call on the unregistered id 77 gives a neutral answer (0, nullptr, false or 0u) instead
    // of failing.
    EXPECT_DOUBLE_EQ(kernel.readParameterDouble(77), 0.0);
    EXPECT_DOUBLE_EQ(kernel.storeNormalizedValue(77, 0.5, true), 0.0);
    EXPECT_EQ(kernel.attachParameterAttribute(77, {}), 0u);
    EXPECT_FALSE(kernel.parameterTextEquals(77, ""));
    EXPECT_TRUE(kernel.parameterTextEquals(9, "c"));
    EXPECT_FALSE(kernel.refreshBoundVariable(77));

    kernel.storeParameterValue(5, 0.5);
    EXPECT_DOUBLE_EQ(kernel.readParameterDouble(5), 0.5);
    kernel.storeParameterValue(77, 0.5);  // unregistered: nothing happens

    // One copy per registered parameter, in index order, so copy 2 is the list parameter showing
    // "c".
    auto copies = kernel.makeParameterCopies(true);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[2]->displayText(), "c");
}

TEST(PluginBaseRegistry, RefreshBoundVariablesReportsEveryBoundParameter)
{
    RecordingKernel kernel;
    double a = 0.0;
    int32_t b = 0;
    auto first = makeContinuous(1, 0.5);
    first->bindVariable(&a, BoundKind::BoundDouble);
    auto second = std::make_unique<PluginParameter>(2, "L", "x,y", "y");
    second->bindVariable(&b, BoundKind::BoundInt);
    kernel.registerParameter(std::move(first));
    // Registered between the two bound parameters, so the expected reports also show the order is
    // kept around an unbound one.
    kernel.registerParameter(makeContinuous(3));  // unbound: never reported
    kernel.registerParameter(std::move(second));
    kernel.rebuildParameterLists();

    // Two passes show that each refresh reports every bound parameter again, even when nothing
    // changed since the last one.
    for (int pass = 0; pass < 2; ++pass) {
        kernel.updates.clear();
        kernel.updateInfos.clear();
        kernel.refreshBoundVariables();
        // The list parameter's default "y" is entry 1 of "x,y", so it is reported as 1.0.
        ASSERT_EQ(kernel.updates, (std::vector<std::pair<int32_t, double>>{{1, 0.5}, {2, 1.0}}));
        for (const ParameterChangeInfo& info : kernel.updateInfos) {
            EXPECT_TRUE(info.boundVariableWritten && info.fromBlockSync && info.applyTaper);
            EXPECT_FALSE(info.fromSmoothing || info.fromAutomationQueue);
        }
    }
    EXPECT_TRUE(kernel.refreshBoundVariable(1));
    EXPECT_FALSE(kernel.refreshBoundVariable(3));
}

TEST(PluginBaseRegistry, PerSamplePassSmoothsAndTakesAutomation)
{
    RecordingKernel kernel;
    kernel.enableAutomation();
    auto smoothed = makeContinuous(1);
    smoothed->setSmoothingOn(true);
    auto automated = makeContinuous(2);
    FixedQueue queue;
    // One queued value, so only the first per-sample pass takes automation for parameter 2.
    queue.values = {0.25};
    automated->setAutomationQueue(&queue);
    // The automated parameter is registered first, so its report comes before the smoother's.
    kernel.registerParameter(std::move(automated));
    kernel.registerParameter(std::move(smoothed));
    kernel.registerParameter(std::make_unique<PluginParameter>(3, "L", "a,b", "a"));
    kernel.rebuildParameterLists();
    // Smoother target 1.0 from a start of 0.
    kernel.storeParameterValue(1, 1.0);

    kernel.advanceParameterValues();
    // The list parameter 3 has neither a smoother nor a queue, so the pass reports only parameters
    // 2 and 1.
    ASSERT_EQ(kernel.updates.size(), 2u);
    EXPECT_EQ(kernel.updates[0], (std::pair<int32_t, double>{2, 0.25}));
    EXPECT_TRUE(kernel.updateInfos[0].fromAutomationQueue);
    // The automated parameter does not stop the next one from smoothing.
    EXPECT_EQ(kernel.updates[1].first, 1);
    EXPECT_TRUE(kernel.updateInfos[1].fromSmoothing);
    EXPECT_GT(kernel.updates[1].second, 0.0);
    // One step of the smoother moves only a small way towards 1.0, staying under 0.01.
    EXPECT_LT(kernel.updates[1].second, 0.01);

    kernel.updates.clear();
    kernel.advanceParameterValues();  // queue empty now; only the smoother moves
    ASSERT_EQ(kernel.updates.size(), 1u);
    EXPECT_EQ(kernel.updates[0].first, 1);
}

TEST(PluginBaseRegistry, ResetKeepsTheSetUpAndRetimesSmoothers)
{
    RecordingKernel kernel;
    kernel.registerParameter(makeContinuous(1));
    ResetSettings settings{48000.0, 24};
    EXPECT_TRUE(kernel.reset(settings));
    EXPECT_EQ(kernel.getSampleRate(), 48000.0);
    EXPECT_EQ(kernel.getBitDepth(), 24u);
    // reset recomputes the smoother's coefficient for the new rate, which is where this value
    // comes from.
    EXPECT_DOUBLE_EQ(kernel.parameterAt(0)->smoother().coeffA, 0.9986918594237979);
}

// The base's setters store through the value store and report the actual
// value, converted through the taper only when the change asks for it.
TEST(PluginBaseDefaults, SettersStoreThenReportTheActualValue)
{
    struct Case {
        const char* what;
        bool normalized, applyTaper;
        double value, actual;
    };
    // The taper runs from 1 to 100 Hz. Normalized 0.5 through the volt/octave taper gives the
    // geometric middle √(1 × 100) = 10, while 0.5 taken linearly gives 1 + 0.5 × 99 = 50.5.
    const Case cases[] = {
        {"actual", false, false, 40.0, 40.0},
        {"normalized, volt/octave taper", true, true, 0.5, 10.0},
        {"normalized, linear", true, false, 0.5, 50.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingKernel kernel;
        kernel.registerParameter(std::make_unique<PluginParameter>(
            4, "F", "Hz", ValueKind::DoubleValue, 1.0, 100.0, 1.0, TaperKind::VoltOctave, 2));
        ParameterChangeInfo info;
        info.applyTaper = c.applyTaper;
        const bool stored = c.normalized ? kernel.setNormalizedParameterValue(4, c.value, info)
                                         : kernel.setParameterValue(4, c.value, info);
        EXPECT_TRUE(stored);
        ASSERT_EQ(kernel.updates.size(), 1u);
        EXPECT_EQ(kernel.updates[0].first, 4);
        EXPECT_NEAR(kernel.updates[0].second, c.actual, 1e-9);
        EXPECT_NEAR(kernel.readParameterDouble(4), c.actual, 1e-5);
    }
}

// A kernel that writes only processFrame and a refresh hook, which counts.
class CadenceKernel : public PluginBase {
public:
    // The period is the base's refresh cadence in blocks.
    explicit CadenceKernel(int32_t period) : PluginBase(period) {}
    int32_t refreshes = 0;
    bool processFrame(AudioFrameInfo&) override { return true; }
    void boundVariablesRefreshed() override { ++refreshes; }
};

// Script: 'b' runs a block, 'r' requests a refresh, 'R' resets. Expected:
// per block, 'y' when the bound variables were refreshed before its frames.
TEST(PluginBaseDefaults, RefreshesAtTheDeclaredCadence)
{
    struct Case {
        int32_t period;
        const char* script;
        const char* refreshed;
    };
    // With period 4, "ynynnny" traces as: block 1 refreshes, block 2 does not, the request makes
    // block 3 refresh, and counting from there block 7 is next. A reset likewise makes the next
    // block refresh and restarts the count.
    const Case cases[] = {
        {1, "bbb", "yyy"},
        {0, "bb", "yy"},  // no period shorter than one block
        {4, "bbbbbbbbb", "ynnnynnny"},
        // A request wins over the count, and the count starts again from it.
        {4, "bbrbbbbb", "ynynnny"},
        {4, "bbbRbbbbb", "ynnynnny"},
        {3, "brrbbbb", "yynny"},  // two requests before a block: one refresh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << ", " << c.script);
        CadenceKernel kernel(c.period);
        MonoBlock block({0.0f});
        std::string refreshed;
        for (const char* step = c.script; *step; ++step) {
            if (*step == 'r') kernel.requestRefresh();
            if (*step == 'R') {
                ResetSettings settings;
                kernel.reset(settings);
            }
            if (*step != 'b') continue;
            const int32_t before = kernel.refreshes;
            ASSERT_TRUE(kernel.processBlock(block.block));
            refreshed += kernel.refreshes > before ? 'y' : 'n';
            // The block counter reads 0 exactly on the blocks that refreshed.
            EXPECT_EQ(kernel.getBlockCounter() == 0, refreshed.back() == 'y');
        }
        EXPECT_EQ(refreshed, c.refreshed);
    }
}

// A whole kernel from a table: each row becomes a parameter in row order,
// and each bound member follows its parameter from the next block's refresh on.
class TableKernel : public PluginBase {
public:
    TableKernel();
    double level = -1.0;
    int32_t mode = -1;
    // Writes the bound members as they stand when the frame runs.
    bool processFrame(AudioFrameInfo& frame) override
    {
        // With level -3 and mode 2, the frame writes -3 + 200 = 197.
        frame.outputFrame[0] = static_cast<float>(level + 100.0 * mode);
        return true;
    }

    static const ParameterRow<TableKernel> kTable[];
};

// Fields a row leaves out take ParameterRow's defaults, which the expected table shows: range 0 to
// 1, linear taper and 100 ms smoothing time.
const ParameterRow<TableKernel> TableKernel::kTable[] = {
    {.controlId = 7,
     .name = "Level",
     .units = "dB",
     .minimum = -60.0,
     .maximum = 6.0,
     .defaultValue = -12.0,
     .taper = TaperKind::AntiLog,
     .precision = 1,
     .boundDouble = &TableKernel::level},
    {.controlId = 3,
     .name = "Mode",
     .kind = ValueKind::StringList,
     .listText = "Soft,Hard,Off",
     .defaultEntry = "Hard",
     .boundInt = &TableKernel::mode},
    {.controlId = 5,
     .name = "Steps",
     .kind = ValueKind::IntegerValue,
     .maximum = 8.0,
     .defaultValue = 2.0,
     .precision = 0},
    {.controlId = 9,
     .name = "Glide",
     .defaultValue = 0.25,
     .smoothing = true,
     .smoothingTimeMs = 20.0},
};

TableKernel::TableKernel() { registerParameterTable(kTable); }

TEST(PluginBaseTable, RegistersRowsInOrderAndBindsTheirMembers)
{
    TableKernel kernel;
    struct Expected {
        int32_t id;
        const char* name;
        ValueKind kind;
        double minimum, maximum, defaultValue;
        TaperKind taper;
        const char* display;
        bool smoothing;
        double smoothingTimeMs;
    };
    // A string list's range runs over entry indices, 0 to 2, and its default 1 is the index of
    // "Hard".
    const Expected expected[] = {
        {7, "Level", ValueKind::DoubleValue, -60.0, 6.0, -12.0, TaperKind::AntiLog, "-12.0 dB",
         false, 100.0},
        {3, "Mode", ValueKind::StringList, 0.0, 2.0, 1.0, TaperKind::Linear, "Hard", false, 100.0},
        {5, "Steps", ValueKind::IntegerValue, 0.0, 8.0, 2.0, TaperKind::Linear, "2 ", false, 100.0},
        {9, "Glide", ValueKind::DoubleValue, 0.0, 1.0, 0.25, TaperKind::Linear, "0.25 ", true,
         20.0},
    };
    ASSERT_EQ(kernel.parameterCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        const PluginParameter& p = *kernel.parameterAt(i);
        EXPECT_EQ(p.controlId(), e.id);
        EXPECT_EQ(p.name(), e.name);
        EXPECT_EQ(p.valueKind(), e.kind);
        EXPECT_EQ(p.minimum(), e.minimum);
        EXPECT_EQ(p.maximum(), e.maximum);
        EXPECT_EQ(p.defaultActual(), e.defaultValue);
        EXPECT_EQ(p.taper(), e.taper);
        EXPECT_EQ(p.displayText(), e.display);
        EXPECT_EQ(p.smoothingOn(), e.smoothing);
        EXPECT_EQ(p.smoothingTimeMs(), e.smoothingTimeMs);
    }
    EXPECT_EQ(kernel.parameterAt(1)->listEntries(),
              (std::vector<std::string>{"Soft", "Hard", "Off"}));
    // The Steps row names no member, so nothing is bound to it.
    EXPECT_FALSE(kernel.parameterAt(2)->hasBoundVariable());
    EXPECT_EQ(kernel.parameterAt(3)->smoother().smootherTimeMs, 20.0);
    // Binding writes the defaults at once.
    EXPECT_EQ(kernel.level, -12.0);
    EXPECT_EQ(kernel.mode, 1);

    // Mode value 2 is the entry "Off". Neither store reaches the members until processBlock
    // refreshes them before its frames.
    kernel.storeParameterValue(7, -3.0);
    kernel.storeParameterValue(3, 2.0);
    MonoBlock block({0.0f});
    ASSERT_TRUE(kernel.processBlock(block.block));
    EXPECT_EQ(block.output[0], 197.0f) << "the block's frames see the new values";
}

TEST(PluginBaseChannels, FormatCountsAndPairs)
{
    // Pairs of format number and channel count. Formats without a count, such as 21, 27 and
    // 0xFFFFFFFF, give 0.
    const std::pair<ChannelFormat, uint32_t> counts[] = {
        {0, 0},   {1, 1},   {2, 2},   {3, 3},   {5, 4},   {6, 5},          {8, 6},
        {11, 7},  {14, 8},  {16, 9},  {18, 10}, {19, 11}, {20, 12},        {21, 0},
        {22, 12}, {24, 13}, {25, 14}, {26, 24}, {27, 0},  {0xFFFFFFFF, 0},
    };
    for (const auto& [format, channels] : counts)
        EXPECT_EQ(PluginBase::channelCountForFormat(format), channels) << format;

    RecordingKernel kernel;
    // Each add returns the number of pairs of that kind so far. Pairs are indexed from 0, so pair
    // 1 is {1, 2}.
    EXPECT_EQ(kernel.addMainChannelPair({1, 1}), 1u);
    EXPECT_EQ(kernel.addMainChannelPair({1, 2}), 2u);
    EXPECT_EQ(kernel.addMainChannelPair({2, 2}), 3u);
    EXPECT_EQ(kernel.addAuxChannelPair({2, 0}), 1u);
    EXPECT_TRUE(kernel.supportsInputFormat(2));
    // Output format 0 appears only in the side-bus pair {2, 0}, and side-bus pairs count for
    // neither supports query.
    EXPECT_FALSE(kernel.supportsOutputFormat(0));  // side-chain pairs do not count
    EXPECT_EQ(kernel.mainPairInputChannels(1), 1u);
    EXPECT_EQ(kernel.mainPairOutputChannels(1), 2u);
    // Index 3 is past the three main pairs, so it gives 0.
    EXPECT_EQ(kernel.mainPairOutputChannels(3), 0u);
}

TEST(PluginBasePresets, BuildLookUpAndDelete)
{
    RecordingKernel kernel;
    std::vector<PresetValue> empty;
    // With no parameters registered, there is nothing to fill and the call fails.
    EXPECT_FALSE(kernel.initPresetParameters(empty));

    kernel.registerParameter(makeContinuous(4, 0.5));
    kernel.registerParameter(makeContinuous(6, 0.25));
    auto preset = std::make_unique<PresetInfo>();
    preset->name = "One";
    // Fills one entry per registered parameter, in registration order, with its default value.
    // That is why entry 0 is 0.5 and entry 1 is 0.25 until the next line sets it to 0.9.
    ASSERT_TRUE(kernel.initPresetParameters(preset->presetParameters));
    EXPECT_TRUE(PluginBase::setPresetParameter(preset->presetParameters, 6, 0.9));
    // Id 7 has no entry in the list, so nothing is set and the call returns false.
    EXPECT_FALSE(PluginBase::setPresetParameter(preset->presetParameters, 7, 0.9));
    ASSERT_EQ(preset->presetParameters.size(), 2u);
    EXPECT_DOUBLE_EQ(preset->presetParameters[0].value, 0.5);
    EXPECT_DOUBLE_EQ(preset->presetParameters[1].value, 0.9);
    // addPreset returns the preset count after adding.
    EXPECT_EQ(kernel.addPreset(std::move(preset)), 1u);

    EXPECT_EQ(kernel.presetName(0), "One");
    EXPECT_EQ(kernel.presetName(5), "");
    // An index past the end is ignored, so the count stays at 1.
    kernel.deletePreset(5);
    EXPECT_EQ(kernel.presetCount(), 1u);
    kernel.deletePreset(0);
    EXPECT_EQ(kernel.presetCount(), 0u);
}

TEST(PluginBaseMeters, CollectAndGainReduction)
{
    RecordingKernel kernel;
    float level = 0.0f;
    auto meter = std::make_unique<PluginParameter>(10, "M", 10.0, 500.0, 2, false);
    meter->bindVariable(&level, BoundKind::BoundFloat);
    meter->setGainReductionMeter(true);
    kernel.registerParameter(std::move(meter));
    // The meter arrays come from rebuildParameterLists, so collection fails until it has run.
    EXPECT_FALSE(kernel.collectMeterValues());  // arrays not built yet
    kernel.rebuildParameterLists();
    level = 0.5f;
    EXPECT_TRUE(kernel.collectMeterValues());
    EXPECT_TRUE(kernel.hasGainReductionMeter());
    // After one collection at 0.5, the average is 0.5.
    EXPECT_DOUBLE_EQ(kernel.gainReductionAverage(), 0.5);
}

namespace {

// Outputs its gliding member every frame; the member glides over 4 frames
// at the 1 kHz the test runs at.
class GlideKernel final : public PluginBase {
public:
    GlideKernel() { registerParameterTable(kTable); }
    bool processFrame(AudioFrameInfo& frame) override
    {
        frame.outputFrame[0] = static_cast<float>(level);
        return true;
    }
    double level = 0.0;
    static const ParameterRow<GlideKernel> kTable[1];
};

// A glide time of 4 ms at the test's 1 kHz rate is 4 frames.
const ParameterRow<GlideKernel> GlideKernel::kTable[1] = {
    {.controlId = 1, .name = "Level", .boundDouble = &GlideKernel::level, .glideMs = 4.0},
};

}  // namespace

TEST(PluginBaseGlide, ARefreshedValueGlidesInEqualStepsButALoadedOneIsSetAtOnce)
{
    GlideKernel kernel;
    ResetSettings settings{1000.0, 32};
    kernel.reset(settings);
    kernel.storeParameterValue(1, 0.5);
    MonoBlock first(std::vector<float>(3, 0.0f));
    // The first refresh after a reset sets the member at once, with no glide.
    kernel.processBlock(first.block);  // the refresh after a reset: at once
    EXPECT_EQ(first.output, (std::vector<float>{0.5f, 0.5f, 0.5f}));

    kernel.storeParameterValue(1, 1.0);
    MonoBlock second(std::vector<float>(3, 0.0f));
    kernel.processBlock(second.block);
    // From 0.5 to 1.0 over 4 frames, each frame steps by 0.125. The first three land here and the
    // fourth lands in the next block.
    EXPECT_EQ(second.output, (std::vector<float>{0.625f, 0.75f, 0.875f}));
    // The next refresh finds it heading for the same value: it goes on, and lands.
    MonoBlock third(std::vector<float>(3, 0.0f));
    kernel.processBlock(third.block);
    EXPECT_EQ(third.output, (std::vector<float>{1.0f, 1.0f, 1.0f}));

    kernel.storeParameterValue(1, 0.0);
    // A requested refresh is treated as a loaded state and sets the member at once, even with
    // glides on.
    kernel.requestRefresh();  // a loaded state
    MonoBlock loaded(std::vector<float>(2, 0.0f));
    kernel.processBlock(loaded.block);
    EXPECT_EQ(loaded.output, (std::vector<float>{0.0f, 0.0f}));
}

TEST(PluginBaseGlide, SwitchedOffItStepsAndSwitchedOnItGlidesFromWhereTheMemberStands)
{
    GlideKernel kernel;
    ResetSettings settings{1000.0, 32};
    kernel.reset(settings);
    MonoBlock start(std::vector<float>(1, 0.0f));
    kernel.processBlock(start.block);

    // With glides off, a changed value steps straight to its target at the next refresh.
    kernel.setGlidesEnabled(false);
    kernel.storeParameterValue(1, 1.0);
    MonoBlock stepped(std::vector<float>(2, 0.0f));
    kernel.processBlock(stepped.block);
    EXPECT_EQ(stepped.output, (std::vector<float>{1.0f, 1.0f}));

    // Switched on with nothing changed, nothing moves: no glide is in flight.
    kernel.setGlidesEnabled(true);
    MonoBlock still(std::vector<float>(1, 0.0f));
    kernel.processBlock(still.block);
    EXPECT_EQ(still.output, (std::vector<float>{1.0f}));
    EXPECT_FALSE(kernel.glidesActive());

    // From the member's 1.0 down to 0 over 4 frames, each frame steps by 0.25.
    kernel.storeParameterValue(1, 0.0);
    MonoBlock glided(std::vector<float>(4, 0.0f));
    kernel.processBlock(glided.block);
    EXPECT_EQ(glided.output, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
}
