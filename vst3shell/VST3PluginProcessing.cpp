// Bus arrangements, processing set-up and the process loop of VST3Plugin.

#include "ChannelFormatTables.h"
#include "FlushDenormals.h"
#include "NormalizedValue.h"
#include "VST3Plugin.h"
#include "WideText.h"

#include "base/source/fstring.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// A bus name from the SDK's short name of its layout, e.g. "Stereo Input".
String busName(SpeakerArrangement arrangement, const char* suffix)
{
    String name(SpeakerArr::getSpeakerArrangementString(arrangement, false));
    name.append(suffix);
    return wideText(name.text8());
}

uint32 speakerCount(SpeakerArrangement arrangement)
{
    // Each set bit of a SpeakerArrangement is one speaker, so the channel count is the number of
    // set bits; stereo (left and right bits) gives 2.
    return static_cast<uint32>(std::popcount(static_cast<uint64>(arrangement)));
}

// True when the bus has `channelCount` channel pointers, none of them null.
bool hasChannels(const AudioBusBuffers& bus, uint32 channelCount)
{
    // A zero count needs no pointers, so a bus whose buffer array is null still passes when
    // nothing will be read from it.
    if (channelCount == 0) {
        return true;
    }
    if (bus.channelBuffers32 == nullptr) {
        return false;
    }
    // Only the first channelCount entries are read; callers pass a count from usableChannels,
    // which never exceeds the host's numChannels.
    for (uint32 c = 0; c < channelCount; ++c) {
        if (bus.channelBuffers32[c] == nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace

// --- bus arrangements and set-up ---------------------------------------------------

tresult PLUGIN_API VST3Plugin::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
    // Malformed arguments get kInvalidArgument even before initialize, ahead of the kernel check.
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr)) {
        return kInvalidArgument;
    }
    // Without a kernel there are no formats to judge, so every arrangement is refused and the
    // buses stay as they are.
    if (!runner) {
        return kResultFalse;
    }
    const PluginBase& kernel = runner->kernel();
    // Hosts pass one arrangement per bus, so with the side-chain bus present a
    // negotiation carries two inputs; the second is the side-chain's.
    const bool withSideChain =
        sideChainEnabled && numIns == 2 && numOuts == 1 && supportsSideChain(inputs[1]);
    // The side-chain case also counts as having an input, because inputs[0] is still the main bus;
    // two inputs without an enabled, supported side-chain match neither case and fall through to
    // the stereo reset.
    const bool withInput = (numIns == 1 && numOuts == 1) || withSideChain;
    const bool outputOnly = numIns == 0 && numOuts == 1;
    if (withInput || outputOnly) {
        // Both formats are checked before removeAudioBusses, so a refused layout leaves the
        // current buses untouched.
        if (withInput && !kernel.supportsInputFormat(channelFormatForArrangement(inputs[0]))) {
            return kResultFalse;
        }
        if (!kernel.supportsOutputFormat(channelFormatForArrangement(outputs[0]))) {
            return kResultFalse;
        }
        removeAudioBusses();
        if (withInput) {
            addAudioInput(busName(inputs[0], " Input").text16(), inputs[0]);
        }
        addAudioOutput(busName(outputs[0], " Output").text16(), outputs[0]);
        // The aux bus is added after the main input so that, with one, it sits at input index 1,
        // where refreshBusCache looks for it; when the host sent no usable second arrangement it
        // falls back to stereo.
        if (sideChainEnabled) {
            addAudioInput(wideText(pluginRegistration().sideChainBusName).text16(),
                          withSideChain ? inputs[1] : SpeakerArr::kStereo, kAux);
        }
        // Rebuilding the buses frees the old Bus objects, so the cache, including its side-chain
        // pointer, must be refreshed before the next process call.
        refreshBusCache();
        return kResultTrue;
    }
    // Any other bus count: back to plain stereo, and tell the host no.
    removeAudioBusses();
    addAudioInput(wideText(pluginRegistration().inputBusName).text16(), SpeakerArr::kStereo);
    addAudioOutput(wideText(pluginRegistration().outputBusName).text16(), SpeakerArr::kStereo);
    if (sideChainEnabled) {
        addAudioInput(wideText(pluginRegistration().sideChainBusName).text16(), SpeakerArr::kStereo,
                      kAux);
    }
    refreshBusCache();
    return kResultFalse;
}

bool VST3Plugin::supportsSideChain(SpeakerArrangement arrangement) const
{
    // A layout with no channel format never matches, even when a pair lists kNone as its input
    // format.
    const ChannelFormat format = channelFormatForArrangement(arrangement);
    // Uses runner without a check; it is only called from setBusArrangements after the runner was
    // found present.
    for (const ChannelPair& pair : runner->kernel().getDescription().auxPairs) {
        if (pair.inputFormat == format && format != ChannelFormats::kNone) {
            return true;
        }
    }
    return false;
}

tresult PLUGIN_API VST3Plugin::setupProcessing(ProcessSetup& setup)
{
    // A refused set-up changes nothing, the kernel included.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) {
        return kResultFalse;
    }
    if (!PluginRunner::validSampleRate(setup.sampleRate)) {
        return kInvalidArgument;
    }
    if (runner) {
        // A negative maxSamplesPerBlock is clamped to 0 first, so it cannot wrap to a huge
        // unsigned block size.
        const auto maxBlock = static_cast<uint32_t>(std::max<int32>(setup.maxSamplesPerBlock, 0));
        const auto bitDepth = static_cast<uint32_t>(setup.symbolicSampleSize);
        if (runner->setUp(setup.sampleRate, maxBlock, bitDepth) !=
            PluginRunner::SetupResult::Accepted) {
            return kResultFalse;
        }
    }
    // The base stores the set-up in processSetup, which getTailSamples reads for its sample rate;
    // this is reached only when the runner accepted or no runner exists.
    return SingleComponentEffect::setupProcessing(setup);
}

tresult PLUGIN_API VST3Plugin::setActive(TBool state)
{
    // Only activation restarts the kernel; deactivation always succeeds, and a failed restart
    // refuses activation.
    if (state && runner && !runner->restart()) {
        return kResultFalse;
    }
    return kResultOk;
}

uint32 PLUGIN_API VST3Plugin::getLatencySamples() { return latencySamples; }

uint32 PLUGIN_API VST3Plugin::getTailSamples()
{
    if (!runner) {
        return kNoTail;
    }
    const KernelDescription& description = runner->kernel().getDescription();
    if (description.infiniteTail) {
        return kInfiniteTail;
    }
    // Rounded up: a tail cut one sample short cuts the reverb off.
    const double samples = std::ceil(description.tailTimeMs * 0.001 * processSetup.sampleRate);
    // Written as a negated comparison so that NaN is reported as no tail, as are zero and negative
    // results.
    if (!(samples > 0.0)) {
        return kNoTail;
    }
    // A tail too long for uint32 is reported as infinite instead of wrapping.
    return samples >= 4294967295.0 ? kInfiniteTail : static_cast<uint32>(samples);
}

// --- process ---------------------------------------------------------------------------

void VST3Plugin::refreshBusCache()
{
    // Reset first so that a bus that no longer exists leaves zero speakers, kNone and no
    // side-chain.
    busCache = BusCache{};
    SpeakerArrangement arrangement = 0;
    if (getBusArrangement(kInput, 0, arrangement) == kResultTrue) {
        busCache.inputSpeakers = speakerCount(arrangement);
        busCache.inputFormat = channelFormatForArrangement(arrangement);
    }
    if (getBusArrangement(kOutput, 0, arrangement) == kResultTrue) {
        busCache.outputSpeakers = speakerCount(arrangement);
        busCache.outputFormat = channelFormatForArrangement(arrangement);
    }
    // The side-chain is input index 1, matching the order setBusArrangements adds buses; the
    // pointer stays valid until the buses are rebuilt.
    if (sideChainEnabled && audioInputs.size() > 1) {
        busCache.sideChain = audioInputs[1].get();
    }
}

uint32 VST3Plugin::usableChannels(uint32 speakers, const AudioBusBuffers& buffers)
{
    if (buffers.numChannels <= 0) {
        return 0;
    }
    // Never more than the host's buffers hold, nor than the kernel's frame arrays.
    const uint32 count = std::min(speakers, static_cast<uint32>(buffers.numChannels));
    return std::min(count, PluginBase::kMaxFrameChannels);
}

tresult PLUGIN_API VST3Plugin::process(ProcessData& data)
{
    if (!runner) {
        return kResultFalse;
    }
    // Parameter changes are applied before the early returns, so automation and bypass still take
    // effect in a block that carries no usable audio.
    applyHostParameterChanges(data);

    // An instrument reads no input buffers, so only its outputs decide whether it runs.
    const bool haveInput = instrument || (data.numInputs > 0 && data.inputs != nullptr);
    const bool haveOutput = data.numOutputs > 0 && data.outputs != nullptr;
    // 64-bit buffers share the pointer slot with 32-bit ones: never read them as floats.
    if (!haveInput || !haveOutput || data.numSamples < 0 || data.symbolicSampleSize != kSample32) {
        return kResultOk;
    }

    AudioBlockInfo block;
    if (!instrument) {
        block.inputChannelCount = usableChannels(busCache.inputSpeakers, data.inputs[0]);
        block.inputs = data.inputs[0].channelBuffers32;
        block.inputFormat = busCache.inputFormat;
    }
    block.outputChannelCount = usableChannels(busCache.outputSpeakers, data.outputs[0]);
    block.outputs = data.outputs[0].channelBuffers32;
    block.outputFormat = busCache.outputFormat;
    // A missing channel pointer skips the whole block instead of letting the kernel read or write
    // through null.
    if ((!instrument && !hasChannels(data.inputs[0], block.inputChannelCount)) ||
        !hasChannels(data.outputs[0], block.outputChannelCount)) {
        return kResultOk;
    }
    // The aux input feeds the kernel only while the host keeps that bus active and actually passes
    // a second input.
    if (busCache.sideChain != nullptr && busCache.sideChain->isActive() && data.numInputs > 1) {
        const AudioBusBuffers& aux = data.inputs[1];
        const uint32 auxCount =
            usableChannels(static_cast<uint32>(std::max(aux.numChannels, 0)), aux);
        if (auxCount > 0 && hasChannels(aux, auxCount)) {
            block.auxInputChannelCount = auxCount;
            block.auxInputs = aux.channelBuffers32;
            block.auxInputFormat = channelFormatForChannelCount(auxCount);
        }
    }
    // numSamples was checked to be non-negative above, so this cast cannot wrap.
    block.frameCount = static_cast<uint32_t>(data.numSamples);

    // Attaching rewinds delivery to the first event; the host's list is only valid during this
    // call.
    midiQueue->attachEventList(data.inputEvents);
    HostTimeInfo timing;
    if (data.processContext != nullptr) {
        const ProcessContext& context = *data.processContext;
        timing.absoluteFrameIndex = static_cast<uint32_t>(context.projectTimeSamples);
        // Seconds from the frame index, for example frame 96000 at 48000 Hz gives 2.0; without a
        // process context the timing keeps its defaults.
        timing.absoluteTime = static_cast<double>(timing.absoluteFrameIndex) / runner->sampleRate();
        timing.tempo = context.tempo;
        timing.timeSigNumerator = static_cast<float>(context.timeSigNumerator);
        timing.timeSigDenominator = static_cast<uint32_t>(context.timeSigDenominator);
    }
    block.hostTime = &timing;
    block.midiQueue = midiQueue.get();

    runner->process(block);
    // Meters are published after the kernel ran, so they carry this block's values.
    publishMeterValues(data);
    return kResultOk;
}

void VST3Plugin::applyHostParameterChanges(ProcessData& data)
{
    IParameterChanges* changes = data.inputParameterChanges;
    if (changes == nullptr) {
        return;
    }
    const int32 count = changes->getParameterCount();
    if (sampleAccurateAutomation) {
        for (auto& queue : parameterQueues) {
            queue->detachHostQueue();  // last block's host queues are gone
        }
    }
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr) {
            continue;
        }
        // A queue without points says nothing; the changes after it still count.
        const int32 pointCount = queue->getPointCount();
        if (pointCount <= 0) {
            continue;
        }
        const ParamID id = queue->getParameterId();
        int32 offset = 0;
        ParamValue value = 0.0;
        // Only the last point is checked, so in non-sample-accurate mode the block takes the final
        // value: points 0.2 at offset 0 and 0.8 at offset 100 give 0.8. A value the sanitizer
        // refuses drops the whole queue.
        if (queue->getPoint(pointCount - 1, offset, value) != kResultOk ||
            !sanitizeNormalized(value)) {
            continue;
        }

        if (id == kBypassParamId) {
            // The switch fades in from the point the host placed it at.
            runner->setBypass(value > 0.5, static_cast<uint32_t>(std::max(offset, 0)));
        } else if (sampleAccurateAutomation) {
            // The whole host queue is handed over instead of its last point; the kernel reads the
            // intermediate points through the wrapper.
            applySampleAccurateChange(*queue, data.numSamples);
        } else {
            runner->takeNormalizedValue(static_cast<int32_t>(id), value);
        }
    }
}

void VST3Plugin::applySampleAccurateChange(IParamValueQueue& queue, int32 blockSize)
{
    // The wrapper of the changed parameter, by id: the host's list also holds
    // changes (bypass, program) that have no wrapper.
    const uint32_t id = queue.getParameterId();
    // A linear search; an id with no wrapper, such as bypass or the program change, is passed
    // over.
    for (auto& wrapper : parameterQueues) {
        if (wrapper->queuedParameterId() == id) {
            wrapper->attachHostQueue(&queue, blockSize);
            runner->attachAutomationQueue(static_cast<int32_t>(id), wrapper.get());
            return;
        }
    }
}

// Meters at rest while the kernel does not run (bypassed).
void VST3Plugin::publishMeterValues(ProcessData& data)
{
    const std::vector<PluginParameter*>& meters = runner->meters();
    if (meters.empty() || data.outputParameterChanges == nullptr) {
        return;
    }
    // The meters get successive offsets (three meters are placed at 0, 1 and 2), each with a
    // single point.
    int32 sampleOffset = 0;
    for (const PluginParameter* meter : meters) {
        int32 queueIndex = 0;
        IParamValueQueue* queue = data.outputParameterChanges->addParameterData(
            static_cast<ParamID>(meter->controlId()), queueIndex);
        // A refused queue skips its meter without advancing the offset, so the next meter takes
        // the same offset.
        if (queue == nullptr) {
            continue;
        }
        const double value = runner->metersLive() ? static_cast<double>(meter->value()) : 0.0;
        int32 pointIndex = 0;
        queue->addPoint(sampleOffset, value, pointIndex);
        ++sampleOffset;
    }
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
