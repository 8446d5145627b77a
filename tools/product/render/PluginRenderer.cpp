/*
 * Hosts one VST 3 audio effect offline. open loads the module, creates and initialises the first
 * class in the audio-effect category, and attaches a component handler. Parameter, program and
 * preset calls write to the controller and queue their normalised values in pendingChanges;
 * scheduleParameter queues values with a frame number in scheduledChanges. render then sets up the
 * buses and processing, pulls blocks from a Stream, sends the queued changes with the blocks they
 * belong to, writes each processed block, and runs on through a silent tail. A render consumes
 * both queues, so settings meant for a render must be made before that render starts.
 */
#include "PluginRenderer.h"

#include "AtomicFile.h"
#include "DecayWatch.h"
#include "MemoryStreams.h"
#include "NumberText.h"
#include "PresetFileReader.h"
#include "ProcessBlock.h"
#include "RenderOptions.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Converts null-terminated UTF-16 to UTF-8. A high surrogate followed by a low one becomes a
// single code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as
// four bytes. A surrogate without its partner is encoded as a three-byte sequence of its own
// value. The lookahead at i + 1 is safe, because a terminating 0 fails the low-surrogate test.
std::string toUtf8(const char16* text)
{
    std::string out;
    for (size_t i = 0; text[i] != 0; ++i) {
        uint32_t code = static_cast<uint16_t>(text[i]);
        if (code >= 0xD800 && code < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            code =
                0x10000 + ((code - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00u);
            ++i;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // Lengths are compared first; after that, bytes are compared one by one after tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Text from a damaged file, safe to print on one line.
std::string printable(const std::string& text)
{
    std::string out;
    // Every byte that isprint rejects, including each byte of a multi-byte UTF-8 character,
    // becomes '?'.
    for (char c : text) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return out;
}

std::string displayNumber(double value) { return NumberText::general(value); }

// Writes bytes to `path` through a temporary file renamed only when complete.
bool writeFileAtomically(const std::string& path, const TarrowHost::ByteVector& bytes,
                         std::string& error)
{
    auto file = AtomicFile::create(path, error);
    if (!file) return false;
    if (!file->writeAll(bytes.data(), bytes.size())) {
        // errno is read straight after the failed writeAll, before anything else can change it.
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return file->commit(error);
}

}  // namespace

// The lambdas hold reader, writer and error by reference and copy outputPath, outputFormat and
// threading. The file is opened only when render calls begin with the plug-in's output channel
// count, and it uses the reader's sample rate.
PluginRenderer::Stream PluginRenderer::fileStream(AudioReader& reader,
                                                  std::unique_ptr<AtomicAudioWriter>& writer,
                                                  const std::string& outputPath, int outputFormat,
                                                  std::string& error, FileThreading threading)
{
    Stream stream;
    stream.sampleRate = reader.sampleRate();
    stream.inputChannels = reader.channelCount();
    stream.expectedFrames = reader.announcedFrames();
    stream.read = [&reader](float* const* channels, size_t frames) {
        return reader.read(channels, frames);
    };
    stream.begin = [&reader, &writer, outputPath, outputFormat, &error, threading](int channels) {
        writer = AtomicAudioWriter::open(outputPath, reader.sampleRate(), channels, outputFormat,
                                         error, threading);
        return writer != nullptr;
    };
    stream.write = [&writer, &error](const float* const* channels, size_t frames) {
        if (writer->write(channels, frames)) return true;
        // Asks the writer to describe its failure in error before render reports a failed write.
        writer->failed(error);
        return false;
    };
    return stream;
}

// open searches the factory for an audio effect. Classes whose info cannot be read are skipped,
// and the first audio-effect class is used. If creating that class fails, the loop stops and the
// error from create is reported.
std::unique_ptr<PluginRenderer> PluginRenderer::open(const std::string& bundlePath,
                                                     std::string& error)
{
    std::unique_ptr<PluginRenderer> renderer(new PluginRenderer());
    renderer->module = TarrowHost::PluginModule::load(bundlePath, error);
    if (!renderer->module) {
        error = "cannot load plug-in " + bundlePath + ": " + error;
        return nullptr;
    }
    IPluginFactory& factory = *renderer->module->factory();
    for (int32 index = 0; index < factory.countClasses(); ++index) {
        PClassInfo info;
        if (factory.getClassInfo(index, &info) != kResultOk) continue;
        if (std::strcmp(info.category, kVstAudioEffectClass) != 0) continue;
        renderer->instance = TarrowHost::PluginInstance::create(factory, index, error);
        if (!renderer->instance) break;
        // The class ID is kept so that loadPresetBytes can reject presets of another plug-in and
        // savePresetFile can label the presets it writes.
        std::memcpy(renderer->classId, info.cid, sizeof(TUID));
        // Initialised without a host context.
        if (renderer->instance->initialize(nullptr) != kResultOk) {
            error = "cannot load plug-in " + bundlePath + ": its initialize failed";
            return nullptr;
        }
        // The handler receives the controller's callbacks until the destructor detaches it.
        renderer->instance->controller()->setComponentHandler(&renderer->handler);
        return renderer;
    }
    // An empty error at this point means that no class was in the audio-effect category.
    error = "cannot load plug-in " + bundlePath + ": " +
            (error.empty() ? "it offers no audio effect" : error);
    return nullptr;
}

PluginRenderer::~PluginRenderer()
{
    // The handler is detached first, then the instance is released, and only then the module it
    // came from, so no plug-in code runs after its library is unloaded.
    if (instance && instance->controller()) instance->controller()->setComponentHandler(nullptr);
    instance.reset();  // terminates and releases before the module goes
    module.reset();
}

// Builds a fresh snapshot on each call. The plain minimum and maximum are the controller's values
// at normalised 0 and 1, so minimum can exceed maximum for an inverted parameter. List texts are
// gathered only when stepCount is between 1 and 1023, with each step at normalised step /
// stepCount: stepCount 2 asks for 0, 0.5 and 1.
std::vector<PluginRenderer::Parameter> PluginRenderer::parameters() const
{
    IEditController& controller = *instance->controller();
    std::vector<Parameter> all;
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        ParameterInfo info{};
        if (controller.getParameterInfo(index, info) != kResultOk) continue;
        Parameter p;
        p.id = info.id;
        p.title = toUtf8(info.title);
        p.units = toUtf8(info.units);
        p.stepCount = info.stepCount;
        p.flags = info.flags;
        p.minimum = controller.normalizedParamToPlain(info.id, 0.0);
        p.maximum = controller.normalizedParamToPlain(info.id, 1.0);
        p.defaultValue = controller.normalizedParamToPlain(info.id, info.defaultNormalizedValue);
        // A single buffer is reused for every text query in this parameter.
        String128 text{};
        if (info.stepCount > 0 && info.stepCount < 1024) {
            for (int32 step = 0; step <= info.stepCount; ++step) {
                const double normalized = static_cast<double>(step) / info.stepCount;
                if (controller.getParamStringByValue(info.id, normalized, text) == kResultOk)
                    p.entries.push_back(toUtf8(text));
            }
        }
        if (controller.getParamStringByValue(info.id, controller.getParamNormalized(info.id),
                                             text) == kResultOk)
            p.currentText = toUtf8(text);
        all.push_back(std::move(p));
    }
    return all;
}

const PluginRenderer::Parameter* PluginRenderer::findByTitle(const std::string& title,
                                                             std::vector<Parameter>& all) const
{
    // The pointer it returns points into all, so it stays valid only while the caller's vector
    // lives. Titles match exactly and with case, and the first of any duplicate titles wins.
    all = parameters();
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const Parameter& p) { return p.title == title; });
    return found == all.end() ? nullptr : &*found;
}

std::optional<double> PluginRenderer::plainValue(const std::string& title) const
{
    std::vector<Parameter> all;
    const Parameter* p = findByTitle(title, all);
    if (!p) return std::nullopt;
    IEditController& controller = *instance->controller();
    // The current value is read from the controller as normalised and converted back to plain.
    return controller.normalizedParamToPlain(p->id, controller.getParamNormalized(p->id));
}

bool PluginRenderer::applyNormalized(ParamID id, double normalized)
{
    // A value is queued only after the controller accepts it. Repeated changes of one parameter
    // are all queued, in the order they were made.
    if (instance->controller()->setParamNormalized(id, normalized) != kResultOk) return false;
    pendingChanges.emplace_back(id, normalized);
    return true;
}

// Turns a title and its text into a normalised value without touching the plug-in. A list
// parameter matches its entry text exactly, and the entry's index gives index / stepCount: with
// entries Off, Low, High (stepCount 2), "Low" gives 1 / 2 = 0.5. A number is checked against the
// plain range with a small slack and then converted.
std::optional<PluginRenderer::Change> PluginRenderer::changeFor(const std::string& title,
                                                                const std::string& valueText,
                                                                std::string& error) const
{
    std::vector<Parameter> all;
    const Parameter* p = findByTitle(title, all);
    if (!p) {
        error = "unknown parameter '" + title + "'; valid names:";
        for (const Parameter& each : all)
            error += (&each == &all.front() ? " " : ", ") + each.title;
        return std::nullopt;
    }
    if (p->flags & ParameterInfo::kIsReadOnly) {
        error = "parameter '" + title + "' is read-only";
        return std::nullopt;
    }
    // A stepped parameter that yielded no entry texts falls through to being read as a number.
    if (p->stepCount > 0 && !p->entries.empty()) {
        const auto entry = std::find(p->entries.begin(), p->entries.end(), valueText);
        if (entry != p->entries.end()) {
            const auto index = static_cast<double>(entry - p->entries.begin());
            return Change{p->id, index / p->stepCount};
        }
        std::string valid;
        for (const std::string& each : p->entries)
            valid += (valid.empty() ? "\"" : ", \"") + each + "\"";
        error = "'" + valueText + "' is not in the list of " + title + ": " + valid;
        return std::nullopt;
    }
    double plain = 0.0;
    if (!parseFiniteNumber(valueText, plain)) {
        error = "'" + valueText + "' is not a number for " + title;
        return std::nullopt;
    }
    const double low = std::min(p->minimum, p->maximum);
    const double high = std::max(p->minimum, p->maximum);
    // The slack scales with the span: for a range of 0 to 100 it is 1e-7, so 100.00000005 passes,
    // and the clamp keeps its normalised value at 1.
    const double slack = 1e-9 * std::max(1.0, high - low);
    if (plain < low - slack || plain > high + slack) {
        error = title + " = " + valueText + " is out of range " + displayNumber(low) + " to " +
                displayNumber(high);
        return std::nullopt;
    }
    return Change{
        p->id, std::clamp(instance->controller()->plainParamToNormalized(p->id, plain), 0.0, 1.0)};
}

bool PluginRenderer::setParameter(const std::string& title, const std::string& valueText,
                                  std::string& error)
{
    const auto change = changeFor(title, valueText, error);
    // The controller changes at once, and the processor gets the value with the first block of the
    // next render.
    return change && applyNormalized(change->id, change->normalized);
}

bool PluginRenderer::scheduleParameter(const std::string& title, const std::string& valueText,
                                       uint64_t atFrame, std::string& error)
{
    const auto change = changeFor(title, valueText, error);
    if (!change) return false;
    // Nothing is sent to the controller yet. The frame is not checked here; the list is sorted by
    // frame when a render starts.
    scheduledChanges.push_back({atFrame, *change});
    return true;
}

bool PluginRenderer::setBypass(std::string& error)
{
    for (const Parameter& p : parameters()) {
        // Only the first parameter flagged as bypass is used, and it is switched on with 1.0.
        if (p.flags & ParameterInfo::kIsBypass) return applyNormalized(p.id, 1.0);
    }
    error = "the plug-in has no bypass parameter";
    return false;
}

// Searches every program list for the first program with this exact name, then sets the first
// program-change parameter to index / stepCount of that program within its list: program 3 with
// stepCount 7 gives 3 / 7. A matching name when no program-change parameter exists lets the search
// go on, and the call ends with the not-found error.
bool PluginRenderer::selectProgram(const std::string& name, std::string& error)
{
    IUnitInfo* units = instance->unitInfo();
    std::string available;
    if (units) {
        for (int32 list = 0; list < units->getProgramListCount(); ++list) {
            ProgramListInfo info{};
            if (units->getProgramListInfo(list, info) != kResultOk) continue;
            for (int32 program = 0; program < info.programCount; ++program) {
                String128 text{};
                if (units->getProgramName(info.id, program, text) != kResultOk) continue;
                const std::string programName = toUtf8(text);
                if (programName != name) {
                    // The names listed in the error are every other program that could be read,
                    // across all lists.
                    available += (available.empty() ? "\"" : ", \"") + programName + "\"";
                    continue;
                }
                for (const Parameter& p : parameters()) {
                    if (!(p.flags & ParameterInfo::kIsProgramChange)) continue;
                    const double normalized =
                        p.stepCount > 0 ? static_cast<double>(program) / p.stepCount : 0.0;
                    return applyNormalized(p.id, normalized);
                }
            }
        }
    }
    error =
        "no program named '" + name + "'" + (available.empty() ? "" : "; programs: " + available);
    return false;
}

bool PluginRenderer::loadPresetFile(const std::string& path, std::string& error)
{
    // readPresetFileBytes writes its own error; only errors from loading the bytes get the path
    // added in front.
    const auto bytes = readPresetFileBytes(path, error);
    if (!bytes) return false;
    if (!loadPresetBytes(*bytes, error)) {
        error = "cannot load " + path + ": " + error;
        return false;
    }
    return true;
}

bool PluginRenderer::loadPresetBytes(const std::vector<uint8_t>& bytes, std::string& error)
{
    const auto contents = parsePresetFile(bytes.data(), bytes.size(), error);
    if (!contents) return false;
    // A FUID's string form is 32 hexadecimal characters plus the terminating NUL. The comparison
    // ignores case.
    char ours[33] = {};
    FUID::fromTUID(classId).toString(ours);
    if (!equalIgnoringCase(contents->classId, ours)) {
        error = "a preset of another plug-in (class " + printable(contents->classId) + ")";
        return false;
    }
    // As a DAW restores a project: the component, then the controller from
    // the same bytes, then the controller's own state if the file has one.
    auto state = TarrowHost::streamWithBytes(contents->componentState);
    if (instance->component()->setState(state) != kResultOk) {
        error = "the plug-in refused its state (" +
                std::to_string(contents->componentState.size()) +
                " bytes: the state chunk is too short or damaged)";
        return false;
    }
    // A fresh stream over the same bytes, because the component's setState has already read the
    // first one to its end.
    state = TarrowHost::streamWithBytes(contents->componentState);
    if (instance->controller()->setComponentState(state) != kResultOk) {
        error = "the plug-in's controller refused the state";
        return false;
    }
    if (contents->controllerState) {
        auto controllerState = TarrowHost::streamWithBytes(*contents->controllerState);
        const tresult result = instance->controller()->setState(controllerState);
        // A controller that does not implement setState is accepted; any other refusal fails the
        // load.
        if (result != kResultOk && result != kNotImplemented) {
            error = "the plug-in's controller refused its own state chunk";
            return false;
        }
    }
    // Bring the processor in line with every restored value at the first
    // block; changes made before the load are superseded.
    pendingChanges.clear();
    // Read-only and program-change parameters are left out of the queue; every other parameter is
    // queued with the value the controller now shows.
    for (const Parameter& p : parameters()) {
        if (!(p.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsProgramChange)))
            pendingChanges.emplace_back(p.id, instance->controller()->getParamNormalized(p.id));
    }
    return true;
}

bool PluginRenderer::savePresetFile(const std::string& path, std::string& error)
{
    auto stream = TarrowHost::emptyStream();
    // The component and controller state are written into an in-memory stream first, so a failure
    // leaves no file behind; the bytes then go out through writeFileAtomically.
    if (!PresetFile::savePreset(stream, FUID::fromTUID(classId), instance->component(),
                                instance->controller())) {
        error = "cannot save the plug-in state";
        return false;
    }
    return writeFileAtomically(path, TarrowHost::bytesOf(*stream), error);
}

// Only 32-bit float processing is supported. The first input bus and the first output bus are
// asked for mono when there is one channel and stereo otherwise. The plug-in may answer with an
// arrangement of its own, which is why render reads back what each bus was given. Setup uses
// offline mode with the given block size and rate.
bool PluginRenderer::prepareProcessing(double sampleRate, int channels, int blockSize,
                                       std::string& error)
{
    IComponent& component = *instance->component();
    IAudioProcessor& processor = *instance->processor();
    if (processor.canProcessSampleSize(kSample32) != kResultTrue) {
        error = "the plug-in cannot process 32-bit samples";
        return false;
    }
    // The main buses only: a side-chain input, if any, keeps its own arrangement.
    SpeakerArrangement input = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    SpeakerArrangement output = input;
    const int32 inputBuses = std::min(component.getBusCount(kAudio, kInput), 1);
    const int32 outputBuses = std::min(component.getBusCount(kAudio, kOutput), 1);
    processor.setBusArrangements(&input, inputBuses, &output, outputBuses);
    if (inputBuses > 0) component.activateBus(kAudio, kInput, 0, true);
    if (outputBuses > 0) component.activateBus(kAudio, kOutput, 0, true);

    ProcessSetup setup{kOffline, kSample32, blockSize, sampleRate};
    if (processor.setupProcessing(setup) != kResultOk) {
        error = "the plug-in refused " + displayNumber(sampleRate) + " Hz";
        return false;
    }
    if (component.setActive(true) != kResultOk) {
        error = "the plug-in could not be activated";
        return false;
    }
    processor.setProcessing(true);
    return true;
}

bool PluginRenderer::render(const Stream& stream, int blockSize, uint64_t maxTailFrames,
                            bool fixedTail, const Progress& progress, std::string& error)
{
    if (!prepareProcessing(stream.sampleRate, stream.inputChannels, blockSize, error)) return false;
    IComponent& component = *instance->component();
    IAudioProcessor& processor = *instance->processor();
    // Whatever happens below, processing stops and the component goes inactive.
    struct Deactivate {
        IComponent& component;
        IAudioProcessor& processor;
        ~Deactivate()
        {
            processor.setProcessing(false);
            component.setActive(false);
        }
    } deactivate{component, processor};

    // One buffer set per bus, sized to what each bus was actually given.
    auto busChannels = [&](BusDirection direction) {
        std::vector<int32> counts;
        for (int32 bus = 0; bus < component.getBusCount(kAudio, direction); ++bus) {
            SpeakerArrangement arrangement = 0;
            processor.getBusArrangement(direction, bus, arrangement);
            counts.push_back(SpeakerArr::getChannelCount(arrangement));
        }
        return counts;
    };
    const std::vector<int32> inputCounts = busChannels(kInput);
    const std::vector<int32> outputCounts = busChannels(kOutput);
    // The main input bus and the main output bus each need at least one channel; nothing has been
    // written at this point.
    if (inputCounts.empty() || inputCounts[0] < 1 || outputCounts.empty() || outputCounts[0] < 1) {
        error = "the plug-in has no usable audio buses";
        return false;
    }
    TarrowHost::ProcessBlock block(inputCounts, outputCounts, blockSize);
    // Every input bus starts silent. Only bus 0 is refilled from the stream, so any side-chain bus
    // stays silent throughout.
    for (size_t bus = 0; bus < inputCounts.size(); ++bus) block.fillInput(bus, 0.0f);
    block.context().sampleRate = stream.sampleRate;
    const auto busInputs = static_cast<size_t>(inputCounts[0]);
    const auto busOutputs = static_cast<size_t>(outputCounts[0]);
    std::vector<float*> inputs(busInputs);
    std::vector<const float*> outputs(busOutputs);
    for (size_t c = 0; c < busInputs; ++c) inputs[c] = block.input(0, c);
    for (size_t c = 0; c < busOutputs; ++c) outputs[c] = block.output(0, c);
    // begin is optional and learns the main output bus's channel count, which may differ from the
    // input's.
    if (stream.begin && !stream.begin(static_cast<int>(busOutputs))) {
        error = "cannot start the output";
        return false;
    }

    // This render's automation, in time order (changes at one frame in the
    // order they were scheduled); later renders start without it.
    std::vector<ScheduledChange> automation = std::move(scheduledChanges);
    scheduledChanges.clear();
    // A stable sort keeps the call order among changes set for the same frame.
    std::stable_sort(
        automation.begin(), automation.end(),
        [](const ScheduledChange& a, const ScheduledChange& b) { return a.frame < b.frame; });
    size_t nextAutomation = 0;

    // Runs one block. Changes queued before the render go in at offset 0, once, with the first
    // block. Each scheduled change whose frame lies before the block's end follows at its offset
    // inside the block: with 512-frame blocks, frame 1000 falls in the block starting at 512, at
    // offset 488. The controller is updated at the same moment so that it shows the change.
    auto process = [&](int32 frames, uint64_t position) {
        block.prepare(frames);
        if (!pendingChanges.empty()) {
            for (const auto& [id, value] : pendingChanges)
                block.inputChanges().addChange(id, value);
            pendingChanges.clear();
        }
        // After the changes made before the render, whose points sit at offset 0.
        const uint64_t blockEnd = position + static_cast<uint64_t>(frames);
        for (; nextAutomation < automation.size() && automation[nextAutomation].frame < blockEnd;
             ++nextAutomation) {
            const auto& [frame, change] = automation[nextAutomation];
            const auto offset = static_cast<int32>(frame > position ? frame - position : 0);
            block.inputChanges().addChange(change.id, change.normalized, offset);
            instance->controller()->setParamNormalized(change.id, change.normalized);
        }
        block.context().projectTimeSamples = static_cast<TSamples>(position);
        if (processor.process(block.data()) == kResultOk) return true;
        error = "the plug-in failed to process a block";
        return false;
    };
    // Zeroes every main input channel from index from up to blockSize.
    auto silenceInputs = [&](size_t from) {
        for (float* channel : inputs) std::fill(channel + from, channel + blockSize, 0.0f);
    };

    // 100 ms of frames: 4800 at 48000 Hz.
    const auto quietWindow = static_cast<uint64_t>(0.1 * stream.sampleRate);
    constexpr float kTailFloor = 3.1622776e-05f;  // -90 dB
    DecayWatch decay(kTailFloor);
    uint64_t position = 0;
    uint64_t tailDone = 0;
    bool inputEnded = false;
    bool inputsSilent = false;  // the input buffers hold only silence
    // An automatic tail's length is unknown until it ends: progress counts the input only.
    const uint64_t planned = stream.expectedFrames + (fixedTail ? maxTailFrames : 0);
    while (true) {
        size_t frames = static_cast<size_t>(blockSize);
        if (!inputEnded) {
            // For a mono stream on a stereo bus, channel 1 receives a copy of channel 0.
            const size_t got = stream.read(inputs.data(), frames);
            // A mono file on a bus the plug-in kept stereo feeds both channels.
            for (size_t c = static_cast<size_t>(stream.inputChannels); c < busInputs; ++c)
                std::copy(inputs[0], inputs[0] + got, inputs[c]);
            // A short read ends the input. The rest of the buffer is zeroed, and those silent
            // frames already count toward the tail: with 512-frame blocks and 200 frames read,
            // tailDone is 312.
            if (got < frames) {
                inputEnded = true;
                silenceInputs(got);
                tailDone = frames - got;
            }
        } else {
            // Checked before each tail-only block: stop once the tail limit is reached or, with an
            // automatic tail, once the output has stayed quiet for the whole window.
            if (tailDone >= maxTailFrames || (!fixedTail && decay.quietFrames() >= quietWindow))
                break;
            // The buffers are zeroed only on the first tail-only block.
            if (!inputsSilent) silenceInputs(0);  // the last partial block's samples are gone
            inputsSilent = true;
            tailDone += frames;
        }
        // Trims the last block so that the tail is exactly maxTailFrames long. With 512-frame
        // blocks, 200 frames in the last input block and a 1000-frame limit, tailDone goes 312,
        // 824, 1336; the third block is cut to 512 − 336 = 176 frames, making 312 + 512 + 176 =
        // 1000. A trim down to 0 frames ends the render.
        if (inputEnded && tailDone > maxTailFrames)
            frames -= static_cast<size_t>(tailDone - maxTailFrames);
        if (frames == 0) break;
        if (!process(static_cast<int32>(frames), position)) return false;
        if (!stream.write(outputs.data(), frames)) {
            error = "cannot write the output";
            return false;
        }
        // Decay is tracked only when the tail length depends on it.
        if (!fixedTail) decay.observe(outputs, frames);
        position += frames;
        // The total never falls below the frames done, so progress never passes 100%.
        if (progress) progress(position, std::max(planned, position));
    }
    return true;
}

// Renders from memory into memory. The stream copies input frames from a running read position,
// and the output gets as many channels as begin reports, each growing by every block written.
// Sample rate and format are copied from the input.
std::optional<AudioData> PluginRenderer::render(const AudioData& input, int blockSize,
                                                uint64_t maxTailFrames, bool fixedTail,
                                                const Progress& progress, std::string& error)
{
    AudioData output;
    output.sampleRate = input.sampleRate;
    output.format = input.format;
    size_t readPosition = 0;
    Stream stream;
    stream.sampleRate = input.sampleRate;
    stream.inputChannels = static_cast<int>(input.channels.size());
    stream.expectedFrames = input.frameCount();
    stream.read = [&](float* const* channels, size_t frames) {
        // Returns 0 once every input frame has been read, which ends the input in render.
        const size_t count = std::min(frames, input.frameCount() - readPosition);
        for (size_t c = 0; c < input.channels.size(); ++c)
            std::copy_n(input.channels[c].begin() + static_cast<std::ptrdiff_t>(readPosition),
                        count, channels[c]);
        readPosition += count;
        return count;
    };
    stream.begin = [&](int channels) {
        output.channels.assign(static_cast<size_t>(channels), {});
        return true;
    };
    stream.write = [&](const float* const* channels, size_t frames) {
        for (size_t c = 0; c < output.channels.size(); ++c)
            output.channels[c].insert(output.channels[c].end(), channels[c], channels[c] + frames);
        return true;
    };
    if (!render(stream, blockSize, maxTailFrames, fixedTail, progress, error)) return std::nullopt;
    return output;
}
