/*
 * Runs a kernel as one VST3 component that is both audio processor and edit controller. initialize
 * creates the PluginRunner that owns the kernel, the host and GUI connectors and the MIDI queue,
 * and copies the kernel's description. It then builds buses, host parameters, and the root unit
 * with its factory preset list, and terminate releases all of these again. Host edits pass through
 * setParamNormalized into the SDK parameter container and on to the runner, but a change of the
 * preset list's parameter applies a whole kernel preset instead. The conversion overrides clamp
 * values and hand ranged parameters to the kernel's own laws.
 */
#include "VST3Plugin.h"

#include "EditorView.h"

#include "LinearParameter.h"
#include "NormalizedValue.h"
#include "ParameterText.h"
#include "TaperParameters.h"
#include "WideText.h"

#include "base/source/fstring.h"
#include "missing/iidequal.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// Host-side parameter flags.
constexpr int32 kAutomatable = ParameterInfo::kCanAutomate;
// Used for string lists; kIsList marks their entries as discrete choices for the host.
constexpr int32 kAutomatableList = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;
// Used for meters and read-only kernel values, which the host must not write.
constexpr int32 kReadOnly = ParameterInfo::kIsReadOnly;
// Bypass is automatable, and kIsBypass marks it to the host as the plug-in's bypass.
constexpr int32 kBypassFlags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;

}  // namespace

VST3Plugin::VST3Plugin() = default;

// terminate normally empties shellProgramLists first; this covers destruction without terminate,
// so no list keeps this object as a dependent after it is gone.
VST3Plugin::~VST3Plugin()
{
    for (IPtr<ProgramList>& list : shellProgramLists) {
        list->removeDependent(this);
    }
}

FUnknown* VST3Plugin::createInstance(void* /*context*/)
{
    // With nothrow, a failed allocation returns null to the factory instead of throwing out of it.
    auto* plugin = new (std::nothrow) VST3Plugin();
    if (plugin == nullptr) {
        return nullptr;
    }
    // The object reaches FUnknown through several interfaces, so it is returned through one of
    // them.
    return static_cast<IAudioProcessor*>(plugin);
}

tresult PLUGIN_API VST3Plugin::queryInterface(const TUID interfaceId, void** obj)
{
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    // IMidiMapping is answered here, before the base class's look-up; the addRef accounts for the
    // reference handed to the caller.
    if (iidEquals(interfaceId, IMidiMapping::iid)) {
        addRef();
        *obj = static_cast<IMidiMapping*>(this);
        return kResultOk;
    }
    return SingleComponentEffect::queryInterface(interfaceId, obj);
}

// --- initialize / terminate -------------------------------------------------------

tresult PLUGIN_API VST3Plugin::initialize(FUnknown* context)
{
    // A live runner marks the object as initialized. It stays set after a failed initialize, so
    // terminate must come before another attempt.
    if (runner) {
        return kResultFalse;  // initialised twice without terminate
    }
    // These defaults serve a repeated initialize. copyKernelDescription replaces them, and they
    // stay in force if construction throws before it runs.
    parameterQueues.clear();
    sideChainEnabled = false;
    instrument = false;
    sampleAccurateAutomation = false;
    automationGranularity = 1;

    try {
        // Order matters: each later object is built from the runner, and the host connector is
        // handed to the runner as soon as it exists.
        runner = std::make_unique<PluginRunner>(pluginRegistration().createKernel());
        hostConnector = std::make_unique<PluginHostConnector>(this);
        runner->setHostConnector(hostConnector.get());
        guiConnector = std::make_unique<GUIPluginConnector>(runner.get(), this);
        midiQueue = std::make_unique<VSTMIDIEventQueue>(*runner);
        // Must run before buildBuses and buildParameters, which read sideChainEnabled,
        // sampleAccurateAutomation and automationGranularity.
        copyKernelDescription();

        const tresult baseResult = SingleComponentEffect::initialize(context);
        // On failure the runner and connectors stay alive until terminate releases them.
        if (baseResult != kResultOk) {
            return baseResult;
        }
        buildBuses();
        buildParameters();
        buildUnitsAndPrograms();
        return kResultOk;
    } catch (...) {
        // Out of memory: leave what was built for terminate to release.
        return kResultFalse;
    }
}

void VST3Plugin::copyKernelDescription()
{
    const KernelDescription& description = runner->kernel().getDescription();
    latencySamples = description.latencySamples;
    sideChainEnabled = description.sideChain;
    sampleAccurateAutomation = description.sampleAccurateAutomation;
    automationGranularity = static_cast<int32_t>(description.automationGranularity);
    // instrument comes from the registration, not from the kernel's description.
    instrument = pluginRegistration().pluginType == PluginTypes::kInstrument;
}

void VST3Plugin::buildBuses()
{
    // Any existing buses are cleared first, so a rebuild starts from none.
    removeAudioBusses();
    const PluginRegistration& registration = pluginRegistration();
    // Bus order is main stereo input (effects only), main stereo output, then an auxiliary stereo
    // side-chain input when the kernel asks for one. The side-chain is therefore input bus 0 for
    // an instrument and input bus 1 for an effect.
    if (registration.pluginType != PluginTypes::kInstrument) {
        addAudioInput(wideText(registration.inputBusName).text16(), SpeakerArr::kStereo);
    }
    addAudioOutput(wideText(registration.outputBusName).text16(), SpeakerArr::kStereo);
    if (sideChainEnabled) {
        addAudioInput(wideText(registration.sideChainBusName).text16(), SpeakerArr::kStereo, kAux);
    }
    // There is one event bus with 16 channels, for instruments and effects alike.
    addEventInput(STR16("Event Input"), 16);
    refreshBusCache();
}

void VST3Plugin::buildParameters()
{
    const PluginBase& kernel = runner->kernel();
    const uint32_t count = kernel.parameterCount();
    for (uint32_t position = 0; position < count; ++position) {
        const PluginParameter* parameter = kernel.parameterAt(position);
        // Null positions are skipped, so they get neither a host parameter nor a queue.
        if (parameter == nullptr) {
            continue;
        }
        // With sample-accurate automation, each added parameter gets a queue keyed by its control
        // id with the kernel's granularity. The queues are in the same order as the host
        // parameters.
        if (sampleAccurateAutomation) {
            parameterQueues.push_back(std::make_unique<VSTParamUpdateQueue>(
                static_cast<uint32_t>(parameter->controlId()), automationGranularity));
        }
        addKernelParameter(*parameter);
    }
    // Bypass is added after all kernel parameters, as a linear 0..1 parameter that defaults to 0
    // under kBypassParamId.
    parameters.addParameter(new LinearParameter(STR16("Bypass"), kBypassParamId, STR16(""), 0.0,
                                                1.0, 0.0, 0, kBypassFlags, kRootUnitId));
}

void VST3Plugin::addKernelParameter(const PluginParameter& source)
{
    const String title = wideText(source.name());
    const String unitText = wideText(source.units());
    const auto id = static_cast<ParamID>(source.controlId());
    const ValueKind kind = source.valueKind();

    // Meters and read-only values start at normalized 0, which PeakParameter shows as minus
    // infinity.
    if (kind == ValueKind::MeterValue || kind == ValueKind::ReadOnlyValue) {
        auto* meter = new PeakParameter(kReadOnly, id, title.text16());
        meter->setNormalized(0.0);
        parameters.addParameter(meter);
        return;
    }
    if (kind == ValueKind::StringList) {
        // Lists carry no units.
        auto* list =
            new StringListParameter(title.text16(), id, nullptr, kAutomatableList, kRootUnitId);
        for (const std::string& entry : source.listEntries()) {
            String128 entryText{};
            wideText(entry).copyTo16(entryText, 0, 127);
            list->appendString(entryText);
        }
        // Start at the kernel's default entry, as the continuous kinds do.
        const ParamValue normalizedDefault = list->toNormalized(source.defaultActual());
        // getInfo returns the stored info, so hosts read this default. The SDK list maps entry
        // index i to i / (entries - 1); for example, default entry 1 of 3 gives 0.5.
        list->getInfo().defaultNormalizedValue = normalizedDefault;
        list->setNormalized(normalizedDefault);
        parameters.addParameter(list);
        return;
    }

    Parameter* continuous = nullptr;
    const double minimum = source.minimum();
    const double maximum = source.maximum();
    const double defaultActual = source.defaultActual();
    // The taper picks the class: log, antilog and volt-per-octave get the matching taper class,
    // and any other taper gets a LinearParameter.
    switch (source.taper()) {
        case TaperKind::Log:
            continuous = new LogParameter(title.text16(), id, unitText.text16(), minimum, maximum,
                                          defaultActual, 0, kAutomatable, kRootUnitId);
            break;
        case TaperKind::AntiLog:
            continuous = new AntiLogParameter(title.text16(), id, unitText.text16(), minimum,
                                              maximum, defaultActual, 0, kAutomatable, kRootUnitId);
            break;
        case TaperKind::VoltOctave:
            continuous =
                new VoltOctaveParameter(title.text16(), id, unitText.text16(), minimum, maximum,
                                        defaultActual, 0, kAutomatable, kRootUnitId);
            break;
        default:
            continuous = new LinearParameter(title.text16(), id, unitText.text16(), minimum,
                                             maximum, defaultActual, 0, kAutomatable, kRootUnitId);
            break;
    }
    // Integer parameters show no decimals, whatever precision the kernel reports.
    continuous->setPrecision(kind == ValueKind::IntegerValue ? 0 : source.precision());
    parameters.addParameter(continuous);
}

void VST3Plugin::buildUnitsAndPrograms()
{
    const PluginBase& kernel = runner->kernel();
    const uint32_t presetCount = kernel.presetCount();
    // The root unit names the preset list only when the kernel has presets; otherwise it names
    // none, and no list is built.
    const ProgramListID listId =
        presetCount > 0 ? static_cast<ProgramListID>(FACTORY_PRESET_LIST_ID) : kNoProgramListId;
    shellUnits.push_back(owned(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId, listId)));
    if (presetCount == 0) {
        return;
    }
    IPtr<ProgramList> list = owned(new ProgramList(
        STR16("Factory Presets"), static_cast<ProgramListID>(FACTORY_PRESET_LIST_ID), kRootUnitId));
    for (uint32_t position = 0; position < presetCount; ++position) {
        String128 name{};
        wideText(kernel.presetName(position)).copyTo16(name, 0, 127);
        list->addProgram(name);
    }
    // The index is taken before push_back, so size() is the list's coming position: the first list
    // maps to 0.
    shellProgramListIndex[list->getID()] = shellProgramLists.size();
    shellProgramLists.push_back(list);
    // Registers this object for the list's changes, which reach update below.
    list->addDependent(this);
    // The list's program-change parameter carries the list's id, so
    // getParameterObject(FACTORY_PRESET_LIST_ID) finds it from here on.
    parameters.addParameter(list->getParameter());
}

tresult PLUGIN_API VST3Plugin::terminate()
{
    // Teardown order matters here. The kernel loses its host connector before the connector is
    // destroyed, and the GUI connector and MIDI queue, both built from the runner, go before the
    // runner does.
    parameterQueues.clear();
    if (runner) {
        runner->setHostConnector(nullptr);
    }
    guiConnector.reset();
    midiQueue.reset();
    runner.reset();
    hostConnector.reset();
    // Dependencies are removed before the lists are released, so a later change to a list cannot
    // reach this object.
    for (IPtr<ProgramList>& list : shellProgramLists) {
        list->removeDependent(this);
    }
    shellProgramLists.clear();
    shellProgramListIndex.clear();
    shellUnits.clear();
    // Shell state is gone before the base terminates, and the bus cache is refreshed afterwards so
    // it matches the buses left behind.
    const tresult result = SingleComponentEffect::terminate();
    refreshBusCache();
    return result;
}

// --- controller side ----------------------------------------------------------------

tresult PLUGIN_API VST3Plugin::setParamNormalized(ParamID tag, ParamValue value)
{
    // A value the sanitizer refuses reaches neither the container nor the kernel.
    if (!sanitizeNormalized(value)) {
        return kResultFalse;
    }
    // The preset list's parameter is neither stored nor sent to the kernel; its value selects a
    // preset, whose values are applied instead.
    if (tag == FACTORY_PRESET_LIST_ID) {
        return selectFactoryPreset(value);
    }
    // The container is updated even without a runner, and its result is returned either way; the
    // kernel receives the same normalized value.
    const tresult result = SingleComponentEffect::setParamNormalized(tag, value);
    if (runner) {
        runner->takeNormalizedValue(static_cast<int32_t>(tag), value);
    }
    return result;
}

tresult VST3Plugin::selectFactoryPreset(ParamValue value)
{
    Parameter* programChange = getParameterObject(FACTORY_PRESET_LIST_ID);
    if (programChange == nullptr || !runner) {
        return kResultFalse;
    }
    // The list parameter's own mapping turns the normalized value into an entry index, which is
    // truncated to an integer.
    const auto index = static_cast<uint32_t>(truncateToInt64(programChange->toPlain(value)));
    const PresetInfo* preset = runner->kernel().presetAt(index);
    // An index with no preset behind it is refused, and nothing changes.
    if (preset == nullptr) {
        return kResultFalse;
    }
    tresult result = kResultFalse;
    // Each entry goes to the kernel as an actual value and to the container in normalized form,
    // through this class's conversion. The returned result is that of the last entry, so a preset
    // with no entries yields kResultFalse.
    for (const PresetValue& entry : preset->presetParameters) {
        runner->takeValue(static_cast<int32_t>(entry.controlId), entry.value);
        const ParamValue normalized = plainParamToNormalized(entry.controlId, entry.value);
        result = SingleComponentEffect::setParamNormalized(entry.controlId, normalized);
    }
    // Every value moved behind the host's back: hosts that cache values reread them.
    if (componentHandler != nullptr) {
        componentHandler->restartComponent(kParamValuesChanged);
    }
    return result;
}

tresult PLUGIN_API VST3Plugin::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    // The SDK container's index look-up throws when out of range.
    if (paramIndex < 0 || paramIndex >= parameters.getParameterCount()) {
        return kResultFalse;
    }
    return SingleComponentEffect::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API VST3Plugin::getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                                     String128 string)
{
    // List parameters index their entries with the value: keep it in range.
    if (string == nullptr || !sanitizeNormalized(valueNormalized)) {
        return kInvalidArgument;
    }
    return SingleComponentEffect::getParamStringByValue(tag, valueNormalized, string);
}

tresult PLUGIN_API VST3Plugin::getParamValueByString(ParamID tag, TChar* string,
                                                     ParamValue& valueNormalized)
{
    // Null text is refused before any parsing.
    if (string == nullptr) {
        return kInvalidArgument;
    }
    // Only list parameters take text that is not a number (their entries'
    // names); the SDK's scan would accept any text on Windows. A number must
    // be finite ("nan", "-inf" and "1e999" are refused).
    Parameter* parameter = getParameterObject(tag);
    // leadingNumber reads only the start of the text: "12 dB" gives 12, and "loud" gives none.
    const std::optional<double> typed = leadingNumber(string);
    if (typed && !std::isfinite(*typed)) {
        return kResultFalse;
    }
    // Unknown tags skip this check, and the base class answers them.
    if (parameter != nullptr && FCast<StringListParameter>(parameter) == nullptr && !typed) {
        return kResultFalse;
    }
    ParamValue parsed = 0.0;
    // Parsing goes into a local variable, so the caller's value changes only on full success.
    const tresult result = SingleComponentEffect::getParamValueByString(tag, string, parsed);
    // The SDK's plain parameter passes a typed number through as normalized.
    if (result != kResultOk || !sanitizeNormalized(parsed)) {
        // A base success whose value the sanitizer refuses becomes kResultFalse; a base failure
        // keeps its own code.
        return result == kResultOk ? kResultFalse : result;
    }
    valueNormalized = parsed;
    return kResultOk;
}

namespace {
// The kernel parameter behind a host parameter that is a number in a range
// (the taper classes and the SDK's range parameter), or none.
const PluginParameter* rangedKernelParameter(const PluginBase* kernel, ParamID tag)
{
    const PluginParameter* parameter =
        kernel != nullptr ? kernel->findParameterById(static_cast<int32_t>(tag)) : nullptr;
    if (parameter == nullptr) {
        return nullptr;
    }
    const ValueKind kind = parameter->valueKind();
    // Only these three kinds count as ranged; lists, meters and read-only values use the SDK's
    // conversions.
    const bool ranged = kind == ValueKind::SingleValue || kind == ValueKind::DoubleValue ||
                        kind == ValueKind::IntegerValue;
    return ranged ? parameter : nullptr;
}
}  // namespace

ParamValue PLUGIN_API VST3Plugin::normalizedParamToPlain(ParamID tag, ParamValue valueNormalized)
{
    // The SDK's conversions pass NaN and infinities through and extend a
    // range linearly beyond 0..1; a list would index a nonsense entry.
    const Parameter* parameter = getParameterObject(tag);
    // Tags without a host parameter go straight to the base class.
    if (parameter == nullptr) {
        return SingleComponentEffect::normalizedParamToPlain(tag, valueNormalized);
    }
    // NaN becomes the parameter's default, and anything outside 0..1 is then clamped: 1.7 gives
    // the maximum, and -0.2 the minimum.
    if (std::isnan(valueNormalized)) {
        valueNormalized = parameter->getInfo().defaultNormalizedValue;
    }
    valueNormalized = std::clamp(valueNormalized, 0.0, 1.0);
    if (const PluginParameter* ranged = rangedKernelParameter(kernel(), tag)) {
        // Ranged parameters are converted by the kernel, so the host shows the value the kernel
        // applies.
        return ranged->toActual(valueNormalized, true);
    }
    return SingleComponentEffect::normalizedParamToPlain(tag, valueNormalized);
}

ParamValue PLUGIN_API VST3Plugin::plainParamToNormalized(ParamID tag, ParamValue plainValue)
{
    const Parameter* parameter = getParameterObject(tag);
    if (parameter == nullptr) {
        return SingleComponentEffect::plainParamToNormalized(tag, plainValue);
    }
    // A NaN plain value maps to the default instead of being converted.
    if (std::isnan(plainValue)) {
        return parameter->getInfo().defaultNormalizedValue;
    }
    if (const PluginParameter* ranged = rangedKernelParameter(kernel(), tag)) {
        return ranged->toNormalized(plainValue);
    }
    const ParamValue normalized = SingleComponentEffect::plainParamToNormalized(tag, plainValue);
    // For other kinds the base result is checked: NaN gives the default, and anything else is
    // clamped into 0..1.
    return std::isnan(normalized) ? parameter->getInfo().defaultNormalizedValue
                                  : std::clamp(normalized, 0.0, 1.0);
}

IPlugView* PLUGIN_API VST3Plugin::createView(FIDString name)
{
    const char* description = pluginRegistration().uiDescriptionName;
    // Only the editor view type is served, and only while the runner exists and a UI description
    // is registered; otherwise no view is created.
    if (name == nullptr || std::strcmp(name, ViewType::kEditor) != 0 || !runner ||
        description == nullptr) {
        return nullptr;
    }
    return createEditorView(description, &runner->kernel(), guiConnector.get(), this);
}

// --- units and programs ---------------------------------------------------------------

int32 PLUGIN_API VST3Plugin::getUnitCount() { return static_cast<int32>(shellUnits.size()); }

tresult PLUGIN_API VST3Plugin::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    // Negative or too-large indexes are refused before the vector is read.
    if (unitIndex < 0 || static_cast<size_t>(unitIndex) >= shellUnits.size()) {
        return kResultFalse;
    }
    info = shellUnits[static_cast<size_t>(unitIndex)]->getInfo();
    return kResultTrue;
}

namespace {
// The programs of the preset list parameter: its last entry's index plus one.
int32 programCountOf(Parameter& programChange)
{
    // toPlain(1.0) gives the last entry's index, so one is added: a list of 5 presets has last
    // index 4 and count 5.
    return static_cast<int32>(truncateToInt64(programChange.toPlain(1.0))) + 1;
}
}  // namespace

int32 PLUGIN_API VST3Plugin::getProgramListCount()
{
    // There is exactly one list when buildUnitsAndPrograms found presets and added the
    // program-change parameter.
    return getParameterObject(FACTORY_PRESET_LIST_ID) != nullptr ? 1 : 0;
}

tresult PLUGIN_API VST3Plugin::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    Parameter* programChange = getParameterObject(FACTORY_PRESET_LIST_ID);
    if (listIndex != 0 || programChange == nullptr) {
        return kResultFalse;
    }
    info.id = static_cast<ProgramListID>(FACTORY_PRESET_LIST_ID);
    info.programCount = programCountOf(*programChange);
    // The list is reported as "Presets", while the ProgramList object is named "Factory Presets".
    UString(info.name, str16BufferSize(String128)).assign(STR16("Presets"));
    return kResultTrue;
}

tresult PLUGIN_API VST3Plugin::getProgramName(ProgramListID listId, int32 programIndex,
                                              String128 name)
{
    Parameter* programChange = getParameterObject(FACTORY_PRESET_LIST_ID);
    if (listId != static_cast<ProgramListID>(FACTORY_PRESET_LIST_ID) || programChange == nullptr ||
        name == nullptr) {
        return kResultFalse;
    }
    // Indexes outside the list are refused before they are mapped.
    if (programIndex < 0 || programIndex >= programCountOf(*programChange)) {
        return kResultFalse;
    }
    // The index is mapped back to a normalized value, and the list parameter's text for that value
    // is the preset's name.
    programChange->toString(programChange->toNormalized(programIndex), name);
    return kResultTrue;
}

namespace {
template <typename Lists, typename Index>
ProgramList* findList(const Lists& lists, const Index& index, ProgramListID listId)
{
    const auto found = index.find(listId);
    // A missing id, or a stored position past the end of the vector, yields no list.
    if (found == index.end() || found->second >= lists.size()) {
        return nullptr;
    }
    return lists[found->second].get();
}
}  // namespace

tresult PLUGIN_API VST3Plugin::getProgramInfo(ProgramListID listId, int32 programIndex,
                                              CString attributeId, String128 attributeValue)
{
    ProgramList* list = findList(shellProgramLists, shellProgramListIndex, listId);
    if (list == nullptr || attributeId == nullptr || attributeValue == nullptr) {
        return kResultFalse;
    }
    // Range checks on programIndex are left to the list.
    return list->getProgramInfo(programIndex, attributeId, attributeValue);
}

tresult PLUGIN_API VST3Plugin::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
{
    ProgramList* list = findList(shellProgramLists, shellProgramListIndex, listId);
    return list != nullptr ? list->hasPitchNames(programIndex) : kResultFalse;
}

tresult PLUGIN_API VST3Plugin::getProgramPitchName(ProgramListID listId, int32 programIndex,
                                                   int16 midiPitch, String128 name)
{
    ProgramList* list = findList(shellProgramLists, shellProgramListIndex, listId);
    if (list == nullptr || name == nullptr) {
        return kResultFalse;
    }
    return list->getPitchName(programIndex, midiPitch, name);
}

tresult VST3Plugin::setProgramName(ProgramListID listId, int32 programIndex, const String128 name)
{
    ProgramList* list = findList(shellProgramLists, shellProgramListIndex, listId);
    if (list == nullptr || name == nullptr) {
        return kResultFalse;
    }
    return list->setProgramName(programIndex, name);
}

void PLUGIN_API VST3Plugin::update(FUnknown* changedUnknown, int32 /*message*/)
{
    // Only program lists are handled; for any other changed object, or when there is no component
    // handler, nothing is sent.
    auto* list = FCast<ProgramList>(changedUnknown);
    if (list == nullptr || componentHandler == nullptr) {
        return;
    }
    // A handler without IUnitHandler is not told about the change.
    FUnknownPtr<IUnitHandler> unitHandler(componentHandler);
    if (unitHandler) {
        // kAllProgramInvalid asks the host to reread every program of that list.
        unitHandler->notifyProgramListChange(list->getID(), kAllProgramInvalid);
    }
}

tresult PLUGIN_API VST3Plugin::getMidiControllerAssignment(int32 /*busIndex*/, int16 /*channel*/,
                                                           CtrlNumber /*midiControllerNumber*/,
                                                           ParamID& /*id*/)
{
    // No MIDI controller is mapped to any parameter, so every query returns kResultFalse.
    return kResultFalse;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
