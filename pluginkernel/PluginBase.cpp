/*
 * Holds a kernel's parameters and moves their values between the value store and the kernel's
 * bound members. registerParameter takes ownership, and rebuildParameterLists must follow the last
 * registration: it derives the all, continuous and meter lists and, through mapGlides, the glide
 * index that refreshBoundVariables reads by list position. Per block, beginBlock writes bound
 * members every refreshPeriodBlocks blocks or at once after a requested refresh, which reset asks
 * for; per frame, advanceParameterValues applies automation queues and smoothing, and
 * advanceGlides moves gliding members toward their targets. Channel pairs and presets are plain
 * lists kept alongside.
 */
#include "PluginBase.h"

#include <algorithm>
#include <cmath>

// A period below 1 becomes 1, so a non-positive argument refreshes every block.
PluginBase::PluginBase(int32_t blocksPerRefresh)
    : refreshPeriodBlocks(std::max<int32_t>(1, blocksPerRefresh))
{
}

PluginBase::~PluginBase() = default;

// --- default hooks -------------------------------------------------------------------

bool PluginBase::setParameterValue(int32_t controlId, double actualValue, ParameterChangeInfo& info)
{
    // An unknown id stores nothing, yet the hook still runs and true is returned.
    storeParameterValue(controlId, actualValue);
    parameterUpdated(controlId, actualValue, info);
    return true;
}

bool PluginBase::setNormalizedParameterValue(int32_t controlId, double normalizedValue,
                                             ParameterChangeInfo& info)
{
    // actual is 0.0 when the id is unknown, and that 0.0 is what the hook receives.
    const double actual = storeNormalizedValue(controlId, normalizedValue, info.applyTaper);
    parameterUpdated(controlId, actual, info);
    return true;
}

bool PluginBase::parameterUpdated(int32_t, double, ParameterChangeInfo&) { return false; }

// A refresh requested (a reset, a loaded state) wins over the count, and the
// count starts again from the block that refreshed.
bool PluginBase::beginBlock(AudioBlockInfo&)
{
    const bool requested = takeRefreshRequest();
    // With a period of 4 and no request, three blocks raise the counter to 3 and the fourth
    // refreshes and sets it back to 0; a request refreshes at once and restarts that count.
    if (requested || ++blockCounter >= refreshPeriodBlocks) {
        blockCounter = 0;
        // Values a reset or a loaded state brings are in force at once; only
        // the regular refreshes glide.
        refreshBoundVariables(!requested);
    }
    return true;
}

bool PluginBase::endBlock(AudioBlockInfo&) { return true; }

void PluginBase::boundVariablesRefreshed() {}

bool PluginBase::reset(ResetSettings& settings)
{
    sampleRate = settings.sampleRate;
    bitDepth = settings.bitDepth;
    // Smoothers are retimed to the new rate, and the refresh request makes the next beginBlock
    // write every bound member at once, without gliding.
    for (const auto& parameter : parameters) parameter->retimeSmoother(settings.sampleRate);
    requestRefresh();
    return true;
}

bool PluginBase::initializeKernel(KernelStartup& startup)
{
    startupValue = startup.value;
    return true;
}

bool PluginBase::editorParameterChanged(int32_t, double) { return true; }
bool PluginBase::handleEditorMessage(KernelMessage&) { return true; }
bool PluginBase::handleMidiEvent(MidiMessage&) { return true; }
bool PluginBase::reservedHook() { return true; }

bool PluginBase::processBlock(AudioBlockInfo& block)
{
    return runFrameLoop(block, [this](AudioFrameInfo& frame) { processFrame(frame); });
}

// --- registry ------------------------------------------------------------------------------

uint32_t PluginBase::registerParameter(std::unique_ptr<PluginParameter> parameter,
                                       double registrationSampleRate)
{
    // The raw pointer is taken before the move; moving the unique_ptr leaves the object in place,
    // so raw stays valid while the registry owns it.
    PluginParameter* raw = parameter.get();
    // try_emplace keeps the first parameter registered under an id: a duplicate is still owned and
    // listed but never found by id.
    parametersById.try_emplace(raw->controlId(), raw);
    parameters.push_back(std::move(parameter));
    raw->prepareSmoother(registrationSampleRate);
    // Returns the 0-based registry position, unlike the channel-pair and preset adders, which
    // return counts; the derived lists are not updated here.
    return static_cast<uint32_t>(parameters.size() - 1);
}

void PluginBase::rebuildParameterLists()
{
    allParameters.clear();
    continuousParameters.clear();
    meterParameters.clear();
    for (const auto& parameter : parameters) {
        allParameters.push_back(parameter.get());
        if (parameter->isContinuous()) continuousParameters.push_back(parameter.get());
        if (parameter->valueKind() == ValueKind::MeterValue)
            meterParameters.push_back(parameter.get());
    }
    // The glide index is by position in allParameters, so it is rebuilt whenever that list is.
    mapGlides();
}

PluginParameter* PluginBase::findParameterById(int32_t controlId) const
{
    const auto found = parametersById.find(controlId);
    return found == parametersById.end() ? nullptr : found->second;
}

PluginParameter* PluginBase::parameterAt(uint32_t position) const
{
    return position < parameters.size() ? parameters[position].get() : nullptr;
}

double PluginBase::readParameterDouble(int32_t controlId) const
{
    const PluginParameter* parameter = findParameterById(controlId);
    // Unknown ids read as zero in each of these read functions.
    return parameter ? static_cast<double>(parameter->value()) : 0.0;
}

float PluginBase::readParameterFloat(int32_t controlId) const
{
    const PluginParameter* parameter = findParameterById(controlId);
    return parameter ? parameter->value() : 0.0f;
}

int32_t PluginBase::readParameterInt(int32_t controlId) const
{
    const PluginParameter* parameter = findParameterById(controlId);
    return parameter ? truncateToInt32(static_cast<double>(parameter->value())) : 0;
}

uint32_t PluginBase::readParameterUInt(int32_t controlId) const
{
    const PluginParameter* parameter = findParameterById(controlId);
    return parameter ? truncateToUInt32(static_cast<double>(parameter->value())) : 0;
}

void PluginBase::storeParameterValue(int32_t controlId, double actualValue)
{
    if (PluginParameter* parameter = findParameterById(controlId))
        parameter->storeValue(actualValue);
}

double PluginBase::storeNormalizedValue(int32_t controlId, double normalizedValue, bool applyTaper)
{
    PluginParameter* parameter = findParameterById(controlId);
    return parameter ? parameter->setNormalized(normalizedValue, applyTaper, false) : 0.0;
}

uint32_t PluginBase::attachParameterAttribute(int32_t controlId,
                                              const ParameterAttribute& attribute)
{
    PluginParameter* parameter = findParameterById(controlId);
    return parameter ? parameter->setAttribute(attribute.attributeId, attribute) : 0;
}

bool PluginBase::parameterTextEquals(int32_t controlId, const std::string& text) const
{
    const PluginParameter* parameter = findParameterById(controlId);
    return parameter && parameter->displayText() == text;
}

// Queue and smoothing state apply per parameter: one parameter taking an
// automation value does not stop the others from smoothing.
void PluginBase::advanceParameterValues()
{
    for (PluginParameter* parameter : continuousParameters) {
        ParameterChangeInfo info;
        info.applyTaper = true;

        IParameterUpdateQueue* queue = parameter->automationQueue();
        double normalized = 0.0;
        // A queue value wins over smoothing for that frame; a parameter with neither a queue value
        // nor a smoothing step this frame is skipped, and the hook is not called for it.
        if (description.sampleAccurateAutomation && queue && parameter->useAutomationQueue() &&
            queue->nextValue(normalized)) {
            // The queue gives normalized values; toActual with the taper turns them into the
            // stored actual value.
            parameter->storeCurrent(parameter->toActual(normalized, true));
            info.fromAutomationQueue = true;
        } else if (!parameter->smoothingOn() || !parameter->smootherStep()) {
            continue;
        } else {
            info.fromSmoothing = true;
        }
        info.boundVariableWritten = parameter->writeBoundVariable();
        parameterUpdated(parameter->controlId(), static_cast<double>(parameter->value()), info);
    }
}

void PluginBase::refreshBoundVariables(bool glide)
{
    refreshGlided = glide;
    // Nothing glides and nothing may start to: every member steps. That is
    // every refresh of a kernel without glides, or with them switched off,
    // so that case costs no more than a plain loop.
    const bool stepsOnly = glidesInFlight == 0 && (glides.empty() || !glidesEnabled);
    for (size_t position = 0; position < allParameters.size(); ++position) {
        PluginParameter* parameter = allParameters[position];
        // glideOfParameter must cover allParameters here, which mapGlides ensures; -1 marks a
        // stepping parameter. With glides switched off but some still moving, this path runs so
        // refreshGlidingMember can stop them.
        const int32_t glideIndex = stepsOnly ? -1 : glideOfParameter[position];
        if (glideIndex < 0) {
            // A stepping parameter whose bound write reports nothing written is skipped, hook
            // included; gliding parameters always reach the hook.
            if (!parameter->writeBoundVariable()) continue;
        } else {
            refreshGlidingMember(glides[static_cast<size_t>(glideIndex)], glide);
        }
        ParameterChangeInfo info;
        info.boundVariableWritten = true;
        info.fromBlockSync = true;
        info.applyTaper = true;
        parameterUpdated(parameter->controlId(), static_cast<double>(parameter->value()), info);
    }
    boundVariablesRefreshed();
}

void PluginBase::refreshGlidingMember(Glide& gliding, bool glide)
{
    if (glide && glidesEnabled) {
        startGlide(gliding);
        return;
    }
    // No glide this time: the member is set at once, a running glide is cancelled and its count
    // released, and the target is reset to where the member now stands so a later startGlide
    // compares against it.
    gliding.parameter->writeBoundVariable();
    glidesInFlight -= gliding.framesLeft > 0 ? 1u : 0u;
    gliding.framesLeft = 0;
    gliding.target = *gliding.member;
}

// A glide already heading for the value goes on undisturbed: refreshes come
// every block, and restarting would stretch the glide.
bool PluginBase::startGlide(Glide& glide)
{
    const double target = static_cast<double>(glide.parameter->value());
    if (target == glide.target) return false;
    glide.target = target;
    // Example: 50 ms at 48000 Hz gives 2400 frames, each adding a 2400th of the distance; 0.01 ms
    // at 44100 Hz rounds to 0 and is clamped to 1, so the member lands on the next frame.
    const double frames = std::round(glide.glideMs * 0.001 * sampleRate);
    // Only an idle glide adds to the in-flight count; a running one heading elsewhere restarts
    // from where the member is, over the full time.
    glidesInFlight += glide.framesLeft == 0 ? 1u : 0u;
    glide.framesLeft = static_cast<uint32_t>(std::clamp(frames, 1.0, 1e7));
    glide.step = (glide.target - *glide.member) / static_cast<double>(glide.framesLeft);
    return true;
}

// Glides switched off leave their targets behind; switched on again, a glide
// starts only for a value that differs from where the member stands.
void PluginBase::settleGlideTargets()
{
    for (Glide& glide : glides) glide.target = *glide.member;
}

void PluginBase::advanceGlides()
{
    if (glidesInFlight == 0) return;
    for (Glide& glide : glides) {
        if (glide.framesLeft == 0) continue;
        // The last step lands exactly on the value, whatever the rounding on the way.
        *glide.member = --glide.framesLeft == 0 ? glide.target : *glide.member + glide.step;
        // The count drops as each glide reaches its target, so once all have settled the early
        // return skips this loop.
        glidesInFlight -= glide.framesLeft == 0 ? 1u : 0u;
    }
}

void PluginBase::addGlide(int32_t controlId, double* member, double glideMs)
{
    PluginParameter* parameter = findParameterById(controlId);
    // An unknown id, a null member or a time not above zero (NaN included) adds nothing.
    if (parameter == nullptr || member == nullptr || !(glideMs > 0.0)) return;
    // The member's present value is recorded with the glide, so no glide starts until the
    // parameter's value differs from it.
    glides.push_back(Glide{parameter, member, glideMs, *member});
    mapGlides();
}

void PluginBase::mapGlides()
{
    glideOfParameter.assign(allParameters.size(), -1);
    for (size_t glide = 0; glide < glides.size(); ++glide) {
        for (size_t position = 0; position < allParameters.size(); ++position) {
            // If two glides name the same parameter, the later one takes the slot.
            if (allParameters[position] == glides[glide].parameter)
                glideOfParameter[position] = static_cast<int32_t>(glide);
        }
    }
}

bool PluginBase::refreshBoundVariable(int32_t controlId)
{
    PluginParameter* parameter = findParameterById(controlId);
    return parameter && parameter->writeBoundVariable();
}

bool PluginBase::collectMeterValues()
{
    // Meters run the other way: each parameter reads the kernel's member. Returns whether any
    // meter exists.
    for (PluginParameter* parameter : meterParameters) parameter->readBoundVariable();
    return !meterParameters.empty();
}

// --- channel configurations -----------------------------------------------------------------

uint32_t PluginBase::addMainChannelPair(ChannelPair pair)
{
    description.mainPairs.push_back(pair);
    // Returns the count after adding, which is the 1-based position of the new pair.
    return static_cast<uint32_t>(description.mainPairs.size());
}

uint32_t PluginBase::addAuxChannelPair(ChannelPair pair)
{
    description.auxPairs.push_back(pair);
    return static_cast<uint32_t>(description.auxPairs.size());
}

bool PluginBase::supportsInputFormat(ChannelFormat format) const
{
    return std::any_of(description.mainPairs.begin(), description.mainPairs.end(),
                       [format](const ChannelPair& pair) { return pair.inputFormat == format; });
}

bool PluginBase::supportsOutputFormat(ChannelFormat format) const
{
    return std::any_of(description.mainPairs.begin(), description.mainPairs.end(),
                       [format](const ChannelPair& pair) { return pair.outputFormat == format; });
}

uint32_t PluginBase::mainPairInputChannels(uint32_t position) const
{
    if (position >= description.mainPairs.size()) return 0;
    return channelCountForFormat(description.mainPairs[position].inputFormat);
}

uint32_t PluginBase::mainPairOutputChannels(uint32_t position) const
{
    if (position >= description.mainPairs.size()) return 0;
    return channelCountForFormat(description.mainPairs[position].outputFormat);
}

uint32_t PluginBase::channelCountForFormat(ChannelFormat format)
{
    // Indexed by format code; code 21 has no fixed layout and counts 0.
    static constexpr uint32_t kChannelCounts[] = {
        0, 1, 2, 3, 4, 4, 5, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 10, 10, 11, 12, 0, 12, 13, 13, 14, 24,
    };
    // Codes past the table count 0; for example code 7 (k51) gives 6 and code 26 gives 24.
    return format < std::size(kChannelCounts) ? kChannelCounts[format] : 0;
}

// --- presets ---------------------------------------------------------------------------------

uint32_t PluginBase::addPreset(std::unique_ptr<PresetInfo> preset)
{
    presets.push_back(std::move(preset));
    return static_cast<uint32_t>(presets.size());
}

bool PluginBase::initPresetParameters(std::vector<PresetValue>& presetParameters) const
{
    // Appends rather than replaces, one entry per registered parameter in registry order with its
    // current value; false only when nothing is registered.
    for (const auto& parameter : parameters) {
        presetParameters.push_back({static_cast<uint32_t>(parameter->controlId()),
                                    static_cast<double>(parameter->value())});
    }
    return !parameters.empty();
}

bool PluginBase::setPresetParameter(std::vector<PresetValue>& presetParameters, uint32_t controlId,
                                    double value)
{
    bool matched = false;
    // Every entry with the id is set, duplicates included; false when none matches.
    for (auto& entry : presetParameters) {
        if (entry.controlId != controlId) continue;
        entry.value = value;
        matched = true;
    }
    return matched;
}

PresetInfo* PluginBase::presetAt(uint32_t position) const
{
    return position < presets.size() ? presets[position].get() : nullptr;
}

std::string PluginBase::presetName(uint32_t position) const
{
    return position < presets.size() ? presets[position]->name : std::string();
}

void PluginBase::deletePreset(uint32_t position)
{
    // Out-of-range positions are ignored; later presets move down one position.
    if (position < presets.size())
        presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(position));
}

void PluginBase::deleteAllPresets() { presets.clear(); }

// --- editor support ----------------------------------------------------------------------------

std::vector<std::unique_ptr<PluginParameter>> PluginBase::makeParameterCopies(
    bool smoothingOff) const
{
    std::vector<std::unique_ptr<PluginParameter>> copies;
    copies.reserve(parameters.size());
    for (const auto& parameter : parameters) {
        // Each copy comes from PluginParameter's copy constructor; switching smoothing off touches
        // only the copies.
        copies.push_back(std::make_unique<PluginParameter>(*parameter));
        if (smoothingOff) copies.back()->setSmoothingOn(false);
    }
    return copies;
}

bool PluginBase::hasGainReductionMeter() const
{
    return std::any_of(meterParameters.begin(), meterParameters.end(),
                       [](const PluginParameter* meter) { return meter->gainReductionMeter(); });
}

double PluginBase::gainReductionAverage() const
{
    double sum = 0.0;
    int count = 0;
    for (const PluginParameter* meter : meterParameters) {
        if (!meter->gainReductionMeter()) continue;
        sum += static_cast<double>(meter->value());
        ++count;
    }
    // Example: gain-reduction meters at -3 and -6 average -4.5; other meters are left out, and
    // with no such meter the result is 0.
    return count > 0 ? sum / count : 0.0;
}
