#include "PluginCore.h"

#include "FlushDenormals.h"
#include "HostTimeAdvance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Samples this small are noise floor; clamping them (and any non-finite
// sample, which one faulty upstream plug-in can send) to 0 keeps the
// reverberators' memory clean for ever.
double cleanInput(float sample)
{
    const double x = static_cast<double>(sample);
    const double magnitude = std::fabs(x);
    // NaN fails both comparisons. `&` rather than `&&`: both tests are cheap,
    // and evaluating both lets the compiler select without a branch.
    const bool usable = (magnitude >= 1e-12) & (magnitude <= std::numeric_limits<double>::max());
    return usable ? x : 0.0;
}

// The mix law: dry at unit weight, reverb at weight `wet`, normalised by
// 1 + 2 wet, then scaled by the gain. `scale` is gain / (1 + 2 wet).
double mix(double dry, double reverb, double wet, double scale)
{
    return scale * (reverb * wet + dry);
}

}  // namespace

// The first build uses 44.1 samples per ms and positive gains; it stands only
// until the first reset.
ReverbSettings PluginCore::initialReverbSettings() const
{
    constexpr double kSamplesPerMs = 44.1;
    return ReverbSettings{
        combDelayMs1 * kSamplesPerMs,    std::pow(10.0, combAttenuationDb1 * 0.05),
        combDelayMs2 * kSamplesPerMs,    std::pow(10.0, combAttenuationDb2 * 0.05),
        combDelayMs3 * kSamplesPerMs,    std::pow(10.0, combAttenuationDb3 * 0.05),
        combDelayMs4 * kSamplesPerMs,    std::pow(10.0, combAttenuationDb4 * 0.05),
        allPassDelayMs1 * kSamplesPerMs, std::pow(10.0, allPassAttenuationDb1 * 0.05),
        allPassDelayMs2 * kSamplesPerMs, std::pow(10.0, allPassAttenuationDb2 * 0.05),
    };
}

PluginCore::PluginCore() : PluginBase(kRefreshPeriodBlocks)
{
    integerSampleRate = static_cast<int32_t>(sampleRate);

    fillDescription();
    initPluginParameters();
    smoothParameter = findParameterById(controlID::m_uSmooth);
    setGlidesEnabled(false);
    initPluginPresets();
    updateBlockConstants();
    describeTail();
}

void PluginCore::updateBlockConstants()
{
    mixScale = m_dGain / (2.0 * m_dWetLevel + 1.0);
    // Routing by InputChannel: 0 Stereo, 1 Left into both, 2 Right into both, 3 Swap.
    const auto routing = static_cast<uint32_t>(m_uInputChannel);
    leftSourceChannel = routing > 1 ? 1 : 0;
    rightSourceChannel = (routing == 0 || routing == 2) ? 1 : 0;
}

PluginCore::~PluginCore() = default;

// What the instance does; who it is, the registration says
// (PluginRegistration.cpp).
void PluginCore::fillDescription()
{
    description.sideChain = true;
    description.latencySamples = 0;
    // tailTimeMs is worked out for each sample rate by describeTail.
    description.infiniteTail = false;
    description.sampleAccurateAutomation = false;
    description.automationGranularity = 1;

    // Exactly the configurations processFrame handles. The side-chain is
    // declared for hosts that route one, and never read.
    addMainChannelPair({ChannelFormats::kMono, ChannelFormats::kMono});
    addMainChannelPair({ChannelFormats::kMono, ChannelFormats::kStereo});
    addMainChannelPair({ChannelFormats::kStereo, ChannelFormats::kStereo});
    addAuxChannelPair({ChannelFormats::kMono, ChannelFormats::kNone});
    addAuxChannelPair({ChannelFormats::kStereo, ChannelFormats::kNone});
}

// --- reverberator set-up ------------------------------------------------------------------------

double PluginCore::combGain(double baseDelayMs, double revTimeSeconds)
{
    return -std::pow(10.0, -0.003 * baseDelayMs / revTimeSeconds);
}

double PluginCore::allPassGain(double attenuationDb)
{
    return -std::pow(10.0, attenuationDb * 0.05);
}

// --- the tail ---------------------------------------------------------------------------------

namespace {

// Output below this is silence to hosts (-140 dBFS). The bound aims a little
// lower so that rounding to a float sample cannot lift a sample onto it.
constexpr double kTailThreshold = 1e-7;
constexpr double kTailTarget = 0.98 * kTailThreshold;
// Share of the target left to the all-pass memory that outlives the combs.
constexpr double kAllPassShare = 0.01;

// Sum over the impulse response of an all-pass with gain magnitude g:
// |g| at lag 0, then (1 - g^2) g^(j-1) at lag jD.
double allPassResponseSum(double g) { return 1.0 + 2.0 * g; }

// Delay passes after which the rest of an all-pass's response sum, which is
// (1 + |g|) |g|^passes, is at most `limit`.
int64_t allPassPassesBelow(double g, double limit)
{
    if (g <= 0.0) return 0;
    const double passes = std::log(limit / (1.0 + g)) / std::log(g);
    return std::max<int64_t>(0, static_cast<int64_t>(std::ceil(passes)));
}

}  // namespace

double PluginCore::parameterMaximum(int32_t controlId) const
{
    const PluginParameter* parameter = findParameterById(controlId);
    return parameter != nullptr ? parameter->maximum() : 0.0;
}

// A bound, not a measurement: with every input sample within +-1 before it
// stops, the largest the output can be `lag` samples later, worked out from the
// filters' own equations at their slowest setting.
//
// - A comb y[n] = x[n] + g y[n - D] holds at most 1 / (1 - |g|); once its input
//   is silent each pass of D samples multiplies its memory by g. Every comb
//   runs with the first comb's gain after a synchronisation, and that gain has
//   the largest magnitude of the per-comb gains of a fresh build too, so it
//   bounds them all. Its magnitude grows with Rev Time: the longest Rev Time
//   rings longest.
// - The two all-passes scale what reaches them by at most the sum of their
//   impulse responses' magnitudes; their own memory dies within `settleLag`
//   samples down to a sliver of the target.
// - The mix scales the reverberated signal by volume * gain * wet / (1 + 2 wet),
//   largest at the tops of all three; the dry signal is silent.
double PluginCore::tailBoundSamples(const ScalingColumn& column) const
{
    const double rate = static_cast<double>(integerSampleRate);
    const double wet = parameterMaximum(controlID::m_dWetLevel);
    const double loudestMix = parameterMaximum(controlID::m_dVolume) *
                              parameterMaximum(controlID::m_dGain) * wet / (1.0 + 2.0 * wet);
    const double g = std::fabs(combGain(combDelayMs1, parameterMaximum(controlID::m_dRevTime)));
    if (!(loudestMix > 0.0) || !(g < 1.0) || !(rate > 0.0)) return 0.0;
    const double combPeak = 1.0 / (1.0 - g);

    const ReverbSettings settings = settingsFor(column);
    const std::array<double, 4> combDelays = {settings.combDelay1, settings.combDelay2,
                                              settings.combDelay3, settings.combDelay4};
    const std::array<double, 2> allPassDelays = {settings.allPassDelay1, settings.allPassDelay2};
    const std::array<double, 2> allPassGains = {std::fabs(allPassGain1), std::fabs(allPassGain2)};
    auto wholeSamples = [](double delay) {
        return std::max<int64_t>(1, static_cast<int64_t>(delay));
    };

    // The all-pass pair's response beyond settleLag: each filter's part beyond
    // half of it, times the other filter's whole sum, one half of the share each.
    const double responseSum =
        allPassResponseSum(allPassGains[0]) * allPassResponseSum(allPassGains[1]);
    const double combsPeak = 4.0 * combPeak;
    int64_t settleLag = 0;
    for (size_t filter = 0; filter < 2; ++filter) {
        const double other = allPassResponseSum(allPassGains[1 - filter]);
        const double limit = kAllPassShare * kTailTarget / (2.0 * loudestMix * combsPeak * other);
        const int64_t passes = allPassPassesBelow(allPassGains[filter], limit);
        settleLag = std::max(settleLag, 2 * passes * wholeSamples(allPassDelays[filter]));
    }

    // The combs' memory `lag` samples after the input stopped.
    auto combsBound = [&](int64_t lag) {
        double sum = 0.0;
        for (double delay : combDelays) {
            const int64_t passes = lag / wholeSamples(delay) + 1;
            sum += combPeak * std::pow(g, static_cast<double>(passes));
        }
        return sum;
    };
    const double combLimit = (1.0 - kAllPassShare) * kTailTarget / (loudestMix * responseSum);
    // combsBound never grows with the lag: find its first lag under the limit.
    int64_t low = 0;
    int64_t high = 1;
    while (combsBound(high) > combLimit) high *= 2;
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (combsBound(middle) > combLimit)
            low = middle + 1;
        else
            high = middle;
    }
    return static_cast<double>(low + settleLag);
}

void PluginCore::describeTail()
{
    // The left reverberator always uses the left column; the right one takes
    // the wide column in wide mode. Either may be the longer.
    const double samples = std::max(tailBoundSamples(kLeftColumn), tailBoundSamples(kWideColumn));
    const double rate = static_cast<double>(integerSampleRate);
    description.tailTimeMs = rate > 0.0 ? samples * 1000.0 / rate : 0.0;
}

ReverbSettings PluginCore::settingsFor(const ScalingColumn& column) const
{
    const double rate = static_cast<double>(integerSampleRate);
    auto delayFor = [&](double baseMs, size_t filter) {
        return baseMs * rate * (column[filter] == Scaling::Short ? kShortScaling : kLongScaling);
    };
    // Comb gains follow the base delay, never the scaled one.
    return ReverbSettings{
        delayFor(combDelayMs1, 0),    combGain(combDelayMs1, m_dRevTime),
        delayFor(combDelayMs2, 1),    combGain(combDelayMs2, m_dRevTime),
        delayFor(combDelayMs3, 2),    combGain(combDelayMs3, m_dRevTime),
        delayFor(combDelayMs4, 3),    combGain(combDelayMs4, m_dRevTime),
        delayFor(allPassDelayMs1, 4), allPassGain1,
        delayFor(allPassDelayMs2, 5), allPassGain2,
    };
}

void PluginCore::rebuildReverb(SchroederReverb& reverb, const ScalingColumn& column)
{
    reverb.setDelaysAndGains(settingsFor(column));
}

void PluginCore::rebuildBothReverbs()
{
    rebuildReverb(reverbLeft, kLeftColumn);
    rebuildReverb(reverbRight, m_uWideModeOFFON == 0 ? kLeftColumn : kWideColumn);
}

// --- hooks ---------------------------------------------------------------------------------------

bool PluginCore::reset(ResetSettings& settings)
{
    PluginBase::reset(settings);
    const int64_t truncated = truncateToInt64(sampleRate);
    integerSampleRate = static_cast<int32_t>(std::clamp<int64_t>(truncated, 0, INT32_MAX));
    rebuildBothReverbs();
    describeTail();
    // No tail and no crossover runs on across a new set-up.
    appliedOffOn = m_uOffOn == 1 ? 1 : 0;
    startSwitchFade(appliedOffOn, false);
    trailFramesLeft = 0;
    return true;
}

bool PluginCore::initializeKernel(KernelStartup&)
{
    FlushDenormals::enable();
    return true;
}

bool PluginCore::parameterUpdated(int32_t controlId, double actualValue, ParameterChangeInfo&)
{
    switch (controlId) {
        case controlID::m_dRevTime:
            applySharedCombGain(actualValue);
            return true;
        case controlID::m_uWideModeOFFON:
            if (appliedWideMode == m_uWideModeOFFON) return true;
            rebuildBothReverbs();
            appliedWideMode = m_uWideModeOFFON;
            // The rebuild gave each comb its own gain; the synchronisation
            // leaves every comb on Rev Time's shared gain, as it does when
            // nothing is rebuilt. Otherwise the per-comb gains would last
            // until the next synchronisation, and what the first echoes hear
            // would depend on how many frames the host's blocks hold.
            applySharedCombGain(m_dRevTime);
            return true;
        default:
            return false;
    }
}

// Every comb of both reverberators takes the first comb's gain. Each
// synchronisation re-applies it; the power is recomputed only when Rev Time
// moved (same value, same result).
void PluginCore::applySharedCombGain(double revTimeSeconds)
{
    if (revTimeSeconds != sharedGainRevTime) {
        sharedGainRevTime = revTimeSeconds;
        sharedGain = -combGain(combDelayMs1, revTimeSeconds);
    }
    const double g = sharedGain;
    reverbLeft.setGains(-g, -g, -g, -g, allPassGain1, allPassGain2);
    reverbRight.setGains(-g, -g, -g, -g, allPassGain1, allPassGain2);
}

bool PluginCore::beginBlock(AudioBlockInfo& block)
{
    if (blockBegun) {
        blockBegun = false;
        return true;
    }
    // An empty queue has nothing due at any frame: skip the per-frame calls.
    blockHasMidi = block.midiQueue && block.midiQueue->eventCount() > 0;
    // Smooth as the host has it now decides whether this synchronisation glides.
    setGlidesEnabled(smoothParameter->value() >= 0.5f);
    // A loaded state or a new set-up is in force from the first sample; other
    // changes wait for the regular synchronisation (the base's cadence).
    PluginBase::beginBlock(block);
    // Gain, wet level and routing change only between blocks, so what they
    // imply is worked out once here instead of per frame; the result is the
    // same. (While Smooth glides them, the blended frames work it out per frame.)
    updateBlockConstants();
    blendedBlock = glidesActive() || onWeightFramesLeft > 0 || trailFramesLeft > 0;
    return true;
}

void PluginCore::boundVariablesRefreshed()
{
    const int32_t on = m_uOffOn == 1 ? 1 : 0;
    const bool regular = lastRefreshGlides();
    if (on != appliedOffOn || !regular) {
        // Switched off with Trails on, the tail rings out; a loaded state or a
        // new set-up starts none.
        const bool switchedOff = regular && on == 0 && appliedOffOn == 1;
        trailFramesLeft = switchedOff && m_uTrails == 1 ? static_cast<int64_t>(tailFrames()) : 0;
        appliedOffOn = on;
        startSwitchFade(on, regular && m_uSmooth == 1);
    }
    if (m_uTrails != 1) trailFramesLeft = 0;  // Trails off holds the tail again
}

void PluginCore::startSwitchFade(int32_t on, bool fade)
{
    onWeightTarget = static_cast<double>(on);
    const double frames = std::round(kSmoothMs * 0.001 * sampleRate);
    if (!fade || !(frames >= 1.0)) {
        onWeight = onWeightTarget;
        onWeightFramesLeft = 0;
        return;
    }
    onWeightFramesLeft = static_cast<uint32_t>(std::min(frames, 1e7));
    onWeightStep = (onWeightTarget - onWeight) / static_cast<double>(onWeightFramesLeft);
}

// The reported tail, in frames: by then the tail is below -140 dBFS.
double PluginCore::tailFrames() const
{
    return std::ceil(description.tailTimeMs * 0.001 * sampleRate);
}

bool PluginCore::endBlock(AudioBlockInfo&)
{
    collectMeterValues();
    return true;
}

bool PluginCore::processBlock(AudioBlockInfo& block)
{
    if (canRenderBlockWise(block)) return renderBlockWise(block);
    return runFrameLoop(block, [this](AudioFrameInfo& frame) { renderFrame(frame); });
}

// Exactly the blocks whose frame-loop result the block-wise path reproduces:
// the layouts renderFrame handles with every channel it writes present, no
// side output (the frame loop fills one with zeros), and no MIDI event to
// deliver at a frame.
bool PluginCore::canRenderBlockWise(AudioBlockInfo& block) const
{
    if (!description.processFrames || block.auxOutputChannelCount > 0) return false;
    if (block.midiQueue && block.midiQueue->eventCount() > 0) return false;
    const bool stereo = block.inputFormat == ChannelFormats::kStereo &&
                        block.outputFormat == ChannelFormats::kStereo &&
                        block.inputChannelCount == 2 && block.outputChannelCount == 2;
    const bool monoIn = block.inputFormat == ChannelFormats::kMono && block.inputChannelCount == 1;
    const bool monoOut =
        block.outputFormat == ChannelFormats::kMono && block.outputChannelCount == 1;
    const bool stereoOut =
        block.outputFormat == ChannelFormats::kStereo && block.outputChannelCount == 2;
    return stereo || (monoIn && (monoOut || stereoOut));
}

// The frame loop's sequence (beginBlock, the frames, host time, endBlock) with
// the frames computed filter by filter.
bool PluginCore::renderBlockWise(AudioBlockInfo& block)
{
    beginBlock(block);
    if (blendedBlock) {
        // The synchronisation just set Trails or Smooth to work.
        blockBegun = true;
        return runFrameLoop(block, [this](AudioFrameInfo& frame) { renderFrame(frame); });
    }
    const uint32_t frameCount = block.frameCount;
    // The frame loop's per-frame additions, in closed form where that is exact.
    // Nothing reads the time during the block, so it moves on first, and a short
    // chain of additions can run alongside the filters.
    if (block.hostTime) hostTimeAdvancer.advance(*block.hostTime, frameCount, 1.0 / sampleRate);
    for (uint32_t start = 0; start < frameCount; start += kChunkFrames)
        renderChunk(block, start,
                    static_cast<int32_t>(std::min<uint32_t>(kChunkFrames, frameCount - start)));
    endBlock(block);
    return true;
}

// One chunk of a block that canRenderBlockWise accepted. Every input of the
// chunk is read before any output is written, so a host that processes in
// place (outputs aliasing inputs) gets what the frame loop gives it.
void PluginCore::renderChunk(const AudioBlockInfo& block, uint32_t start, int32_t count)
{
    const ReverbBlockKernels& kernels = *blockKernels;
    const bool effectOn = m_uOffOn == 1;
    float* const outLeft = block.outputs[0] + start;
    if (block.inputFormat == ChannelFormats::kStereo) {
        float* const outRight = block.outputs[1] + start;
        kernels.cleanInput(block.inputs[leftSourceChannel] + start, scratch.dryLeft.data(), count);
        kernels.cleanInput(block.inputs[rightSourceChannel] + start, scratch.dryRight.data(),
                           count);
        if (effectOn) {
            reverbLeft.processBlock(scratch.dryLeft.data(), scratch.wetLeft.data(), count, kernels);
            reverbRight.processBlock(scratch.dryRight.data(), scratch.wetRight.data(), count,
                                     kernels);
            kernels.mixOutput(scratch.dryLeft.data(), scratch.wetLeft.data(), outLeft, count,
                              m_dWetLevel, mixScale, m_dVolume);
            kernels.mixOutput(scratch.dryRight.data(), scratch.wetRight.data(), outRight, count,
                              m_dWetLevel, mixScale, m_dVolume);
        } else {
            kernels.scaleOutput(scratch.dryLeft.data(), outLeft, count, m_dVolume);
            kernels.scaleOutput(scratch.dryRight.data(), outRight, count, m_dVolume);
        }
        return;
    }

    kernels.cleanInput(block.inputs[0] + start, scratch.dryLeft.data(), count);
    if (effectOn) {
        reverbLeft.processBlock(scratch.dryLeft.data(), scratch.wetLeft.data(), count, kernels);
        kernels.mixOutput(scratch.dryLeft.data(), scratch.wetLeft.data(), outLeft, count,
                          m_dWetLevel, mixScale, m_dVolume);
    } else {
        kernels.scaleOutput(scratch.dryLeft.data(), outLeft, count, m_dVolume);
    }
    if (block.outputFormat == ChannelFormats::kStereo)
        std::memmove(block.outputs[1] + start, outLeft, static_cast<size_t>(count) * sizeof(float));
}

bool PluginCore::processFrame(AudioFrameInfo& frame) { return renderFrame(frame); }

// Always inlined, so the frame loop above holds the whole per-frame path.
[[gnu::always_inline]] inline bool PluginCore::renderFrame(AudioFrameInfo& frame)
{
    if (blockHasMidi && frame.midiQueue) frame.midiQueue->deliverEventsAt(frame.frameIndex);
    if (blendedBlock) return renderBlendedFrame(frame);

    const bool effectOn = m_uOffOn == 1;
    if (frame.inputFormat == ChannelFormats::kStereo &&
        frame.outputFormat == ChannelFormats::kStereo) {
        const double xL = cleanInput(frame.inputFrame[leftSourceChannel]);
        const double xR = cleanInput(frame.inputFrame[rightSourceChannel]);
        double yL = xL;
        double yR = xR;
        if (effectOn) {
            reverbLeft.processSample(xL);
            reverbRight.processSample(xR);
            yL = mix(xL, reverbLeft.getOutput(), m_dWetLevel, mixScale);
            yR = mix(xR, reverbRight.getOutput(), m_dWetLevel, mixScale);
        }
        frame.outputFrame[0] = static_cast<float>(yL * m_dVolume);
        frame.outputFrame[1] = static_cast<float>(yR * m_dVolume);
        return true;
    }

    if (frame.inputFormat == ChannelFormats::kMono) {
        if (frame.outputFormat != ChannelFormats::kMono &&
            frame.outputFormat != ChannelFormats::kStereo)
            return false;
        const double x = cleanInput(frame.inputFrame[0]);
        double y = x;
        if (effectOn) {
            reverbLeft.processSample(x);
            y = mix(x, reverbLeft.getOutput(), m_dWetLevel, mixScale);
        }
        frame.outputFrame[0] = static_cast<float>(y * m_dVolume);
        if (frame.outputFormat == ChannelFormats::kStereo)
            frame.outputFrame[1] = frame.outputFrame[0];
        return true;
    }

    return false;
}

bool PluginCore::renderBlendedFrame(AudioFrameInfo& frame)
{
    if (onWeightFramesLeft > 0)
        onWeight = --onWeightFramesLeft == 0 ? onWeightTarget : onWeight + onWeightStep;
    const bool trailing = trailFramesLeft > 0;
    if (trailing) --trailFramesLeft;
    mixScale = m_dGain / (2.0 * m_dWetLevel + 1.0);  // Gain and WetLevel may glide
    // The reverberators hear the input weighed as the effect's sound is (so
    // a crossover fades their input too, and a held tail restarts without a
    // jump), silence while only its tail rings, and nothing (held) otherwise.
    const bool ring = onWeight > 0.0 || trailing;

    if (frame.inputFormat == ChannelFormats::kStereo &&
        frame.outputFormat == ChannelFormats::kStereo) {
        const double xL = cleanInput(frame.inputFrame[leftSourceChannel]);
        const double xR = cleanInput(frame.inputFrame[rightSourceChannel]);
        double yL = xL;
        double yR = xR;
        if (ring) {
            reverbLeft.processSample(xL * onWeight);
            reverbRight.processSample(xR * onWeight);
            yL = blend(xL, reverbLeft.getOutput(), trailing);
            yR = blend(xR, reverbRight.getOutput(), trailing);
        }
        frame.outputFrame[0] = static_cast<float>(yL * m_dVolume);
        frame.outputFrame[1] = static_cast<float>(yR * m_dVolume);
        return true;
    }
    if (frame.inputFormat != ChannelFormats::kMono ||
        (frame.outputFormat != ChannelFormats::kMono &&
         frame.outputFormat != ChannelFormats::kStereo))
        return false;
    const double x = cleanInput(frame.inputFrame[0]);
    double y = x;
    if (ring) {
        reverbLeft.processSample(x * onWeight);
        y = blend(x, reverbLeft.getOutput(), trailing);
    }
    frame.outputFrame[0] = static_cast<float>(y * m_dVolume);
    if (frame.outputFormat == ChannelFormats::kStereo) frame.outputFrame[1] = frame.outputFrame[0];
    return true;
}

// The effect's sound and the switched-off one (the dry signal, with the tail
// over it while Trails lets it ring), weighed by the foot switch. At either
// end exactly one of them, so a settled switch gives what it always gave.
double PluginCore::blend(double dry, double reverb, bool trailing) const
{
    const double on = mix(dry, reverb, m_dWetLevel, mixScale);
    const double off = trailing ? dry + mixScale * (reverb * m_dWetLevel) : dry;
    if (onWeight == 1.0) return on;
    if (onWeight == 0.0) return off;
    return on * onWeight + off * (1.0 - onWeight);
}

bool PluginCore::editorParameterChanged(int32_t, double) { return false; }
bool PluginCore::handleEditorMessage(KernelMessage&) { return false; }
bool PluginCore::handleMidiEvent(MidiMessage&) { return true; }
bool PluginCore::reservedHook() { return true; }
