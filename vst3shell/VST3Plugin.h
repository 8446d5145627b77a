#pragma once

// The one object the factory creates: component, audio processor and edit
// controller at once. It owns a PluginRunner around the host-neutral kernel
// (whichever one the bundle's PluginRegistration creates) and translates VST 3
// into it: publishes every kernel parameter as a VST 3 parameter (plus Bypass
// and the factory-preset program change), builds the buses, the root unit and
// the program list, feeds the host's parameter queues and audio buffers to the
// runner, and saves and loads the state. Everything around the kernel call
// (value checks, bypass, denormals, meters) is the runner's.
//
// Lifecycle: created (no kernel) -> initialize (kernel, connectors, parameters,
// buses, units) -> bus arrangement and setupProcessing -> setActive -> process
// calls -> terminate (kernel and companions deleted) -> released.
// Threads: process runs on the host's audio thread; every other call on its
// main thread. No lock is taken: the values both threads touch are the
// kernel's atomic parameter values and the runner's atomic bypass request.
// Every host-facing call returns a result code and never throws.

#include "GUIPluginConnector.h"
#include "PluginBase.h"
#include "PluginHostConnector.h"
#include "PluginRegistration.h"
#include "PluginRunner.h"
#include "ShellIds.h"
#include "VSTMIDIEventQueue.h"
#include "VSTParamUpdateQueue.h"

#include "missing/singlecomponenteffect.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

class VST3Plugin : public SingleComponentEffect, public IMidiMapping {
public:
    VST3Plugin();
    ~VST3Plugin() override;

    // The factory's creation function; the context is ignored. None when the
    // allocation fails.
    static FUnknown* createInstance(void* context);

    // --- IPluginBase -----------------------------------------------------------
    tresult PLUGIN_API initialize(FUnknown* context) override;
    tresult PLUGIN_API terminate() override;

    // --- IComponent ------------------------------------------------------------
    // Resets the kernel with the stored set-up on activation.
    tresult PLUGIN_API setActive(TBool state) override;
    // The component state: format word, every kernel value, bypass word.
    tresult PLUGIN_API setState(IBStream* state) override;
    tresult PLUGIN_API getState(IBStream* state) override;

    // --- IAudioProcessor -------------------------------------------------------
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) override;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
    uint32 PLUGIN_API getLatencySamples() override;
    uint32 PLUGIN_API getTailSamples() override;
    tresult PLUGIN_API process(ProcessData& data) override;

    // --- IEditController -------------------------------------------------------
    tresult PLUGIN_API setComponentState(IBStream* state) override;
    tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) override;
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                             String128 string) override;
    // A text that scans as a number but not a finite one ("nan", "inf",
    // "1e999") is refused (kResultFalse); the result is always within 0..1.
    tresult PLUGIN_API getParamValueByString(ParamID tag, TChar* string,
                                             ParamValue& valueNormalized) override;
    // Always within the parameter's range: NaN gives its default and values
    // beyond 0..1 (infinities included) the range's ends. A kernel parameter
    // that is not a list or a meter converts through the kernel's own taper
    // law, so the value a host is shown is the value the kernel applies.
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) override;
    // The inverse, always within 0..1: NaN gives the default, a plain value
    // beyond the range the nearer end.
    ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) override;
    // The editor for the name "editor" (exactly) while the kernel exists, else none.
    IPlugView* PLUGIN_API createView(FIDString name) override;

    // --- IUnitInfo (answered from the shell's own unit and list containers) ----
    int32 PLUGIN_API getUnitCount() override;
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 PLUGIN_API getProgramListCount() override;
    tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex,
                                      String128 name) override;
    tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                      String128 attributeValue) override;
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
    tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex,
                                           int16 midiPitch, String128 name) override;
    tresult setProgramName(ProgramListID listId, int32 programIndex, const String128 name) override;

    // --- IDependent: a program list changed, so the host re-reads it ------------
    void PLUGIN_API update(FUnknown* changedUnknown, int32 message) override;

    // --- IMidiMapping: no MIDI controller is mapped ----------------------------
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                   CtrlNumber midiControllerNumber,
                                                   ParamID& id) override;

    OBJ_METHODS(VST3Plugin, SingleComponentEffect)
    tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override;
    REFCOUNT_METHODS(SingleComponentEffect)

    // The kernel between initialize and terminate, else none: what it says
    // about itself, for the editor and tests on the main thread. Everything
    // that drives it goes through the runner.
    const PluginBase* kernel() const { return runner ? &runner->kernel() : nullptr; }
    GUIPluginConnector* editorConnector() const { return guiConnector.get(); }
    bool bypassed() const { return runner && runner->bypassed(); }

private:
    // initialize, split into its steps.
    void copyKernelDescription();
    void buildBuses();
    // True when the kernel declares a side-chain pair with this input layout.
    bool supportsSideChain(SpeakerArrangement arrangement) const;
    void buildParameters();
    void addKernelParameter(const PluginParameter& source);
    void buildUnitsAndPrograms();
    tresult selectFactoryPreset(ParamValue value);

    // process, split into its steps.
    void applyHostParameterChanges(ProcessData& data);
    void applySampleAccurateChange(IParamValueQueue& queue, int32 blockSize);
    void publishMeterValues(ProcessData& data);
    // What process needs of the buses, read once whenever they are rebuilt
    // (main thread, never during process) instead of on every block.
    void refreshBusCache();
    static uint32 usableChannels(uint32 speakers, const AudioBusBuffers& buffers);

    uint32 latencySamples = 0;
    std::unique_ptr<PluginRunner> runner;
    std::unique_ptr<PluginHostConnector> hostConnector;
    std::unique_ptr<GUIPluginConnector> guiConnector;
    std::unique_ptr<VSTMIDIEventQueue> midiQueue;
    bool sideChainEnabled = false;
    // From the registration, read once in initialize: process needs no more of it.
    bool instrument = false;
    // One per kernel parameter position, only with sample-accurate automation.
    std::vector<std::unique_ptr<VSTParamUpdateQueue>> parameterQueues;
    int32_t automationGranularity = 1;
    bool sampleAccurateAutomation = false;
    struct BusCache {
        uint32 inputSpeakers = 0;
        uint32 outputSpeakers = 0;
        ChannelFormat inputFormat = ChannelFormats::kNone;
        ChannelFormat outputFormat = ChannelFormats::kNone;
        Bus* sideChain = nullptr;  // owned by audioInputs; none without one
    };
    BusCache busCache;
    std::vector<IPtr<Unit>> shellUnits;
    std::vector<IPtr<ProgramList>> shellProgramLists;
    std::map<ProgramListID, size_t> shellProgramListIndex;
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
