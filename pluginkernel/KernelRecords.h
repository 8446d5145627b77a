#pragma once

// Plain records that cross between a host shell and the kernel. None of them
// owns the buffers or objects it points to.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMidiEventQueue;

// Channel-configuration code: 0 none, 1 mono, 2 stereo; a shell maps its
// speaker layouts onto the higher codes, whose channel counts are fixed
// (PluginBase::channelCountForFormat).
using ChannelFormat = uint32_t;

namespace ChannelFormats {
inline constexpr ChannelFormat kNone = 0;
inline constexpr ChannelFormat kMono = 1;
inline constexpr ChannelFormat kStereo = 2;
// Surround layouts, named after the speaker layout a shell maps onto them.
inline constexpr ChannelFormat kLCR = 3;
inline constexpr ChannelFormat kLCRLfe = 4;
inline constexpr ChannelFormat kQuad = 5;
inline constexpr ChannelFormat k50 = 6;
inline constexpr ChannelFormat k51 = 7;
inline constexpr ChannelFormat k60Music = 8;
inline constexpr ChannelFormat k61Music = 9;
inline constexpr ChannelFormat k70Cine = 10;
inline constexpr ChannelFormat k70Music = 11;
inline constexpr ChannelFormat k71Cine = 12;
inline constexpr ChannelFormat k71Music = 13;
inline constexpr ChannelFormat k71Proximity = 14;
// Larger layouts a shell knows only by their channel count.
inline constexpr ChannelFormat k9Channels = 15;
inline constexpr ChannelFormat k10Channels = 17;
inline constexpr ChannelFormat k11Channels = 19;
inline constexpr ChannelFormat k12Channels = 22;
inline constexpr ChannelFormat k13Channels = 24;
inline constexpr ChannelFormat k14Channels = 25;
inline constexpr ChannelFormat k24Channels = 26;
}  // namespace ChannelFormats

// What a kernel is to a host: an effect processes input, an instrument makes
// sound from events and has no audio input.
using PluginType = uint32_t;
namespace PluginTypes {
inline constexpr PluginType kEffect = 0;
inline constexpr PluginType kInstrument = 1;
}  // namespace PluginTypes

// One supported bus configuration. An `outputFormat` of 0 means no output,
// which is how side-chain pairs are declared.
struct ChannelPair {
    ChannelFormat inputFormat = ChannelFormats::kNone;
    ChannelFormat outputFormat = ChannelFormats::kNone;
};

// What a kernel instance tells a shell about its processing. The kernel's
// constructor fills it. Who the plug-in is (names, vendor, type, class id)
// is not here: the kernel library's registration states that once
// (PluginRegistration.h).
struct KernelDescription {
    bool sideChain = false;     // the shell adds a side-chain input bus
    bool processFrames = true;  // the default block loop runs only when true
    uint32_t latencySamples = 0;
    double tailTimeMs = 0.0;
    bool infiniteTail = false;  // when set, tailTimeMs is ignored
    std::vector<ChannelPair> mainPairs;
    std::vector<ChannelPair> auxPairs;
    bool sampleAccurateAutomation = false;  // per-parameter queues, see advanceParameterValues
    uint32_t automationGranularity = 1;     // samples between automation values
};

// One (parameter, actual value) pair of a preset.
struct PresetValue {
    uint32_t controlId = 0;
    double value = 0.0;
};

struct PresetInfo {
    uint32_t index = 0;
    std::string name;
    std::vector<PresetValue> presetParameters;
};

// A new audio set-up; passed to reset while processing is off.
struct ResetSettings {
    double sampleRate = 44100.0;  // Hz
    uint32_t bitDepth = 16;
};

// Host timing of the frame being processed. The frame loop advances the
// position after every frame; fields are zero when the host gives no timing.
struct HostTimeInfo {
    uint64_t absoluteFrameIndex = 0;  // samples on the host's timeline
    double absoluteTime = 0.0;        // seconds
    double tempo = 0.0;               // beats per minute
    float timeSigNumerator = 0.0f;
    uint32_t timeSigDenominator = 0;
};

// One audio block. Buffers are per channel, non-interleaved, owned by the
// host. `hostTime` and `midiQueue` are always set by a shell.
struct AudioBlockInfo {
    float** inputs = nullptr;
    float** outputs = nullptr;
    float** auxInputs = nullptr;
    float** auxOutputs = nullptr;
    uint32_t inputChannelCount = 0;
    uint32_t outputChannelCount = 0;
    uint32_t auxInputChannelCount = 0;
    uint32_t auxOutputChannelCount = 0;
    uint32_t frameCount = 0;
    ChannelFormat inputFormat = ChannelFormats::kStereo;
    ChannelFormat outputFormat = ChannelFormats::kStereo;
    ChannelFormat auxInputFormat = ChannelFormats::kStereo;
    ChannelFormat auxOutputFormat = ChannelFormats::kStereo;
    HostTimeInfo* hostTime = nullptr;
    IMidiEventQueue* midiQueue = nullptr;
};

// One sample frame: one sample of every channel, in the kernel's scratch arrays.
struct AudioFrameInfo {
    float* inputFrame = nullptr;
    float* outputFrame = nullptr;
    float* auxInputFrame = nullptr;
    float* auxOutputFrame = nullptr;
    uint32_t inputChannelCount = 0;
    uint32_t outputChannelCount = 0;
    uint32_t auxInputChannelCount = 0;
    uint32_t auxOutputChannelCount = 0;
    ChannelFormat inputFormat = ChannelFormats::kStereo;
    ChannelFormat outputFormat = ChannelFormats::kStereo;
    ChannelFormat auxInputFormat = ChannelFormats::kStereo;
    ChannelFormat auxOutputFormat = ChannelFormats::kStereo;
    uint32_t frameIndex = 0;  // position in the block, from 0
    HostTimeInfo* hostTime = nullptr;
    IMidiEventQueue* midiQueue = nullptr;
};

// Where a value change came from.
struct ParameterChangeInfo {
    bool fromSmoothing = false;
    bool fromAutomationQueue = false;
    bool boundVariableWritten = false;
    bool fromBlockSync = false;
    bool applyTaper = false;  // a normalized value goes through the parameter's taper
};

enum class KernelMessageKind : uint32_t {
    EditorOpened = 0,
    EditorClosing = 1,
    EditorTick = 2,
    CustomViewAttached = 3,  // inData: the ICustomView; inText: the view's name
    CustomViewDetached = 4,  // inData: the ICustomView
    SubControllerAttached = 5,
    SubControllerDetached = 6,
};

struct KernelMessage {
    uint32_t kind = 0;  // a KernelMessageKind
    void* inData = nullptr;
    void* outData = nullptr;
    std::string inText;
    std::string outText;
};

// One MIDI event. Status 0x90 note on, 0x80 note off, 0xA0 polyphonic pressure.
struct MidiMessage {
    uint32_t status = 0;
    uint32_t channel = 0;
    uint32_t data1 = 0;
    uint32_t data2 = 0;
    uint32_t sampleOffset = 0;  // frame within the block
};

// Passed once to initializeKernel; only its one value is kept.
struct KernelStartup {
    void* value = nullptr;
};

// A kernel's request to the host side; code 0 sets parameter values there.
struct HostRequestValue {
    uint32_t controlId = 0;
    double actualValue = 0.0;
};

struct HostRequest {
    static constexpr uint32_t kSetParameterValues = 0;
    uint32_t code = kSetParameterValues;
    std::vector<HostRequestValue> values;
};
