#pragma once

#include "KernelInterfaces.h"
#include "KernelRecords.h"
#include "ParameterRow.h"
#include "PluginParameter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Base class of an effect kernel. Knows nothing of any host API.
//
// A kernel is a parameter table and a frame routine: the derived class
// passes its refresh period (kRefreshPeriodBlocks) to this constructor,
// fills `description`, declares its channel pairs, registers its table with
// registerParameterTable and writes processFrame. Everything else has a
// default here: reset keeps the sample rate and bit depth, beginBlock
// refreshes the bound members at the kernel's cadence, the value setters
// store and report to parameterUpdated, processBlock runs the frame loop.
//
// Lifecycle, as a shell drives it:
//   1. the derived constructor does the above and adds its presets, if any;
//   2. the shell sets `hostConnector` (and may call initializeKernel() once,
//      on a thread whose floating-point mode the kernel may change: the VST 3
//      shell does not, it flushes denormals around each block instead);
//   3. reset() with every new audio set-up, while processing is off;
//   4. processBlock() once per audio block, on the audio thread: beginBlock
//      (the bound members are refreshed when the cadence says so), one
//      processFrame per frame, endBlock;
//   5. the shell destroys the kernel.
//
// Threads: processBlock and the passes it runs (advanceParameterValues,
// refreshBoundVariables, collectMeterValues) run on the audio thread. Other
// threads may write parameter values only through the value store
// (storeParameterValue, storeNormalizedValue), which writes one atomic float.
// The registry and the preset list never change once audio runs, so lookups
// need no lock. reset() never overlaps processBlock().
//
// The default processBlock turns a block of channel buffers into
// single-frame calls (runFrameLoop, below the class).
class PluginBase {
public:
    // Capacity of the frame scratch arrays: no category may carry more channels.
    static constexpr uint32_t kMaxFrameChannels = 128;
    // Blocks per refresh of the bound variables. A kernel that refreshes less
    // often declares its own kRefreshPeriodBlocks, hiding this one, and
    // passes it to the constructor; tools that must know a kernel's cadence
    // read that constant.
    static constexpr int32_t kRefreshPeriodBlocks = 1;
    // The rate every kernel assumes until its first reset, in Hz.
    static constexpr double kInitialSampleRate = 44100.0;

    // `blocksPerRefresh`: the kernel's cadence; less than 1 counts as 1.
    explicit PluginBase(int32_t blocksPerRefresh = kRefreshPeriodBlocks);
    PluginBase(const PluginBase&) = delete;
    PluginBase& operator=(const PluginBase&) = delete;
    virtual ~PluginBase();

    // --- kernel hooks ---------------------------------------------------------
    // One sample frame; true when the channel configuration is handled. The
    // one hook every kernel writes.
    virtual bool processFrame(AudioFrameInfo& frame) = 0;
    // Stores an actual value, then calls parameterUpdated with it. Base: that; true.
    virtual bool setParameterValue(int32_t controlId, double actualValue,
                                   ParameterChangeInfo& info);
    // Converts (through the taper when info.applyTaper), stores, then calls
    // parameterUpdated with the resulting actual value. Base: that; true.
    virtual bool setNormalizedParameterValue(int32_t controlId, double normalizedValue,
                                             ParameterChangeInfo& info);
    // Where a kernel reacts to one new value (recomputes coefficients); true
    // when it did. Called from the setters above and for every bound
    // parameter at each refresh. Base: nothing; false.
    virtual bool parameterUpdated(int32_t controlId, double actualValue, ParameterChangeInfo& info);
    // Once per block, before its frames, on the audio thread. Base: refreshes
    // the bound variables on the first block after a reset or requestRefresh,
    // and every refresh period's worth of blocks counted from the last
    // refresh; true.
    virtual bool beginBlock(AudioBlockInfo& block);
    // Once per block, after its frames, on the audio thread. Base: true.
    virtual bool endBlock(AudioBlockInfo& block);
    // A new audio set-up. Base: keeps the sample rate and bit depth, re-times
    // every parameter's smoother and asks for a refresh at the next block; true.
    virtual bool reset(ResetSettings& settings);
    // At most once after construction, on the thread that will process.
    // Base: keeps the value; true.
    virtual bool initializeKernel(KernelStartup& startup);
    // The default block loop: runFrameLoop with a virtual processFrame call.
    virtual bool processBlock(AudioBlockInfo& block);
    // The user moved a control in the editor. Main thread.
    virtual bool editorParameterChanged(int32_t controlId, double actualValue);
    // Editor life-cycle and custom-view messages. Main thread.
    virtual bool handleEditorMessage(KernelMessage& message);
    // One MIDI event, delivered from the block's queue at its frame.
    virtual bool handleMidiEvent(MidiMessage& event);
    // Every bound variable has just been written (the end of
    // refreshBoundVariables): where a kernel works out what depends on the
    // new values together, or on them and the sample rate. Audio thread.
    // Base: nothing.
    virtual void boundVariablesRefreshed();
    // Reserved for later use; nothing calls it.
    virtual bool reservedHook();

    // --- parameter registry -----------------------------------------------------
    // Takes ownership; prepares the parameter's smoother for `sampleRate`.
    // Returns the parameter's position. A repeated id stays in the ordered
    // list, but id lookups keep finding the first.
    uint32_t registerParameter(std::unique_ptr<PluginParameter> parameter,
                               double sampleRate = kInitialSampleRate);
    // Registers one parameter per row, in row order, binding each row's
    // member of this kernel, then rebuilds the lists. From the constructor of
    // `Kernel`, which must be the class of this object.
    template <class Kernel, size_t RowCount>
    void registerParameterTable(const ParameterRow<Kernel> (&table)[RowCount],
                                double registrationSampleRate = kInitialSampleRate);
    // Rebuilds the plain arrays the per-block and per-sample passes walk.
    void rebuildParameterLists();
    PluginParameter* findParameterById(int32_t controlId) const;
    // The meters in registration order, as of the last rebuildParameterLists.
    const std::vector<PluginParameter*>& getMeterParameters() const { return meterParameters; }
    PluginParameter* parameterAt(uint32_t position) const;
    uint32_t parameterCount() const { return static_cast<uint32_t>(parameters.size()); }

    // Readers give 0 for an unregistered id.
    double readParameterDouble(int32_t controlId) const;
    float readParameterFloat(int32_t controlId) const;
    int32_t readParameterInt(int32_t controlId) const;
    uint32_t readParameterUInt(int32_t controlId) const;
    // Writers do nothing (and give 0) for an unregistered id.
    void storeParameterValue(int32_t controlId, double actualValue);
    double storeNormalizedValue(int32_t controlId, double normalizedValue, bool applyTaper);
    uint32_t attachParameterAttribute(int32_t controlId, const ParameterAttribute& attribute);
    bool parameterTextEquals(int32_t controlId, const std::string& text) const;

    // Per-sample pass over the continuous parameters: automation queues and
    // smoothing. A kernel that smooths calls it once per frame.
    void advanceParameterValues();
    // Block-rate pass: writes every bound variable and reports each to
    // parameterUpdated, changed or not, then calls boundVariablesRefreshed.
    // With `glide`, a member whose row asks for a glide starts moving to its
    // new value instead (parameterUpdated reports the value it moves to).
    void refreshBoundVariables(bool glide = false);
    // One frame of every glide in progress; the base's frame loop calls it
    // before each frame when any parameter glides. Audio thread.
    void advanceGlides();
    // Makes `member`, bound to `controlId`, glide over `glideMs` from now on
    // (registerParameterTable does it for rows that ask). After the
    // parameter is registered and the lists rebuilt.
    void addGlide(int32_t controlId, double* member, double glideMs);
    // Off: every member steps at each refresh, a glide in progress included
    // (a kernel that offers gliding as an option). On by default. Audio thread.
    void setGlidesEnabled(bool enabled)
    {
        if (enabled && !glidesEnabled) settleGlideTargets();
        glidesEnabled = enabled;
    }
    // True while some member is still on its way. Audio thread.
    bool glidesActive() const { return glidesInFlight > 0; }
    // Asks for the next block to start with refreshBoundVariables, whatever
    // the kernel's cadence: values loaded as a whole (a saved state) must be
    // in force from the first sample that follows. reset() asks for it too.
    // Any thread; the base's beginBlock honours it and counts the next period
    // from that block.
    void requestRefresh() { refreshRequested.store(true, std::memory_order_release); }
    bool refreshBoundVariable(int32_t controlId);
    // Reads every meter's bound variable into its value; true when meters exist.
    bool collectMeterValues();

    // --- channel configurations ------------------------------------------------
    uint32_t addMainChannelPair(ChannelPair pair);
    uint32_t addAuxChannelPair(ChannelPair pair);
    bool supportsInputFormat(ChannelFormat format) const;
    bool supportsOutputFormat(ChannelFormat format) const;
    uint32_t mainPairInputChannels(uint32_t position) const;
    uint32_t mainPairOutputChannels(uint32_t position) const;
    static uint32_t channelCountForFormat(ChannelFormat format);

    // --- presets ----------------------------------------------------------------
    uint32_t addPreset(std::unique_ptr<PresetInfo> preset);
    // Appends one (id, current value) pair per parameter, in registration order.
    bool initPresetParameters(std::vector<PresetValue>& presetParameters) const;
    // Sets every entry with that id; true when any matched.
    static bool setPresetParameter(std::vector<PresetValue>& presetParameters, uint32_t controlId,
                                   double value);
    uint32_t presetCount() const { return static_cast<uint32_t>(presets.size()); }
    PresetInfo* presetAt(uint32_t position) const;
    std::string presetName(uint32_t position) const;
    void deletePreset(uint32_t position);
    void deleteAllPresets();

    // --- editor support ---------------------------------------------------------
    // Copies of every parameter in registration order, owned by the caller.
    std::vector<std::unique_ptr<PluginParameter>> makeParameterCopies(bool smoothingOff) const;
    bool hasGainReductionMeter() const;
    double gainReductionAverage() const;

    // --- state a shell reads ------------------------------------------------------
    const KernelDescription& getDescription() const { return description; }
    double getSampleRate() const { return sampleRate; }
    uint32_t getBitDepth() const { return bitDepth; }
    // Blocks begun since the last refresh of the bound variables (0 on the
    // block that refreshed). Audio thread, or while no block runs.
    int32_t getBlockCounter() const { return blockCounter; }
    void* getStartupValue() const { return startupValue; }
    void setHostConnector(IPluginHostConnector* connector) { hostConnector = connector; }
    IPluginHostConnector* getHostConnector() const { return hostConnector; }

protected:
    // The frame loop. The frame arrays are cleared once per block, not per
    // frame: a sample a kernel leaves unwritten keeps the previous frame's
    // value. Channel counts are capped at the arrays' capacity so no caller
    // can overrun them. Between beginBlock and endBlock, for each frame: the
    // input channels are copied into the frame, `callFrame(frame)` runs, the
    // output channels are copied out, and the host time (when given) moves
    // on by one frame.
    //
    // A final kernel may override processBlock as
    //   return runFrameLoop(block, [this](AudioFrameInfo& f) { Kernel::processFrame(f); });
    // which is the same loop with the frame routine bound statically, so the
    // compiler can inline it instead of making a virtual call per frame.
    template <class FrameCall>
    bool runFrameLoop(AudioBlockInfo& block, FrameCall&& callFrame);

    // True when the last refresh was a regular one, which lets members glide;
    // false after one a reset or a loaded state asked for. Audio thread.
    bool lastRefreshGlides() const { return refreshGlided; }

    // True once after each requestRefresh (and at the first block). Audio thread.
    bool takeRefreshRequest()
    {
        return refreshRequested.load(std::memory_order_relaxed) &&
               refreshRequested.exchange(false, std::memory_order_acquire);
    }

    KernelDescription description;
    double sampleRate = kInitialSampleRate;  // in Hz, as of the last reset
    uint32_t bitDepth = 16;
    void* startupValue = nullptr;

private:
    // The per-frame scratch, kept together so one clear covers it.
    struct FrameArrays {
        std::array<float, kMaxFrameChannels> input{};
        std::array<float, kMaxFrameChannels> output{};
        std::array<float, kMaxFrameChannels> auxInput{};
        std::array<float, kMaxFrameChannels> auxOutput{};
    };
    FrameArrays frameArrays;

    std::vector<std::unique_ptr<PluginParameter>> parameters;  // registration order, owning
    std::map<int32_t, PluginParameter*> parametersById;        // first registration wins
    // Rebuilt by rebuildParameterLists; walked by the audio-thread passes.
    std::vector<PluginParameter*> allParameters;
    std::vector<PluginParameter*> continuousParameters;
    std::vector<PluginParameter*> meterParameters;

    // A bound member that glides to each refreshed value. Audio thread.
    struct Glide {
        PluginParameter* parameter;
        double* member;
        double glideMs;
        double target = 0.0;
        double step = 0.0;
        uint32_t framesLeft = 0;
    };
    std::vector<Glide> glides;
    uint32_t glidesInFlight = 0;  // glides with frames left; kept by whoever sets framesLeft
    // Parallel to allParameters: the index of its glide in `glides`, or -1.
    std::vector<int32_t> glideOfParameter;
    bool glidesEnabled = true;
    bool refreshGlided = false;
    // Every glide's target is its member's value, as if each had just landed.
    void settleGlideTargets();
    // glideOfParameter from `glides`, after either list changed.
    void mapGlides();
    bool startGlide(Glide& glide);
    // A gliding member at a refresh: it starts moving, or steps when `glide` is off.
    void refreshGlidingMember(Glide& gliding, bool glide);

    IPluginHostConnector* hostConnector = nullptr;  // not owned
    const int32_t refreshPeriodBlocks;
    int32_t blockCounter = 0;  // audio thread
    std::atomic<bool> refreshRequested{true};
    std::vector<std::unique_ptr<PresetInfo>> presets;
};

template <class Kernel, size_t RowCount>
void PluginBase::registerParameterTable(const ParameterRow<Kernel> (&table)[RowCount],
                                        double registrationSampleRate)
{
    static_assert(std::is_base_of_v<PluginBase, Kernel>, "rows bind members of a kernel");
    Kernel& kernel = static_cast<Kernel&>(*this);
    for (const ParameterRow<Kernel>& row : table) {
        std::unique_ptr<PluginParameter> parameter;
        if (row.kind == ValueKind::StringList) {
            parameter = std::make_unique<PluginParameter>(row.controlId, row.name,
                                                          row.listText ? row.listText : "",
                                                          row.defaultEntry ? row.defaultEntry : "");
        } else {
            parameter = std::make_unique<PluginParameter>(
                row.controlId, row.name, row.units ? row.units : "", row.kind, row.minimum,
                row.maximum, row.defaultValue, row.taper, row.precision);
            parameter->setSmoothingOn(row.smoothing);
            parameter->setSmoothingTimeMs(row.smoothingTimeMs);
        }
        parameter->setAppended(row.appended);
        if (row.boundDouble)
            parameter->bindVariable(&(kernel.*row.boundDouble), BoundKind::BoundDouble);
        if (row.boundInt) parameter->bindVariable(&(kernel.*row.boundInt), BoundKind::BoundInt);
        registerParameter(std::move(parameter), registrationSampleRate);
    }
    rebuildParameterLists();
    for (const ParameterRow<Kernel>& row : table) {
        if (row.glideMs > 0.0 && row.boundDouble)
            addGlide(row.controlId, &(kernel.*row.boundDouble), row.glideMs);
    }
}

#include "PluginFrameLoop.h"
