/*
 * Drives a kernel for a format shell: it takes the host's set-up and parameter values, runs the
 * kernel on audio blocks and fades between processed and dry signal when bypass switches. setUp
 * and restart reset the kernel, and until a reset succeeds (kernelReady) blocks only pass their
 * input through or give silence. Bypass requests arrive through atomics (bypassRequest,
 * bypassSwitchFrame, bypassJump) that process reads, while fadePosition and headingForBypass are
 * audio-thread state walked frame by frame between 0 (dry) and fadeFrames (processed). A fade
 * splits the block into pieces no longer than the scratch, runs the kernel only over frames with
 * processed weight, and mixes the saved dry input back in.
 */
#include "PluginRunner.h"

#include "FlushDenormals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The queue a block without MIDI gets: kernels may rely on always having one.
class NoMidiEvents final : public IMidiEventQueue {
public:
    uint32_t eventCount() override { return 0; }
    // Reports no event at any frame, so a kernel polling the queue finds nothing to deliver.
    bool deliverEventsAt(uint32_t) override { return false; }
};

// One stateless instance, handed to every block that arrives without a queue.
NoMidiEvents noMidiEvents;

// The input channel that output channel `channel` passes through when dry:
// its own, or the last input when there are fewer (a mono input feeds both
// outputs of a mono-to-stereo plug-in).
uint32_t dryInputFor(uint32_t channel, uint32_t inputChannelCount)
{
    // Callers only use it with at least one input channel. Example: one input, output channel 1
    // gives min(1, 0) = 0, the mono input.
    return std::min(channel, inputChannelCount - 1);
}

uint32_t fadeFramesAt(double sampleRate)
{
    // The product is rounded and kept between 1 and a million frames, so fadeFrames is never zero,
    // which the weight division in fadePiece relies on; a product of 0.4 rounds to 0 and becomes
    // 1.
    const double frames = std::round(PluginRunner::kBypassFadeSeconds * sampleRate);
    return static_cast<uint32_t>(std::clamp(frames, 1.0, 1e6));
}

uint32_t largestOutputChannelCount(const KernelDescription& description)
{
    // Starts at 1 so the dry scratch has at least one row even without channel pairs; the result
    // is capped at kMaxFrameChannels.
    uint32_t largest = 1;
    for (const ChannelPair& pair : description.mainPairs)
        largest = std::max(largest, PluginBase::channelCountForFormat(pair.outputFormat));
    return std::min(largest, PluginBase::kMaxFrameChannels);
}

}  // namespace

PluginRunner::PluginRunner(std::unique_ptr<PluginBase> kernel) : core(std::move(kernel))
{
    // dryChannels must be known before allocateFadeScratch, which sizes the dry scratch as one row
    // per dry channel.
    dryChannels = largestOutputChannelCount(core->getDescription());
    hasMeters = !core->getMeterParameters().empty();
    allocateFadeScratch(setup.maxBlockFrames);
    // A new kernel runs at the base's initial rate until the first set-up.
    kernelReady = true;
    fadeFrames = fadeFramesAt(setup.sampleRate);
    // Starts fully processed with no fade pending: fadePosition equals fadeFrames.
    settleBypass(false);
}

PluginRunner::~PluginRunner() = default;

// --- set-up --------------------------------------------------------------------------

bool PluginRunner::validSampleRate(double sampleRate)
{
    // Rejects NaN, infinities, zero and negative rates.
    return std::isfinite(sampleRate) && sampleRate > 0.0;
}

PluginRunner::SetupResult PluginRunner::setUp(double sampleRate, uint32_t maxBlockFrames,
                                              uint32_t bitDepth) noexcept
{
    if (!validSampleRate(sampleRate)) return SetupResult::InvalidSampleRate;
    // A zero block size falls back to kDefaultMaxBlockFrames.
    Setup next{sampleRate, maxBlockFrames > 0 ? maxBlockFrames : kDefaultMaxBlockFrames, bitDepth};
    try {
        // Allocation comes before `setup` changes, so a set-up refused here leaves the stored
        // set-up as it was.
        allocateFadeScratch(next.maxBlockFrames);
    } catch (...) {
        return SetupResult::Refused;
    }
    setup = next;
    return resetKernel() ? SetupResult::Accepted : SetupResult::Refused;
}

bool PluginRunner::restart() noexcept { return resetKernel(); }

// A kernel may allocate in reset and may refuse a set-up it cannot run; either
// way the host is told no and no block reaches the kernel until a reset succeeds.
bool PluginRunner::resetKernel() noexcept
{
    ResetSettings settings;
    settings.sampleRate = setup.sampleRate;
    settings.bitDepth = setup.bitDepth;
    try {
        // A throwing reset counts as a refusal, like a false return.
        kernelReady = core->reset(settings);
    } catch (...) {
        kernelReady = false;
    }
    // Recomputed here because the set-up may have changed the rate.
    fadeFrames = fadeFramesAt(setup.sampleRate);
    // The fade starts settled at the requested bypass, fully dry or fully processed.
    settleBypass(bypassRequest.load(std::memory_order_relaxed));
    // Like the kernel's values, the bypass in force when processing starts is
    // heard from the first sample: the first block takes it without a fade.
    bypassJump.store(true, std::memory_order_release);
    return kernelReady;
}

// The fade's pieces are at most one announced block long, and never shorter
// than a whole fade, so one switch fades within one piece or two.
void PluginRunner::allocateFadeScratch(uint32_t frames)
{
    // Never zero, which the piece loop in fadeBlock needs to advance.
    const uint32_t capacity = std::max<uint32_t>(frames, 1);
    // One row of `capacity` floats per dry channel, indexed as channel * pieceCapacity in
    // fadePiece.
    dryScratch.assign(static_cast<size_t>(capacity) * dryChannels, 0.0f);
    weightScratch.assign(capacity, 0);
    pieceCapacity = capacity;
}

void PluginRunner::settleBypass(bool bypass) noexcept
{
    headingForBypass = bypass;
    // Jumps straight to the end of the fade: 0 is fully dry, fadeFrames fully processed.
    fadePosition = bypass ? 0 : fadeFrames;
}

// --- values ------------------------------------------------------------------------------

bool PluginRunner::takeValue(int32_t controlId, double actualValue) noexcept
{
    PluginParameter* parameter = core->findParameterById(controlId);
    // Meters are refused because the kernel writes them; a NaN is refused so the stored value
    // stays.
    if (parameter == nullptr || parameter->valueKind() == ValueKind::MeterValue ||
        std::isnan(actualValue)) {
        return false;
    }
    double value = 0.0;
    if (parameter->valueKind() == ValueKind::StringList) {
        const auto highest = static_cast<double>(parameter->listEntries().size()) - 1.0;
        // A list takes the entry index: in a three-entry list 2.7 gives 2, 5 gives 2 and -1 gives
        // 0.
        value = std::clamp(std::floor(actualValue), 0.0, std::max(highest, 0.0));
    } else {
        // fmax then fmin clamp to the range; 1.5 with range 0..1 stores 1.
        value = std::fmin(std::fmax(actualValue, parameter->minimum()), parameter->maximum());
    }
    parameter->storeValue(value);
    return true;
}

bool PluginRunner::takeNormalizedValue(int32_t controlId, double normalizedValue) noexcept
{
    PluginParameter* parameter = core->findParameterById(controlId);
    if (parameter == nullptr || parameter->valueKind() == ValueKind::MeterValue ||
        std::isnan(normalizedValue)) {
        return false;
    }
    // Clamped to 0..1 before the taper so out-of-range host values land on the ends of the range.
    const double normalized = std::fmin(std::fmax(normalizedValue, 0.0), 1.0);
    parameter->storeValue(parameter->toActual(normalized, true));
    return true;
}

// A corrupt project must never leave a parameter non-finite or outside its
// range; valid values pass unchanged.
double PluginRunner::loadableValue(const PluginParameter& parameter, double storedValue)
{
    // Non-finite stored values fall back to the default.
    if (!std::isfinite(storedValue)) return parameter.defaultActual();
    double highest = parameter.maximum();
    if (parameter.valueKind() == ValueKind::StringList)
        highest = static_cast<double>(parameter.listEntries().size()) - 1.0;
    // The lower bound drops to highest when needed, keeping std::clamp's low <= high precondition.
    // Example: three entries, minimum 0: stored 7 gives 2, stored -3 gives 0.
    return std::clamp(storedValue, std::min(parameter.minimum(), highest), highest);
}

bool PluginRunner::takeLoadedValue(uint32_t position, double storedValue) noexcept
{
    // Loaded values are addressed by registration position, not by control id.
    PluginParameter* parameter = core->parameterAt(position);
    if (parameter == nullptr) return false;
    // Stored as the current value, not as the smoothing target that storeValue may write.
    parameter->storeCurrent(loadableValue(*parameter, storedValue));
    return true;
}

bool PluginRunner::attachAutomationQueue(int32_t controlId, IParameterUpdateQueue* queue) noexcept
{
    PluginParameter* parameter = core->findParameterById(controlId);
    if (parameter == nullptr) return false;
    parameter->setAutomationQueue(queue);
    return true;
}

// --- bypass ------------------------------------------------------------------------------

void PluginRunner::setBypass(bool bypass, uint32_t atFrame) noexcept
{
    // process reads this frame only when the request differs from the fade's heading; fadeBlock
    // clamps a frame beyond the block to its end.
    bypassSwitchFrame.store(atFrame, std::memory_order_relaxed);
    bypassRequest.store(bypass, std::memory_order_relaxed);
}

void PluginRunner::loadBypass(bool bypass) noexcept
{
    bypassRequest.store(bypass, std::memory_order_relaxed);
    // Sets the jump so the next block takes the loaded bypass at once instead of fading to it.
    bypassJump.store(true, std::memory_order_release);
}

// --- process -----------------------------------------------------------------------------

void PluginRunner::process(AudioBlockInfo& block) noexcept
{
    const uint32_t frameCount = block.frameCount;
    // Cleared on every block and set only by runKernel, so afterwards it tells whether the kernel
    // processed any of this block.
    kernelRan = false;
    const bool hasInput = block.inputChannelCount > 0 && block.inputs != nullptr;
    // A kernel that is not ready never sees a block: input passes through, or the outputs are
    // silenced when there is none.
    if (!kernelReady) {
        if (hasInput)
            passThrough(block, 0, frameCount);
        else
            silence(block, 0, frameCount);
        return;
    }
    if (!hasInput) {  // nothing to pass through: the bypass does not apply
        runKernel(block, 0, frameCount);
        return;
    }

    // Plain loads first: an atomic exchange on every block would cost more
    // than the rest of this bookkeeping.
    const bool wish = bypassRequest.load(std::memory_order_relaxed);
    if (bypassJump.load(std::memory_order_relaxed) &&
        bypassJump.exchange(false, std::memory_order_acquire)) {
        // A pending jump settles the fade at the requested state, so no fade follows.
        settleBypass(wish);
    }
    const bool switching = wish != headingForBypass;
    // Settled means the fade has reached the end its heading points to.
    const bool settled = fadePosition == (headingForBypass ? 0 : fadeFrames);

    // The common case: no switch and no fade under way, so the whole block goes one way.
    if (!switching && settled) {
        if (headingForBypass)
            passThrough(block, 0, frameCount);
        else
            runKernel(block, 0, frameCount);
        return;
    }
    // Either a new switch or a fade still running from an earlier block.
    fadeBlock(block, switching, wish);
}

void PluginRunner::process(const ChannelPair& arrangement, float** inputs, float** outputs,
                           uint32_t frameCount) noexcept
{
    AudioBlockInfo block;
    block.inputFormat = arrangement.inputFormat;
    block.outputFormat = arrangement.outputFormat;
    block.inputChannelCount = PluginBase::channelCountForFormat(arrangement.inputFormat);
    block.outputChannelCount = PluginBase::channelCountForFormat(arrangement.outputFormat);
    // Any null channel pointer drops the block without writing the outputs.
    const auto missing = [](float** buffers, uint32_t count) {
        return std::find(buffers, buffers + count, nullptr) != buffers + count;
    };
    if (missing(inputs, block.inputChannelCount) || missing(outputs, block.outputChannelCount))
        return;
    block.inputs = block.inputChannelCount > 0 ? inputs : nullptr;
    block.outputs = outputs;
    block.frameCount = frameCount;
    process(block);
}

void PluginRunner::fadeBlock(AudioBlockInfo& block, bool switching, bool switchTo) noexcept
{
    const uint32_t frameCount = block.frameCount;
    // Every setBypass states its frame, so the one read here is the switch's.
    const uint32_t switchAt =
        switching ? std::min(bypassSwitchFrame.load(std::memory_order_relaxed), frameCount)
                  : frameCount;
    // Pieces are at most pieceCapacity frames, the scratch's size; only the piece holding the
    // switch frame gets it, as an offset inside that piece. Example: 512 frames, capacity 256,
    // switch at 300: the second piece gets 44. Without a switch switchAt is frameCount, which no
    // piece holds.
    for (uint32_t offset = 0; offset < frameCount; offset += pieceCapacity) {
        const uint32_t count = std::min(pieceCapacity, frameCount - offset);
        const bool switchHere = switchAt >= offset && switchAt < offset + count;
        fadePiece(block, offset, count, switchHere ? switchAt - offset : count, switchTo);
    }
}

void PluginRunner::fadePiece(AudioBlockInfo& block, uint32_t offset, uint32_t count,
                             uint32_t switchAt, bool switchTo) noexcept
{
    // The processed weight of every frame, and the frames that need the kernel.
    uint32_t position = fadePosition;
    bool heading = headingForBypass;
    uint32_t first = count;
    uint32_t last = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // From the switch frame on the fade heads the new way; before it the old heading
        // continues.
        if (i == switchAt) heading = switchTo;
        // Each frame moves the position one step towards its end and stops there. Example:
        // fadeFrames 4, position 4, heading for bypass: weights 3, 2, 1, 0, 0.
        if (heading)
            position -= position > 0 ? 1 : 0;
        else
            position += position < fadeFrames ? 1 : 0;
        weightScratch[i] = position;
        // first and last bound the frames with any processed weight; in the example above the
        // kernel runs on frames 0 to 2.
        if (position > 0) {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    // The position and heading carry over to the next piece or block.
    fadePosition = position;
    headingForBypass = heading;

    // No processed weight anywhere in the piece: the kernel is skipped and the dry signal copied.
    if (first >= last) {
        passThrough(block, offset, count);
        return;
    }
    // The dry signal, read before the kernel may overwrite it in place.
    const uint32_t channels = std::min(block.outputChannelCount, dryChannels);
    for (uint32_t c = 0; c < channels; ++c) {
        const float* source = block.inputs[dryInputFor(c, block.inputChannelCount)] + offset;
        std::memcpy(&dryScratch[static_cast<size_t>(c) * pieceCapacity], source,
                    static_cast<size_t>(count) * sizeof(float));
    }
    // Only the weighted span runs through the kernel; frames outside it have weight 0 and are
    // given the dry signal below.
    runKernel(block, offset + first, last - first);
    const double frameWeight = 1.0 / static_cast<double>(fadeFrames);
    for (uint32_t c = 0; c < channels; ++c) {
        const float* dry = &dryScratch[static_cast<size_t>(c) * pieceCapacity];
        float* out = block.outputs[c] + offset;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t weight = weightScratch[i];
            // Full weight keeps the kernel's output untouched.
            if (weight == fadeFrames) continue;
            if (weight == 0) {
                out[i] = dry[i];
                continue;
            }
            // A linear crossfade in double: weight 3 of 4 gives 0.75 processed plus 0.25 dry.
            const double processed = static_cast<double>(weight) * frameWeight;
            out[i] = static_cast<float>(static_cast<double>(out[i]) * processed +
                                        static_cast<double>(dry[i]) * (1.0 - processed));
        }
    }
}

void PluginRunner::runKernel(AudioBlockInfo& block, uint32_t offset, uint32_t count) noexcept
{
    // Kernels always get a host time, a MIDI queue and consistent aux counts; aux outputs are
    // never offered.
    if (block.hostTime == nullptr) {
        // Reset on each block that arrives without host time, so no earlier values are seen.
        spareTiming = HostTimeInfo{};
        block.hostTime = &spareTiming;
    }
    if (block.midiQueue == nullptr) block.midiQueue = &noMidiEvents;
    if (block.auxInputs == nullptr) block.auxInputChannelCount = 0;
    if (block.auxInputChannelCount == 0) block.auxInputFormat = ChannelFormats::kNone;
    block.auxOutputChannelCount = 0;
    block.auxOutputFormat = ChannelFormats::kNone;
    // A whole block goes straight to the kernel; a part needs offset channel pointers.
    if (offset == 0 && count == block.frameCount) {
        ScopedFlushDenormals flushDenormals;
        core->processBlock(block);
    } else {
        runKernelPart(block, offset, count);
    }
    // Meter values are read back after every kernel run, whole block or part.
    if (hasMeters) core->collectMeterValues();
    kernelRan = true;
}

// Part of the block: the same block with its channels moved on.
void PluginRunner::runKernelPart(const AudioBlockInfo& block, uint32_t offset,
                                 uint32_t count) noexcept
{
    AudioBlockInfo part = block;
    // Counts are capped at kMaxFrameChannels, the most the offset pointer arrays are filled for.
    const uint32_t inputs = std::min(block.inputChannelCount, PluginBase::kMaxFrameChannels);
    const uint32_t outputs = std::min(block.outputChannelCount, PluginBase::kMaxFrameChannels);
    const uint32_t auxInputs = std::min(block.auxInputChannelCount, PluginBase::kMaxFrameChannels);
    for (uint32_t c = 0; c < inputs; ++c) offsetInputs[c] = block.inputs[c] + offset;
    for (uint32_t c = 0; c < outputs; ++c) offsetOutputs[c] = block.outputs[c] + offset;
    for (uint32_t c = 0; c < auxInputs; ++c) offsetAuxInputs[c] = block.auxInputs[c] + offset;
    part.inputs = offsetInputs.data();
    part.outputs = offsetOutputs.data();
    part.auxInputs = offsetAuxInputs.data();
    part.frameCount = count;
    // Denormals are flushed only while the kernel runs.
    ScopedFlushDenormals flushDenormals;
    core->processBlock(part);
}

void PluginRunner::passThrough(const AudioBlockInfo& block, uint32_t offset,
                               uint32_t count) noexcept
{
    for (uint32_t c = 0; c < block.outputChannelCount; ++c) {
        // With a mono input every output channel copies input 0 through dryInputFor.
        const float* source = block.inputs[dryInputFor(c, block.inputChannelCount)] + offset;
        float* destination = block.outputs[c] + offset;
        // Skipped when input and output share a buffer; memmove also copes with overlapping
        // buffers.
        if (source != destination)
            std::memmove(destination, source, static_cast<size_t>(count) * sizeof(float));
    }
}

void PluginRunner::silence(const AudioBlockInfo& block, uint32_t offset, uint32_t count) noexcept
{
    // Reached only when the kernel is not ready and there is no input to pass through.
    for (uint32_t c = 0; c < block.outputChannelCount; ++c)
        std::memset(block.outputs[c] + offset, 0, static_cast<size_t>(count) * sizeof(float));
}

// --- the editor --------------------------------------------------------------------------

bool PluginRunner::editorValueChanged(int32_t controlId, double actualValue)
{
    // Editor changes go to the kernel as given, without the clamping takeValue applies.
    return core->editorParameterChanged(controlId, actualValue);
}

bool PluginRunner::editorMessage(KernelMessage& message)
{
    return core->handleEditorMessage(message);
}
