#pragma once

// Everything that happens between a plug-in format's call and the kernel, in
// one host-neutral place, so that every format shell (VST 3, LV2, a test
// host) drives a kernel the same way and only translates its own calls and
// data: which sample rates are accepted, what a refused reset means, how an
// incoming value is taken, the bypass and its crossfade, building the block
// for the channel arrangement, denormal flushing around the kernel, meters
// and the editor's messages.
//
// Lifecycle, as a shell drives it:
//   1. construct with a new kernel (main thread);
//   2. setUp with the host's sample rate and largest block, then restart at
//      each activation (main thread, never while process runs). A refused
//      set-up or restart is refused to the host in the way its format allows;
//      until a restart succeeds again, process passes the input through (or
//      outputs silence, without an input). A new kernel runs at the base's
//      initial rate until its first set-up;
//   3. takeValue / takeNormalizedValue / setBypass, then process, once per
//      block (audio thread);
//   4. destroy (main thread); the kernel goes with the runner.
//
// Threads: process and the value setters may run on the audio thread and
// never allocate, lock, make a system call or throw. Values may also be taken
// on the main thread (a host's controller, a loaded state): each is one
// atomic store into the kernel's value store. The bypass request is atomic
// too. Everything else runs on the main thread, never during process.
//
// Bypass: switching it crossfades between the processed and the dry signal
// over kBypassFadeSeconds (the same time at every sample rate); the kernel
// keeps running while it fades out. A settled bypass passes the input
// through bit for bit (a mono input feeds every output channel) and does not
// run the kernel; a settled processing state leaves the kernel's output
// untouched. A plug-in without audio input (an instrument) ignores the bypass.

#include "KernelRecords.h"
#include "PluginBase.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class PluginRunner {
public:
    // The bypass crossfade, in seconds.
    static constexpr double kBypassFadeSeconds = 0.010;
    // The largest block assumed when a host announces none. A host that
    // passes more frames than it announced still gets every frame processed;
    // only a crossfade in such a block runs in pieces of this size.
    static constexpr uint32_t kDefaultMaxBlockFrames = 4096;

    enum class SetupResult {
        Accepted,
        InvalidSampleRate,  // not a finite rate above 0 Hz: nothing changed
        Refused,            // the kernel's reset refused or failed
    };

    // `kernel` must not be null.
    explicit PluginRunner(std::unique_ptr<PluginBase> kernel);
    ~PluginRunner();
    PluginRunner(const PluginRunner&) = delete;
    PluginRunner& operator=(const PluginRunner&) = delete;

    // --- set-up (main thread, never during process) ---------------------------------
    static bool validSampleRate(double sampleRate);
    // Takes a new audio set-up and resets the kernel for it. `maxBlockFrames`
    // 0 means the host did not say.
    SetupResult setUp(double sampleRate, uint32_t maxBlockFrames, uint32_t bitDepth) noexcept;
    // Resets the kernel with the current set-up (an activation); false when
    // the kernel refused. Any bypass fade in progress ends where it was going,
    // and the first block after it takes the bypass then asked for at once.
    bool restart() noexcept;
    // True while the last set-up or restart succeeded.
    bool ready() const { return kernelReady; }
    double sampleRate() const { return setup.sampleRate; }

    // --- values (any thread) ----------------------------------------------------------
    // A host's actual value: NaN keeps the last value, anything else is
    // clamped into the range; a list takes the entry the value falls in.
    // False for an unknown id or a meter.
    bool takeValue(int32_t controlId, double actualValue) noexcept;
    // A host's normalized value through the parameter's taper: NaN keeps the
    // last value, anything else is clamped to 0..1 first.
    bool takeNormalizedValue(int32_t controlId, double normalizedValue) noexcept;
    // A value read back from a saved state, by registration position: a
    // non-finite value gives the default, anything else is clamped into the
    // range; it is current at once (never glides). Call valuesLoaded when the
    // whole state is in.
    bool takeLoadedValue(uint32_t position, double storedValue) noexcept;
    // The value takeLoadedValue stores for a stored one.
    static double loadableValue(const PluginParameter& parameter, double storedValue);
    // Values loaded as a whole are in force from the next block's first sample.
    void valuesLoaded() noexcept { core->requestRefresh(); }
    // Sample-accurate automation for one parameter (the queue is not owned).
    bool attachAutomationQueue(int32_t controlId, IParameterUpdateQueue* queue) noexcept;

    // --- bypass -------------------------------------------------------------------------
    // The host switched the bypass; the switch takes effect at `atFrame` of
    // the next block (clamped to it) and crossfades from there. Audio thread,
    // or any thread between blocks.
    void setBypass(bool bypass, uint32_t atFrame = 0) noexcept;
    // The bypass of a loaded state: in force from the next block's first
    // sample, without a fade. Any thread.
    void loadBypass(bool bypass) noexcept;
    // The bypass the host asked for last.
    bool bypassed() const noexcept { return bypassRequest.load(std::memory_order_relaxed); }

    // --- process (audio thread) ---------------------------------------------------------
    // One block of the host's audio: per-channel buffers owned by the host,
    // outputs possibly aliasing inputs (in place), every channel pointer up to
    // the counts valid. A block without timing or MIDI queue gets empty ones.
    // The side outputs are not passed through.
    void process(AudioBlockInfo& block) noexcept;
    // A block of the main channels alone in `arrangement` (one of the
    // kernel's main pairs): `inputs` and `outputs` hold a buffer for every
    // channel of their format. A missing buffer leaves the block untouched.
    void process(const ChannelPair& arrangement, float** inputs, float** outputs,
                 uint32_t frameCount) noexcept;
    // True when the kernel ran in the last block (its meters are live); false
    // while bypassed, so a shell shows its meters at rest.
    bool metersLive() const { return kernelRan; }

    // --- what the kernel says about itself (any thread; constant once built) ----------
    const PluginBase& kernel() const { return *core; }
    const std::vector<PluginParameter*>& meters() const { return core->getMeterParameters(); }

    // --- the editor and the host side (main thread) -------------------------------------
    bool editorValueChanged(int32_t controlId, double actualValue);
    bool editorMessage(KernelMessage& message);
    void setHostConnector(IPluginHostConnector* connector) { core->setHostConnector(connector); }
    // One MIDI event from the block's queue, at its frame (audio thread).
    bool deliverMidiEvent(MidiMessage& event) { return core->handleMidiEvent(event); }

private:
    struct Setup {
        double sampleRate = PluginBase::kInitialSampleRate;
        uint32_t maxBlockFrames = kDefaultMaxBlockFrames;
        uint32_t bitDepth = 32;
    };

    bool resetKernel() noexcept;
    void allocateFadeScratch(uint32_t frames);
    void settleBypass(bool bypass) noexcept;
    // Frames [offset, offset + count) of the block through the kernel.
    void runKernel(AudioBlockInfo& block, uint32_t offset, uint32_t count) noexcept;
    // The rare paths stay out of line, so that the settled block, the one a
    // host's every call takes, pays for no registers or stack they need.
    [[gnu::noinline]] void runKernelPart(const AudioBlockInfo& block, uint32_t offset,
                                         uint32_t count) noexcept;
    // A block in which the bypass fades, or switches (`switching`) to `switchTo`
    // at the frame setBypass gave.
    [[gnu::noinline]] void fadeBlock(AudioBlockInfo& block, bool switching, bool switchTo) noexcept;
    // Frames [offset, offset + count) of the block as the dry input.
    static void passThrough(const AudioBlockInfo& block, uint32_t offset, uint32_t count) noexcept;
    static void silence(const AudioBlockInfo& block, uint32_t offset, uint32_t count) noexcept;
    // A piece of a block in which the bypass fades or switches; `switchAt`
    // is relative to `offset`, or at least `count` for no switch in it.
    void fadePiece(AudioBlockInfo& block, uint32_t offset, uint32_t count, uint32_t switchAt,
                   bool switchTo) noexcept;

    std::unique_ptr<PluginBase> core;
    Setup setup;
    bool kernelReady = false;

    // The host's bypass wish; a loaded state's wish skips the fade.
    std::atomic<bool> bypassRequest{false};
    std::atomic<bool> bypassJump{false};
    std::atomic<uint32_t> bypassSwitchFrame{0};
    // Audio thread: where the fade is heading and how far it is, in frames of
    // processed weight (0 = dry only, fadeFrames = processed only).
    bool headingForBypass = false;
    uint32_t fadePosition = 0;
    uint32_t fadeFrames = 1;
    bool kernelRan = false;
    bool hasMeters = false;    // the kernel's meters never change once built
    HostTimeInfo spareTiming;  // for a block that comes without timing

    // Scratch of the fade, sized at set-up: the dry input per output channel
    // and the processed weight per frame of one piece.
    uint32_t pieceCapacity = 0;
    uint32_t dryChannels = 0;
    std::vector<float> dryScratch;
    std::vector<uint32_t> weightScratch;
    // Channel pointers moved to a frame offset, for a kernel call on part of a block.
    std::array<float*, PluginBase::kMaxFrameChannels> offsetInputs{};
    std::array<float*, PluginBase::kMaxFrameChannels> offsetOutputs{};
    std::array<float*, PluginBase::kMaxFrameChannels> offsetAuxInputs{};
};
