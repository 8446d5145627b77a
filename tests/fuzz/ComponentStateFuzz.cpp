// Arbitrary bytes as a component state, handed to the real bundle the way a
// host restores a project: setState on the component, setComponentState on
// the controller. Whatever the bytes, the calls return, every parameter stays
// a finite normalized value, the state can be saved again and the next
// block's output is finite.

#include "HostContext.h"
#include "MemoryStreams.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "ProcessBlock.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int32 kBlock = 64;

struct Loaded {
    TarrowHost::HostContext host;
    std::unique_ptr<TarrowHost::PluginModule> module;
    std::unique_ptr<TarrowHost::PluginInstance> plugin;
    std::unique_ptr<TarrowHost::ProcessBlock> block;
};

// Created once and reused for every input, so a state restored from one input is still in place
// when the next input is tried.
Loaded* loaded = nullptr;

// Aborts instead of returning, so the fuzzer records the broken rule as a crash, with its name on
// stderr.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loaded = new Loaded();
    std::string error;
    loaded->module = TarrowHost::PluginModule::load(TARROW_BUNDLE_PATH, error);
    require(loaded->module != nullptr, "the bundle loads");
    loaded->plugin = TarrowHost::PluginInstance::create(*loaded->module->factory(), 0, error);
    require(loaded->plugin && loaded->plugin->initialize(&loaded->host) == kResultOk,
            "an instance initialises");
    // The calls run in the order a host uses before processing: bus layout, processing setup,
    // activation, then starting processing.
    SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
    loaded->plugin->processor()->setBusArrangements(&in, 1, &out, 1);
    ProcessSetup setup{kRealtime, kSample32, kBlock, 44100.0};
    loaded->plugin->processor()->setupProcessing(setup);
    loaded->plugin->component()->setActive(true);
    loaded->plugin->processor()->setProcessing(true);
    loaded->block = std::make_unique<TarrowHost::ProcessBlock>(std::vector<int32>{2},
                                                               std::vector<int32>{2}, kBlock);
    // Constant input of 0.25 on both channels, filled once here and not refilled for each input.
    loaded->block->fillInput(0, 0.25f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TarrowHost::ByteVector bytes(data, data + size);
    TarrowHost::PluginInstance& plugin = *loaded->plugin;
    // Builds a new stream for each call, so the controller reads the same bytes from the start
    // rather than from wherever setState stopped.
    auto stream = TarrowHost::streamWithBytes(bytes);
    plugin.component()->setState(stream);
    stream = TarrowHost::streamWithBytes(bytes);
    plugin.controller()->setComponentState(stream);

    IEditController& controller = *plugin.controller();
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        ParameterInfo info{};
        require(controller.getParameterInfo(index, info) == kResultOk, "parameter info");
        const ParamValue value = controller.getParamNormalized(info.id);
        // NaN fails both comparisons, so this check also rejects a NaN normalized value.
        require(value >= 0.0 && value <= 1.0, "normalized values stay in 0..1");
        String128 text{};
        // The text conversion runs only to see that it returns, and its result is not checked.
        controller.getParamStringByValue(info.id, value, text);
    }
    auto saved = TarrowHost::emptyStream();
    require(plugin.component()->getState(saved) == kResultOk, "the state saves again");

    TarrowHost::ProcessBlock& block = *loaded->block;
    for (int repeat = 0; repeat < 5; ++repeat) {  // the kernel applies values every fourth block
        block.prepare(kBlock);
        require(plugin.processor()->process(block.data()) == kResultOk, "process succeeds");
    }
    // Only the last of the five blocks is checked for finite output.
    for (size_t channel = 0; channel < 2; ++channel) {
        for (int32 n = 0; n < kBlock; ++n)
            require(std::isfinite(block.output(0, channel)[n]), "the output is finite");
    }
    return 0;
}
