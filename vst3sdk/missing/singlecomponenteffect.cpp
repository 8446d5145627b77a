/*
 * Implements the combined component, processor and controller object. queryInterface hands out the
 * component, processor and context-requirements faces itself and passes every other id to the
 * edit-controller base, so all faces share one reference count. Bus queries from the host go
 * through getBusList, which maps a media type and direction onto one of four owned lists; buses
 * that a derived effect adds with the add helpers are then answered by getBusCount, getBusInfo,
 * activateBus and the arrangement calls. terminate empties parameters and buses before the base
 * terminates. Processing, routing and state calls return kNotImplemented here.
 */
#include "missing/singlecomponenteffect.h"
#include "missing/iidequal.h"

namespace Steinberg {
namespace Vst {

SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput),
      audioOutputs(kAudio, kOutput),
      eventInputs(kEvent, kInput),
      eventOutputs(kEvent, kOutput)
{
    // These values stand until setupProcessing accepts a host set-up, which replaces the whole
    // struct at once.
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect() = default;

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID interfaceId, void** obj)
{
    // A null out-pointer is refused before any addRef, so no reference is taken for it.
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    if (iidEquals(interfaceId, IComponent::iid)) {
        // The caller receives one reference. The static_cast yields the subobject pointer for this
        // interface, which differs from `this` under multiple inheritance.
        addRef();
        *obj = static_cast<IComponent*>(this);
        return kResultOk;
    }
    if (iidEquals(interfaceId, IAudioProcessor::iid)) {
        addRef();
        *obj = static_cast<IAudioProcessor*>(this);
        return kResultOk;
    }
    if (iidEquals(interfaceId, IProcessContextRequirements::iid)) {
        addRef();
        *obj = static_cast<IProcessContextRequirements*>(this);
        return kResultOk;
    }
    // The SDK base compares word-wise: give it an aligned copy.
    const AlignedIid aligned(interfaceId);
    // Every other id goes to the edit-controller base, which either answers it or refuses it.
    return EditControllerEx1::queryInterface(aligned.id, obj);
}

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
    return EditControllerEx1::initialize(context);
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
    // Clearing the lists releases each bus through its IPtr, so a later initialize starts from
    // empty lists instead of adding duplicate buses.
    parameters.removeAll();
    removeAllBusses();
    return EditControllerEx1::terminate();
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/)
{
    // No class id is written; the host then uses this same object as its controller.
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/) { return kNotImplemented; }

// Any media type other than audio or event gives null. Any direction other than kInput counts as
// output, so (kEvent, kOutput) selects eventOutputs.
BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio) {
        return dir == kInput ? &audioInputs : &audioOutputs;
    }
    if (type == kEvent) {
        return dir == kInput ? &eventInputs : &eventOutputs;
    }
    return nullptr;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = getBusList(type, dir);
    // An unknown media type reports zero buses rather than an error.
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                                     BusInfo& info)
{
    BusList* list = getBusList(type, dir);
    // Valid indices are 0 to size-1. A negative index is rejected before the size_t cast; for
    // example, index 2 on a list of two buses is refused.
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return kInvalidArgument;
    }
    Bus* bus = list->at(static_cast<size_t>(index));
    info.mediaType = type;
    info.direction = dir;
    // The bus fills the remaining fields. If it cannot, the result is kResultFalse, and mediaType
    // and direction are still set.
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/,
                                                         RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index,
                                                      TBool state)
{
    BusList* list = getBusList(type, dir);
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return kInvalidArgument;
    }
    // Every valid index succeeds; the bus only records the flag.
    list->at(static_cast<size_t>(index))->setActive(state);
    return kResultTrue;
}

// The state is ignored, and activation always succeeds.
tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/) { return kResultOk; }

// Nothing is read or written for either the component or the controller face.
tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs,
                                                             int32 numIns,
                                                             SpeakerArrangement* outputs,
                                                             int32 numOuts)
{
    // The checks run in this order: negative counts are invalid, more arrangements than buses are
    // refused with kResultFalse, and null arrays with a positive count are invalid. For example,
    // numIns 2 with one input bus returns kResultFalse before the arrays are looked at.
    if (numIns < 0 || numOuts < 0) {
        return kInvalidArgument;
    }
    if (static_cast<size_t>(numIns) > audioInputs.size() ||
        static_cast<size_t>(numOuts) > audioOutputs.size()) {
        return kResultFalse;
    }
    if ((numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr)) {
        return kInvalidArgument;
    }
    // Only the first numIns and numOuts buses change; any further buses keep their arrangement.
    for (int32 i = 0; i < numIns; ++i) {
        // FCast gives null for a bus that is not an AudioBus, and that entry is skipped without
        // failing the call.
        auto* bus = FCast<AudioBus>(audioInputs.at(static_cast<size_t>(i)).get());
        if (bus != nullptr) {
            bus->setArrangement(inputs[i]);
        }
    }
    for (int32 i = 0; i < numOuts; ++i) {
        auto* bus = FCast<AudioBus>(audioOutputs.at(static_cast<size_t>(i)).get());
        if (bus != nullptr) {
            bus->setArrangement(outputs[i]);
        }
    }
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index,
                                                            SpeakerArrangement& arr)
{
    // Only audio lists are searched, because arrangements exist only for audio buses.
    BusList* list = getBusList(kAudio, dir);
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return kInvalidArgument;
    }
    auto* bus = FCast<AudioBus>(list->at(static_cast<size_t>(index)).get());
    if (bus == nullptr) {
        return kResultFalse;
    }
    arr = bus->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    // Only 32-bit samples are accepted; kSample64 gets kResultFalse.
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples() { return 0; }

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
    // A 64-bit set-up is refused, and the previous processSetup stays in place.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) {
        return kResultFalse;
    }
    processSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/) { return kNotImplemented; }

// kNoTail reports that the effect has no tail after its input stops.
uint32 PLUGIN_API SingleComponentEffect::getTailSamples() { return kNoTail; }

// Zero requests no process-context fields.
uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements() { return 0; }

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arr,
                                               BusType busType, int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arr);
    // Passing false adopts the reference from new, so the list holds the only reference. The
    // returned pointer stays valid until the bus is removed from its list.
    audioInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr,
                                                BusType busType, int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arr);
    audioOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType busType,
                                               int32 flags)
{
    // The channel count goes straight to the bus; the header defaults it to 16.
    auto* bus = new EventBus(name, busType, flags, channels);
    eventInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* name, int32 channels, BusType busType,
                                                int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    eventOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

tresult SingleComponentEffect::removeAudioBusses()
{
    // Each list's release drops the last reference to its buses, so pointers returned earlier by
    // the add helpers are no longer valid.
    audioInputs.clear();
    audioOutputs.clear();
    return kResultOk;
}

tresult SingleComponentEffect::removeEventBusses()
{
    eventInputs.clear();
    eventOutputs.clear();
    return kResultOk;
}

tresult SingleComponentEffect::removeAllBusses()
{
    // Audio buses are removed first, then event buses; the result is always kResultOk.
    removeAudioBusses();
    removeEventBusses();
    return kResultOk;
}

}  // namespace Vst
}  // namespace Steinberg
