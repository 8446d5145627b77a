// Buses, arrangement negotiation, sample size, set-up, latency and tail.

#include "LoadedPlugin.h"

#include <vector>

namespace TarrowTest {
namespace {

// One audio bus as the tests compare it: its name and type from getBusInfo, and the arrangement
// the processor reports for it.
struct BusDescription {
    std::string name;
    BusType type;
    SpeakerArrangement arrangement;
};

// Gives each test a fresh instance from the module's factory, initialized with no host context, so
// every test starts from the buses that initialize builds.
class BusTest : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        std::string error;
        // On failure create returns null and leaves a message in error for the assertion to print.
        plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        ASSERT_NE(plugin, nullptr) << error;
        ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    }
    void TearDown() override
    {
        // Released before the base teardown runs, so the instance goes before anything the base
        // fixture tears down.
        plugin.reset();
        BundleTest::TearDown();
    }

    // Reads each audio bus of one direction in index order; a failed call is recorded but does not
    // stop the loop, so the whole list is still built and compared.
    std::vector<BusDescription> audioBuses(BusDirection direction)
    {
        std::vector<BusDescription> buses;
        const int32 count = plugin->component()->getBusCount(kAudio, direction);
        for (int32 i = 0; i < count; ++i) {
            BusInfo info{};
            EXPECT_EQ(plugin->component()->getBusInfo(kAudio, direction, i, info), kResultTrue);
            SpeakerArrangement arrangement = 0;
            EXPECT_EQ(plugin->processor()->getBusArrangement(direction, i, arrangement),
                      kResultTrue);
            // Exact match: a bus that is not active by default, or that carries any other flag,
            // fails here.
            EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
            buses.push_back(
                {narrowText(info.name), static_cast<BusType>(info.busType), arrangement});
        }
        return buses;
    }

    std::unique_ptr<TarrowHost::PluginInstance> plugin;
};

// Found by argument-dependent lookup when EXPECT_EQ compares two Buses vectors; all three fields
// must match.
bool operator==(const BusDescription& a, const BusDescription& b)
{
    return a.name == b.name && a.type == b.type && a.arrangement == b.arrangement;
}

// Lets failure messages show a bus with its arrangement in hex.
void PrintTo(const BusDescription& bus, std::ostream* out)
{
    *out << "{" << bus.name << ", type " << bus.type << ", 0x" << std::hex << bus.arrangement
         << "}";
}

using Buses = std::vector<BusDescription>;
// The side-chain input as most cases expect it; only the two-mono case changes its arrangement.
const BusDescription kAuxBus{"AuxInput", kAux, SpeakerArr::kStereo};

// After initialize: a stereo main input then the stereo side-chain, one stereo main output, and a
// single 16-channel event input with no event output.
TEST_F(BusTest, InitializeBuildsStereoMainBusesSideChainAndEvents)
{
    EXPECT_EQ(audioBuses(kInput), (Buses{{"Stereo Input", kMain, SpeakerArr::kStereo}, kAuxBus}));
    EXPECT_EQ(audioBuses(kOutput), (Buses{{"Stereo Output", kMain, SpeakerArr::kStereo}}));
    ASSERT_EQ(plugin->component()->getBusCount(kEvent, kInput), 1);
    BusInfo events{};
    ASSERT_EQ(plugin->component()->getBusInfo(kEvent, kInput, 0, events), kResultTrue);
    EXPECT_EQ(narrowText(events.name), "Event Input");
    EXPECT_EQ(events.channelCount, 16);
    EXPECT_EQ(plugin->component()->getBusCount(kEvent, kOutput), 0);
    BusInfo none{};
    // Index 2 is one past the two input buses; out-of-range indices are argument errors, not
    // kResultFalse.
    EXPECT_EQ(plugin->component()->getBusInfo(kAudio, kInput, 2, none), kInvalidArgument);
    EXPECT_EQ(plugin->component()->getBusInfo(kAudio, kOutput, -1, none), kInvalidArgument);
}

// One negotiation: the arrays passed to setBusArrangements, the result it must return, and the
// buses expected afterwards.
struct ArrangementCase {
    const char* name;
    std::vector<SpeakerArrangement> inputs;
    std::vector<SpeakerArrangement> outputs;
    tresult result;
    Buses inputBuses;
    Buses outputBuses;
};

TEST_F(BusTest, NegotiatesArrangementsAgainstTheKernelsChannelPairs)
{
    const Buses stereoDefaultIn{{"Stereo Input", kMain, SpeakerArr::kStereo}, kAuxBus};
    const Buses stereoDefaultOut{{"Stereo Output", kMain, SpeakerArr::kStereo}};
    // A single input arrangement changes only the main bus, so "mono to stereo" renames it "Mono
    // Input" and keeps the stereo side-chain, and an empty input array leaves just the side-chain.
    // Every refused case expects exactly the stereo defaults the loop restores before the call.
    const std::vector<ArrangementCase> cases = {
        {"stereo to stereo",
         {SpeakerArr::kStereo},
         {SpeakerArr::kStereo},
         kResultTrue,
         stereoDefaultIn,
         stereoDefaultOut},
        {"mono to stereo",
         {SpeakerArr::kMono},
         {SpeakerArr::kStereo},
         kResultTrue,
         {{"Mono Input", kMain, SpeakerArr::kMono}, kAuxBus},
         stereoDefaultOut},
        {"mono to mono",
         {SpeakerArr::kMono},
         {SpeakerArr::kMono},
         kResultTrue,
         {{"Mono Input", kMain, SpeakerArr::kMono}, kAuxBus},
         {{"Mono Output", kMain, SpeakerArr::kMono}}},
        {"output only", {}, {SpeakerArr::kStereo}, kResultTrue, {kAuxBus}, stereoDefaultOut},
        {"5.1 input refused, buses kept",
         {SpeakerArr::k51},
         {SpeakerArr::kStereo},
         kResultFalse,
         stereoDefaultIn,
         stereoDefaultOut},
        {"5.1 output refused, buses kept",
         {SpeakerArr::kStereo},
         {SpeakerArr::k51},
         kResultFalse,
         stereoDefaultIn,
         stereoDefaultOut},
        {"main and side-chain, as hosts pass every bus",
         {SpeakerArr::kMono, SpeakerArr::kMono},
         {SpeakerArr::kMono},
         kResultTrue,
         {{"Mono Input", kMain, SpeakerArr::kMono}, {"AuxInput", kAux, SpeakerArr::kMono}},
         {{"Mono Output", kMain, SpeakerArr::kMono}}},
        {"side-chain layout the kernel lacks falls back",
         {SpeakerArr::kStereo, SpeakerArr::k51},
         {SpeakerArr::kStereo},
         kResultFalse,
         stereoDefaultIn,
         stereoDefaultOut},
        {"three inputs fall back",
         {SpeakerArr::kStereo, SpeakerArr::kStereo, SpeakerArr::kStereo},
         {SpeakerArr::kStereo},
         kResultFalse,
         stereoDefaultIn,
         stereoDefaultOut},
        {"no output falls back",
         {SpeakerArr::kStereo},
         {},
         kResultFalse,
         stereoDefaultIn,
         stereoDefaultOut},
    };
    for (const ArrangementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Start each case from the plug-in's initial buses.
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        SpeakerArrangement stereoOut = SpeakerArr::kStereo;
        // Resets to stereo and checks that first, so buses left by an earlier case cannot satisfy
        // a later case's expectations.
        ASSERT_EQ(plugin->processor()->setBusArrangements(&stereo, 1, &stereoOut, 1), kResultTrue);
        ASSERT_EQ(audioBuses(kInput), stereoDefaultIn);

        // Copied because setBusArrangements takes non-const pointers; an empty vector goes in with
        // a count of 0, which the empty-array cases show is not treated as an argument error.
        std::vector<SpeakerArrangement> inputs = c.inputs;
        std::vector<SpeakerArrangement> outputs = c.outputs;
        EXPECT_EQ(plugin->processor()->setBusArrangements(
                      inputs.data(), static_cast<int32>(inputs.size()), outputs.data(),
                      static_cast<int32>(outputs.size())),
                  c.result);
        EXPECT_EQ(audioBuses(kInput), c.inputBuses);
        EXPECT_EQ(audioBuses(kOutput), c.outputBuses);
        // Audio negotiation leaves the single event bus alone in every case.
        EXPECT_EQ(plugin->component()->getBusCount(kEvent, kInput), 1);
    }
}

// Null arrays with a count of 1, or a negative count, are argument errors and leave both input
// buses from initialize in place.
TEST_F(BusTest, RefusesMissingArrangementArrays)
{
    EXPECT_EQ(plugin->processor()->setBusArrangements(nullptr, 1, nullptr, 1), kInvalidArgument);
    EXPECT_EQ(plugin->processor()->setBusArrangements(nullptr, -1, nullptr, 0), kInvalidArgument);
    EXPECT_EQ(audioBuses(kInput).size(), 2u);
}

// A 64-bit sample size is refused with kResultFalse while a zero sample rate is an argument error;
// after a valid setup the component switches on and off.
TEST_F(BusTest, ProcessesOnly32BitSamples)
{
    EXPECT_EQ(plugin->processor()->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(plugin->processor()->canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup wide{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(plugin->processor()->setupProcessing(wide), kResultFalse);
    ProcessSetup noRate{kRealtime, kSample32, 512, 0.0};
    EXPECT_EQ(plugin->processor()->setupProcessing(noRate), kInvalidArgument);
    ProcessSetup good{kRealtime, kSample32, 512, 48000.0};
    EXPECT_EQ(plugin->processor()->setupProcessing(good), kResultOk);
    EXPECT_EQ(plugin->component()->setActive(true), kResultOk);
    EXPECT_EQ(plugin->component()->setActive(false), kResultOk);
}

// No latency, a positive tail that is not kInfiniteTail, setProcessing unimplemented, no
// process-context fields requested and no separate controller class.
TEST_F(BusTest, ReportsNoLatencyAndAFiniteTail)
{
    EXPECT_EQ(plugin->processor()->getLatencySamples(), 0u);
    EXPECT_GT(plugin->processor()->getTailSamples(), 0u);
    EXPECT_NE(plugin->processor()->getTailSamples(), kInfiniteTail);
    EXPECT_EQ(plugin->processor()->setProcessing(true), kNotImplemented);
    // FUnknownPtr is null if the processor lacks the interface; the assertion stops the test
    // before it is dereferenced.
    FUnknownPtr<IProcessContextRequirements> requirements(plugin->processor());
    ASSERT_TRUE(requirements);
    EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);
    TUID controllerId{};
    EXPECT_EQ(plugin->component()->getControllerClassId(controllerId), kNotImplemented);
}

}  // namespace
}  // namespace TarrowTest
