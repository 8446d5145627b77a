// tarrow-soak: many instances of the plug-in processing at once for a long
// time, as a busy DAW session would run them, while a controller thread does
// what a host's main thread does meanwhile (saves and loads states, sets
// parameters, asks for value texts).
//
// Instances come in two kinds:
// - twin pairs: two instances fed the same input and the same random
//   automation, block for block, in one thread, and left alone by the
//   controller thread; their outputs must be equal bit for bit;
// - disturbed instances: each in its own thread with its own random input
//   and automation, and the target of the controller thread.
// Every output sample must be finite, and the resident memory must not grow
// after the first minute. Exit code 0 when all held, 1 otherwise, 2 for a
// usage error. Run with --help for the options.

#include "HostContext.h"
#include "MemoryStreams.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "ProcessBlock.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Clock = std::chrono::steady_clock;

namespace {

// Every ProcessBlock buffer is sized for this many frames, and setupProcessing announces it as the
// maximum; nextBlockSize never returns more.
constexpr int32 kMaxBlock = 512;
constexpr double kSampleRate = 48000.0;
// Resident memory is first sampled at or after this point; samples taken earlier are ignored for
// the growth check.
constexpr double kWarmUpSeconds = 60.0;   // memory may settle until then
// Growth is the highest later sample minus that first sample. For example, 50000 KiB at warm-up
// and a 51500 KiB peak gives 1500 KiB, which passes.
constexpr long kAllowedGrowthKiB = 2048;  // allocator noise, not a leak

// Defaults used when an option is not given; parseOptions overwrites them.
struct Options {
    int instances = 16;
    double seconds = 600.0;
    std::string bundle = TARROW_BUNDLE_PATH;
    unsigned seed = 1;
};

// Returns false for an unknown argument, an option without a value, fewer than 2 instances, or a
// non-positive duration. atoi and atof give 0 for unparsable text, so "--instances x" fails the
// final check. main answers false with the usage text and exit code 2.
bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--instances" && hasValue) {
            options.instances = std::atoi(argv[++i]);
        } else if (argument == "--seconds" && hasValue) {
            options.seconds = std::atof(argv[++i]);
        } else if (argument == "--plugin" && hasValue) {
            options.bundle = argv[++i];
        } else if (argument == "--seed" && hasValue) {
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return false;
        }
    }
    // With at least 2 instances there is always a disturbed instance (at least half of them),
    // which controllerStep needs as a target.
    return options.instances >= 2 && options.seconds > 0.0;
}

// Reads the second field of /proc/self/statm (resident pages) and converts it with the page size;
// with 4096-byte pages, 1000 pages gives 4000 KiB. An unreadable file gives 0.
long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct HostParameter {
    ParamID id;
    int32 stepCount;
};

// Findings, shared by every thread.
struct Findings {
    // Counts instance-blocks, not rounds: a twin thread adds 2 per round.
    std::atomic<uint64_t> blocks{0};
    std::atomic<uint64_t> nonFiniteSamples{0};
    std::atomic<uint64_t> twinMismatches{0};
    std::atomic<uint64_t> failedProcessCalls{0};
    // Set by main when the time is up. Worker loops check it before each block, so they finish the
    // block in hand first.
    std::atomic<bool> stop{false};
};

// One initialised, active instance with its own buffers.
class Instance {
public:
    // Initialises the plug-in with this instance's own HostContext, makes it stereo, sets it up at
    // 48 kHz with blocks of up to 512 frames, and activates it. It returns nullptr with `error`
    // filled on any failure.
    static std::unique_ptr<Instance> create(IPluginFactory& factory, std::string& error)
    {
        std::unique_ptr<Instance> instance(new Instance());
        instance->plugin = TarrowHost::PluginInstance::create(factory, 0, error);
        if (!instance->plugin || instance->plugin->initialize(&instance->host) != kResultOk) {
            // PluginInstance::create may already have written a reason; only otherwise is the
            // generic text used.
            if (error.empty()) error = "initialize failed";
            return nullptr;
        }
        IAudioProcessor& processor = *instance->plugin->processor();
        SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
        // The result is not checked. The buffers below follow the bus counts the component reports
        // afterwards, with two channels per bus.
        processor.setBusArrangements(&in, 1, &out, 1);
        ProcessSetup setup{kRealtime, kSample32, kMaxBlock, kSampleRate};
        if (processor.setupProcessing(setup) != kResultOk ||
            instance->plugin->component()->setActive(true) != kResultOk) {
            error = "set-up failed";
            return nullptr;
        }
        processor.setProcessing(true);
        IComponent& component = *instance->plugin->component();
        std::vector<int32> inputs, outputs;
        for (int32 bus = 0; bus < component.getBusCount(kAudio, kInput); ++bus) inputs.push_back(2);
        for (int32 bus = 0; bus < component.getBusCount(kAudio, kOutput); ++bus)
            outputs.push_back(2);
        instance->block = std::make_unique<TarrowHost::ProcessBlock>(inputs, outputs, kMaxBlock);
        // Input buses are zeroed once. BlockSource::fill overwrites only bus 0, so any other input
        // bus stays silent for the whole run.
        for (size_t bus = 0; bus < inputs.size(); ++bus) instance->block->fillInput(bus, 0.0f);
        return instance;
    }

    // Stops processing and deactivates, the reverse of the set-up order. The null check covers an
    // instance whose plug-in was never created.
    ~Instance()
    {
        if (plugin) {
            plugin->processor()->setProcessing(false);
            plugin->component()->setActive(false);
        }
    }

    TarrowHost::PluginInstance& vst() { return *plugin; }
    TarrowHost::ProcessBlock& buffers() { return *block; }

    // Processes the prepared block; counts non-finite output samples.
    void process(int32 frames, Findings& findings)
    {
        // A failed call is counted, but its output is still scanned.
        if (plugin->processor()->process(block->data()) != kResultOk)
            findings.failedProcessCalls.fetch_add(1, std::memory_order_relaxed);
        uint64_t bad = 0;
        // Only the two channels of output bus 0 are checked, and only the first `frames` samples
        // of each.
        for (size_t channel = 0; channel < 2; ++channel) {
            const float* out = block->output(0, channel);
            for (int32 n = 0; n < frames; ++n)
                if (!std::isfinite(out[n])) ++bad;
        }
        if (bad) findings.nonFiniteSamples.fetch_add(bad, std::memory_order_relaxed);
    }

private:
    // The private constructor makes create the only way to get an Instance, so every instance is
    // set up before use.
    Instance() = default;
    // Declared before `plugin`, so it is destroyed after the plug-in that was initialised with its
    // address.
    TarrowHost::HostContext host;
    std::unique_ptr<TarrowHost::PluginInstance> plugin;
    std::unique_ptr<TarrowHost::ProcessBlock> block;
};

// Random input and automation for one block, drawn from one generator so
// that equal seeds give equal blocks.
class BlockSource {
public:
    // `parameters` is kept by reference. The vector must outlive the source; in main it lives
    // until every thread has been joined.
    BlockSource(unsigned seed, const std::vector<HostParameter>& automatable)
        : random(seed), parameters(automatable)
    {
    }

    // pick(10) chooses the size: 0 gives 1 to 16 frames (10%), 1 or 2 gives 1 to 512 (20%), and
    // anything else gives a full 512 (70%).
    int32 nextBlockSize()
    {
        // Mostly full blocks, sometimes odd and tiny ones, as hosts do.
        const int kind = pick(10);
        if (kind == 0) return 1 + pick(16);
        if (kind < 3) return 1 + pick(kMaxBlock);
        return kMaxBlock;
    }

    // Fills the input of `instance` and adds random automation.
    void fill(Instance& instance, int32 frames)
    {
        // Uses only what the last draw stored, with no random draws of its own. That is why
        // calling fill on two instances gives them identical blocks. draw must come first, with
        // the same frame count.
        TarrowHost::ProcessBlock& block = instance.buffers();
        block.prepare(frames);
        for (size_t channel = 0; channel < 2; ++channel) {
            std::copy(input[channel].begin(), input[channel].begin() + frames,
                      block.input(0, channel));
        }
        for (const auto& change : changes)
            block.inputChanges().addChange(change.id, change.value, change.offset);
    }

    // Draws the next block's input and changes; `fill` then applies them to
    // as many instances as should see the same.
    void draw(int32 frames)
    {
        // One block in eight is silent and one in eight uses level 4, four times full scale; the
        // rest use 0.5.
        const int shape = pick(8);
        const float level = shape == 0 ? 0.0f : shape == 1 ? 4.0f : 0.5f;
        std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
        for (auto& channel : input) {
            for (int32 n = 0; n < frames; ++n)
                channel[static_cast<size_t>(n)] = level * sample(random);
        }
        changes.clear();
        // One block in three gets 1 to 4 changes. Each value is 0 or 1 with chance 1/6 each,
        // otherwise uniform, at a sample offset from 0 to frames-1.
        if (pick(3) == 0) {
            const int count = 1 + pick(4);
            for (int i = 0; i < count; ++i) {
                const HostParameter& p =
                    parameters[static_cast<size_t>(pick(static_cast<int>(parameters.size())))];
                const int edge = pick(6);
                const double value = edge == 0 ? 0.0 : edge == 1 ? 1.0 : unit(random);
                changes.push_back({p.id, value, pick(frames)});
            }
        }
    }

private:
    // Returns 0 to count-1 inclusive, so pick(10) yields 0..9.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    struct Change {
        ParamID id;
        double value;
        int32 offset;
    };
    // Every draw comes from this one generator in a fixed order. Equal seeds therefore repeat the
    // same sizes, samples and changes.
    std::mt19937 random;
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    const std::vector<HostParameter>& parameters;
    // Two channels of kMaxBlock samples; only the first `frames` of each are filled and copied.
    std::vector<std::vector<float>> input{2, std::vector<float>(kMaxBlock)};
    std::vector<Change> changes;
};

// Feeds both twins the same drawn block and compares their outputs with memcmp. The comparison is
// bit for bit, so -0 and +0 count as different.
void runTwins(Instance& first, Instance& second, unsigned seed,
              const std::vector<HostParameter>& automatable, Findings& findings)
{
    BlockSource source(seed, automatable);
    while (!findings.stop.load(std::memory_order_relaxed)) {
        const int32 frames = source.nextBlockSize();
        source.draw(frames);
        source.fill(first, frames);
        source.fill(second, frames);
        first.process(frames, findings);
        second.process(frames, findings);
        for (size_t channel = 0; channel < 2; ++channel) {
            if (std::memcmp(first.buffers().output(0, channel), second.buffers().output(0, channel),
                            sizeof(float) * static_cast<size_t>(frames)) != 0) {
                findings.twinMismatches.fetch_add(1, std::memory_order_relaxed);
                // Stops at the first differing channel, so one block adds at most 1 mismatch.
                break;
            }
        }
        findings.blocks.fetch_add(2, std::memory_order_relaxed);
    }
}

// The same loop with one instance, which the controller thread also touches from main.
void runDisturbed(Instance& instance, unsigned seed, const std::vector<HostParameter>& automatable,
                  Findings& findings)
{
    BlockSource source(seed, automatable);
    while (!findings.stop.load(std::memory_order_relaxed)) {
        const int32 frames = source.nextBlockSize();
        source.draw(frames);
        source.fill(instance, frames);
        instance.process(frames, findings);
        findings.blocks.fetch_add(1, std::memory_order_relaxed);
    }
}

// What a host's main thread does to the disturbed instances while they play.
struct ControllerWork {
    uint64_t stateSaves = 0, stateLoads = 0, damagedLoads = 0, parameterSets = 0, texts = 0;
};

// Runs on the main thread while the chosen instance keeps processing on its own thread. pick(10)
// chooses the action: 0-1 saves a state (20%), 2-3 loads one (20%, with 3 loading a truncated
// copy), 4-8 sets a parameter (50%), and 9 does a text round trip (10%).
void controllerStep(std::vector<Instance*>& targets, const std::vector<HostParameter>& parameters,
                    std::vector<TarrowHost::ByteVector>& savedStates, std::mt19937& random,
                    ControllerWork& work)
{
    auto pick = [&](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };
    TarrowHost::PluginInstance& plugin = targets[pick(targets.size())]->vst();
    IEditController& controller = *plugin.controller();
    const int action = static_cast<int>(pick(10));
    if (action < 2) {
        auto stream = TarrowHost::emptyStream();
        if (plugin.component()->getState(stream) == kResultOk) {
            // Overwrites one of the saved slots at random, so later loads may bring a state saved
            // from a different instance.
            savedStates[pick(savedStates.size())] = TarrowHost::bytesOf(*stream);
            ++work.stateSaves;
        }
    } else if (action < 4) {
        // Takes a copy, so truncating it leaves the slot intact. A slot that has never been filled
        // is empty, and the step does nothing.
        TarrowHost::ByteVector state = savedStates[pick(savedStates.size())];
        if (state.empty()) return;
        if (action == 3) {  // a state cut short, as a damaged project holds
            // pick(size) gives a length from 0 to size-1, so the loaded state is always shorter
            // than the saved one and may be empty.
            state.resize(pick(state.size()));
            ++work.damagedLoads;
        }
        auto stream = TarrowHost::streamWithBytes(state);
        // The component and the controller each get a fresh stream over the same bytes, because
        // reading the first stream moves its position.
        plugin.component()->setState(stream);
        stream = TarrowHost::streamWithBytes(state);
        controller.setComponentState(stream);
        ++work.stateLoads;
    } else if (action < 9) {
        const HostParameter& p = parameters[pick(parameters.size())];
        const double values[] = {0.0, 1.0, -0.5, 1.5, std::nan("")};
        // One set in four uses a value from the list, which includes out-of-range values and NaN;
        // the rest are uniform in 0..1.
        const double value = pick(4) == 0 ? values[pick(std::size(values))]
                                          : std::uniform_real_distribution<double>(0, 1)(random);
        controller.setParamNormalized(p.id, value);
        ++work.parameterSets;
    } else {
        const HostParameter& p = parameters[pick(parameters.size())];
        String128 text{};
        // Formats the current value as text, then parses the text back; neither result is checked.
        controller.getParamStringByValue(p.id, controller.getParamNormalized(p.id), text);
        ParamValue parsed = 0.0;
        controller.getParamValueByString(p.id, text, parsed);
        ++work.texts;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: tarrow-soak [--instances N (>= 2, default 16)] [--seconds S (default 600)]\n"
            "                   [--plugin BUNDLE] [--seed N]\n");
        return 2;
    }
    std::string error;
    auto module = TarrowHost::PluginModule::load(options.bundle, error);
    if (!module) {
        std::fprintf(stderr, "tarrow-soak: cannot load %s: %s\n", options.bundle.c_str(),
                     error.c_str());
        return 1;
    }

    // Half the instances (rounded down to pairs) are twins, the rest disturbed.
    const int twinPairs = options.instances / 4;
    const int disturbedCount = options.instances - 2 * twinPairs;
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < options.instances; ++i) {
        auto instance = Instance::create(*module->factory(), error);
        if (!instance) {
            std::fprintf(stderr, "tarrow-soak: instance %d: %s\n", i, error.c_str());
            return 1;
        }
        instances.push_back(std::move(instance));
    }

    // controllable includes read-only parameters and serves the controller thread. automatable
    // leaves them out and feeds the audio threads' automation.
    std::vector<HostParameter> automatable, controllable;
    // The parameter list is taken from the first instance's controller and used for every
    // instance.
    IEditController& first = *instances.front()->vst().controller();
    for (int32 index = 0; index < first.getParameterCount(); ++index) {
        ParameterInfo info{};
        if (first.getParameterInfo(index, info) != kResultOk) continue;
        controllable.push_back({info.id, info.stepCount});
        if (!(info.flags & ParameterInfo::kIsReadOnly))
            automatable.push_back({info.id, info.stepCount});
    }

    Findings findings;
    std::vector<std::thread> threads;
    for (int pair = 0; pair < twinPairs; ++pair) {
        Instance& a = *instances[static_cast<size_t>(2 * pair)];
        Instance& b = *instances[static_cast<size_t>(2 * pair + 1)];
        // Seeds are seed*1000+pair for twins and seed*1000+500+index for disturbed instances. With
        // seed 1, pair 0 gets 1000 and instance 8 gets 1508.
        threads.emplace_back(runTwins, std::ref(a), std::ref(b),
                             options.seed * 1000u + static_cast<unsigned>(pair),
                             std::cref(automatable), std::ref(findings));
    }
    // Raw pointers into `instances`, which keeps ownership and outlives every thread.
    std::vector<Instance*> disturbed;
    for (int i = 2 * twinPairs; i < options.instances; ++i) {
        Instance& one = *instances[static_cast<size_t>(i)];
        disturbed.push_back(&one);
        threads.emplace_back(runDisturbed, std::ref(one),
                             options.seed * 1000u + 500u + static_cast<unsigned>(i),
                             std::cref(automatable), std::ref(findings));
    }

    // The controller has its own generator, so its choices do not shift the audio threads'
    // sequences.
    std::mt19937 random(options.seed);
    // Eight slots that start empty; a load from an empty slot is skipped.
    std::vector<TarrowHost::ByteVector> savedStates(8);
    ControllerWork work;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    long residentAtWarmUp = -1, residentMaxAfter = 0;
    double nextReport = 0.0;
    std::printf("tarrow-soak: %d instances (%d twin pairs, %d disturbed) for %.0f s, seed %u\n",
                options.instances, twinPairs, disturbedCount, options.seconds, options.seed);
    // Each round does 20 controller steps, sleeps 10 ms, then samples resident memory.
    while (elapsed() < options.seconds) {
        for (int step = 0; step < 20; ++step)
            controllerStep(disturbed, controllable, savedStates, random, work);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const double now = elapsed();
        const long resident = residentKiB();
        // The first sample at or after 60 s becomes the baseline. A shorter run has no baseline
        // and reports zero growth.
        if (now >= kWarmUpSeconds) {
            if (residentAtWarmUp < 0) residentAtWarmUp = resident;
            residentMaxAfter = std::max(residentMaxAfter, resident);
        }
        // Prints a progress line at 0 s and then every 60 s.
        if (now >= nextReport) {
            std::printf("  %6.0f s  %12llu blocks  resident %ld KiB\n", now,
                        static_cast<unsigned long long>(findings.blocks.load()), resident);
            std::fflush(stdout);
            nextReport += 60.0;
        }
    }
    // Every thread must be joined before the final counts are read and before the instances they
    // use are destroyed.
    findings.stop = true;
    for (std::thread& thread : threads) thread.join();
    const long residentAtEnd = residentKiB();

    const long growth = residentAtWarmUp < 0 ? 0 : residentMaxAfter - residentAtWarmUp;
    std::printf("blocks processed        %llu\n",
                static_cast<unsigned long long>(findings.blocks.load()));
    std::printf("non-finite samples      %llu\n",
                static_cast<unsigned long long>(findings.nonFiniteSamples.load()));
    std::printf("twin blocks differing   %llu\n",
                static_cast<unsigned long long>(findings.twinMismatches.load()));
    std::printf("failed process calls    %llu\n",
                static_cast<unsigned long long>(findings.failedProcessCalls.load()));
    std::printf(
        "controller: %llu state saves, %llu loads (%llu cut short), %llu parameter sets, %llu text "
        "round trips\n",
        static_cast<unsigned long long>(work.stateSaves),
        static_cast<unsigned long long>(work.stateLoads),
        static_cast<unsigned long long>(work.damagedLoads),
        static_cast<unsigned long long>(work.parameterSets),
        static_cast<unsigned long long>(work.texts));
    if (residentAtWarmUp < 0) {
        std::printf(
            "resident memory         %ld KiB at the end (run longer than %.0f s to check growth)\n",
            residentAtEnd, kWarmUpSeconds);
    } else {
        std::printf(
            "resident memory         %ld KiB at %.0f s, at most %ld KiB after, %ld KiB at the end "
            "(growth %ld KiB, allowed %ld)\n",
            residentAtWarmUp, kWarmUpSeconds, residentMaxAfter, residentAtEnd, growth,
            kAllowedGrowthKiB);
    }
    // The verdict rests on non-finite samples, twin mismatches, failed process calls and memory
    // growth. The controller counts are only reported.
    const bool passed = findings.nonFiniteSamples == 0 && findings.twinMismatches == 0 &&
                        findings.failedProcessCalls == 0 && growth <= kAllowedGrowthKiB;
    std::printf("%s\n", passed ? "PASSED" : "FAILED");
    // Deactivates and frees every instance while the loaded module is still alive.
    instances.clear();
    return passed ? 0 : 1;
}
