#pragma once

#include "ControlIds.h"
#include "HostTimeAdvance.h"
#include "PluginBase.h"
#include "ReverbBlockKernels.h"
#include "SchroederReverb.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

// The reverb effect: two Schroeder reverberators, one per output channel,
// behind input routing, a dry/wet mix, gain and output volume.
//
// Lifecycle: constructed by the shell (parameters, factory preset and 44.1 kHz
// reverberators are built here); initializeKernel once; reset with each audio
// set-up; processBlock per block; destroyed.
//
// processBlock runs the network filter by filter over the whole block (each
// filter over the runs up to its ring's wrap point, vectorised) whenever that
// gives exactly the frame loop's output: mono or stereo main buses in one of
// the declared pairs, no side output, no MIDI event in the block. Anything
// else goes through the base's frame loop and processFrame. Both paths share
// the reverberators' state, so a block may take either.
//
// Parameter values reach the sound only at synchronisations: every fourth
// block, beginBlock copies every parameter into its bound member and reacts
// to Rev Time (new comb gains, tail kept) and wide mode (both reverberators
// rebuilt from silence). Host changes therefore apply up to four blocks late.
// The first block after a reset or a loaded state synchronises at once, and
// the count of four starts again from it. After every synchronisation, rebuilt
// or not, every comb holds Rev Time's shared gain, so the output for a given
// input and settings does not depend on the host's block size.
//
// Two options for players, off by default (and then without a trace in the
// sound): Trails lets the reverberators ring out, fed silence, over the dry
// signal when the foot switch turns the effect off, until the tail has died
// away; Smooth glides Gain, WetLevel and Volume to a new value over kSmoothMs
// from the synchronisation that applies it, and crossfades the foot switch's
// two sounds over the same time. Blocks where either is at work run through
// the frame loop, which follows a change within a block; all others keep the
// block-wise path.
class PluginCore final : public PluginBase {
public:
    PluginCore();
    ~PluginCore() override;

    bool processFrame(AudioFrameInfo& frame) override;
    // The block-wise path where it applies, else the base's frame loop with
    // processFrame bound statically (inlined). Same output bit for bit.
    bool processBlock(AudioBlockInfo& block) override;
    bool parameterUpdated(int32_t controlId, double actualValue,
                          ParameterChangeInfo& info) override;
    bool beginBlock(AudioBlockInfo& block) override;
    bool endBlock(AudioBlockInfo& block) override;
    // The foot switch and Trails after each synchronisation.
    void boundVariablesRefreshed() override;
    // Adopts the sample rate and rebuilds both reverberators from silence with
    // the bound members as they stand. Never while a block runs.
    bool reset(ResetSettings& settings) override;
    // Sets flush-to-zero and denormals-are-zero for the calling thread.
    bool initializeKernel(KernelStartup& startup) override;
    bool editorParameterChanged(int32_t controlId, double actualValue) override;
    bool handleEditorMessage(KernelMessage& message) override;
    bool handleMidiEvent(MidiMessage& event) override;
    bool reservedHook() override;

    // Builds the parameter table; false (and nothing added) when the registry
    // already holds a parameter.
    bool initPluginParameters();
    // Builds the one factory preset from the current parameter values.
    bool initPluginPresets();

    // The base refreshes the bound variables every this many blocks (and at
    // once on the first block after a reset or a loaded state).
    static constexpr int32_t kRefreshPeriodBlocks = 4;
    // How long Smooth takes to glide a knob or cross the foot switch, in ms.
    static constexpr double kSmoothMs = 20.0;

    // --- read-only views for tests and tools --------------------------------------
    const SchroederReverb& leftReverb() const { return reverbLeft; }
    const SchroederReverb& rightReverb() const { return reverbRight; }
    int32_t getIntegerSampleRate() const { return integerSampleRate; }
    int32_t getAppliedWideMode() const { return appliedWideMode; }
    const ReverbBlockKernels& getBlockKernels() const { return *blockKernels; }
    // Runs the block-wise path on another instruction-set variant (tests and
    // benchmarks compare them). Not while a block runs.
    void useBlockKernels(const ReverbBlockKernels& kernels) { blockKernels = &kernels; }

    // Comb gain for a base delay in ms and a reverb time in s.
    static double combGain(double baseDelayMs, double revTimeSeconds);

    // Which delay scaling each filter of a reverberator uses, in network order
    // (comb 1..4, all-pass 1, 2).
    enum class Scaling { Short, Long };
    using ScalingColumn = std::array<Scaling, 6>;
    static constexpr double kShortScaling = 0.001;  // ms -> s
    static constexpr double kLongScaling = 0.0015;  // 1.5 times the base delay
    static constexpr ScalingColumn kLeftColumn = {Scaling::Short, Scaling::Long,  Scaling::Short,
                                                  Scaling::Long,  Scaling::Short, Scaling::Long};
    static constexpr ScalingColumn kWideColumn = {Scaling::Long,  Scaling::Short, Scaling::Long,
                                                  Scaling::Short, Scaling::Long,  Scaling::Short};

private:
    void fillDescription();
    // Restarts one reverberator from silence with delays for the current
    // sample rate and per-comb gains for the current Rev Time.
    void rebuildReverb(SchroederReverb& reverb, const ScalingColumn& column);
    void rebuildBothReverbs();
    // Gives every comb of both reverberators the first comb's gain for
    // `revTimeSeconds` (the shared gain); the memory keeps ringing.
    void applySharedCombGain(double revTimeSeconds);
    ReverbSettings settingsFor(const ScalingColumn& column) const;
    ReverbSettings initialReverbSettings() const;
    bool renderFrame(AudioFrameInfo& frame);
    // A frame while Trails or Smooth is at work: the foot switch's two sounds
    // weighed, the tail fed silence, gains read per frame.
    bool renderBlendedFrame(AudioFrameInfo& frame);
    double blend(double dry, double reverb, bool trailing) const;
    // Sets the foot switch's weight to `on`, or crosses over to it when `fade`.
    void startSwitchFade(int32_t on, bool fade);
    double tailFrames() const;
    bool canRenderBlockWise(AudioBlockInfo& block) const;
    bool renderBlockWise(AudioBlockInfo& block);
    void renderChunk(const AudioBlockInfo& block, uint32_t start, int32_t count);
    static double allPassGain(double attenuationDb);
    void updateBlockConstants();
    // The tail hosts are told: the longest the output can stay at or above
    // -140 dBFS after full-scale input stops, over every setting the
    // parameters allow, at the current sample rate. Set with each reset, so it
    // never changes while audio runs.
    void describeTail();
    double tailBoundSamples(const ScalingColumn& column) const;
    double parameterMaximum(int32_t controlId) const;

    int32_t integerSampleRate = 0;  // all delay arithmetic uses this
    // The reverb network's design constants.
    const double combDelayMs1 = 26.83;
    const double combDelayMs2 = 36.38;
    const double combDelayMs3 = 39.83;
    const double combDelayMs4 = 40.49;
    const double combAttenuationDb1 = -3.0;  // only for the first, pre-reset build
    const double combAttenuationDb2 = -4.0;
    const double combAttenuationDb3 = -4.4;
    const double combAttenuationDb4 = -4.5;
    const double allPassDelayMs1 = 2.5;
    const double allPassDelayMs2 = 3.0;
    const double allPassAttenuationDb1 = -4.44;
    const double allPassAttenuationDb2 = -4.44;
    // The all-pass coefficients never change; computed once, not per synchronisation.
    const double allPassGain1 = allPassGain(allPassAttenuationDb1);
    const double allPassGain2 = allPassGain(allPassAttenuationDb2);
    // Direct members: the frame path reaches them without a pointer hop.
    // Capacity one second at the base's initial rate (44.1 kHz), fixed for life.
    // The right one's rings take the cache-set staggers after the left one's.
    SchroederReverb reverbLeft{static_cast<int32_t>(sampleRate), initialReverbSettings(), 0};
    SchroederReverb reverbRight{static_cast<int32_t>(sampleRate), initialReverbSettings(), 6};
    int32_t appliedWideMode = 0;  // the wide mode the reverberators were last rebuilt for
    bool blockHasMidi = true;     // the current block's queue holds events
    // Worked out at every block start from the bound members.
    double mixScale = 0.0;            // m_dGain / (1 + 2 m_dWetLevel)
    uint32_t leftSourceChannel = 0;   // input channel feeding the left reverberator
    uint32_t rightSourceChannel = 1;  // input channel feeding the right one
    // The last Rev Time synchronised and its shared comb gain magnitude.
    double sharedGainRevTime = std::numeric_limits<double>::quiet_NaN();
    double sharedGain = 0.0;
    // The block-wise path's inner loops, chosen for this processor at construction.
    const ReverbBlockKernels* blockKernels = &bestReverbBlockKernels();
    // Scratch of the block-wise path, which runs a block in chunks of this many
    // frames: cleaned inputs and reverberator outputs, per channel.
    static constexpr int32_t kChunkFrames = 256;
    struct ChunkScratch {
        alignas(64) std::array<double, kChunkFrames> dryLeft;
        alignas(64) std::array<double, kChunkFrames> dryRight;
        alignas(64) std::array<double, kChunkFrames> wetLeft;
        alignas(64) std::array<double, kChunkFrames> wetRight;
    };
    ChunkScratch scratch{};
    HostTimeAdvancer hostTimeAdvancer;  // the block-wise path's time keeping

    // Bound to the parameters of the same ids; written only at synchronisations.
    double m_dVolume = 0.0;
    double m_dRevTime = 0.0;
    double m_dWetLevel = 0.0;
    double m_dGain = 0.0;
    int32_t m_uWideModeOFFON = 0;
    int32_t m_uInputChannel = 0;
    int32_t m_uVIEW = 0;
    int32_t m_uOffOn = 0;
    int32_t m_uTrails = 0;
    int32_t m_uSmooth = 0;

    // The foot switch as the sound has it: the weight of the effect's sound
    // (1 on, 0 off; between while Smooth crosses over) and its fade.
    int32_t appliedOffOn = 0;
    double onWeight = 0.0;
    double onWeightTarget = 0.0;
    double onWeightStep = 0.0;
    uint32_t onWeightFramesLeft = 0;
    // Frames the tail still rings with Trails on and the effect off.
    int64_t trailFramesLeft = 0;
    // This block runs frame by frame with Trails or Smooth at work.
    bool blendedBlock = false;
    // The block-wise path found Trails or Smooth at work after beginBlock and
    // hands the block to the frame loop, whose beginBlock must not run again.
    bool blockBegun = false;
    // The options' values as the host last set them (read before each block).
    const PluginParameter* smoothParameter = nullptr;

    static const ParameterRow<PluginCore> kParameterTable[];
};
