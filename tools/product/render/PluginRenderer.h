#pragma once

// Drives one VST 3 plug-in the way a DAW does, for offline rendering: load the
// bundle, create and initialise the first audio-effect class, set parameters
// by title, pick a program, load and save .vstpreset files, then set up,
// activate and process audio block by block. Main thread only.

#include "AudioFile.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "RecordingComponentHandler.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PluginRenderer {
public:
    struct Parameter {
        Steinberg::Vst::ParamID id = 0;
        std::string title;
        std::string units;
        int32_t stepCount = 0;  // 0 continuous; else entries - 1
        int32_t flags = 0;
        double minimum = 0.0, maximum = 1.0, defaultValue = 0.0;  // plain values
        std::vector<std::string> entries;  // list parameters' texts, in order
        std::string currentText;
    };

    // Called after each block with frames done and frames planned.
    using Progress = std::function<void(uint64_t done, uint64_t total)>;

    // None, with a one-line `error`, when the bundle does not load or offers no effect.
    static std::unique_ptr<PluginRenderer> open(const std::string& bundlePath, std::string& error);
    ~PluginRenderer();
    PluginRenderer(const PluginRenderer&) = delete;
    PluginRenderer& operator=(const PluginRenderer&) = delete;

    // Every parameter the controller lists, with its current display text.
    std::vector<Parameter> parameters() const;
    // Sets a parameter by title from a number (plain value) or a list entry's
    // text. False with `error` set for an unknown title (naming the valid
    // ones), a value outside the range or not in the list.
    bool setParameter(const std::string& title, const std::string& valueText, std::string& error);
    // Sets a parameter in the middle of the next render, as a host plays
    // automation: the change reaches the processor in the process call whose
    // block holds frame `atFrame` (counted from the render's start), at its
    // offset in that block, and the controller shows it from then on. The
    // value is checked as setParameter checks it. Changes beyond the end of
    // that render are dropped with the rest once it ends.
    bool scheduleParameter(const std::string& title, const std::string& valueText, uint64_t atFrame,
                           std::string& error);
    bool selectProgram(const std::string& name, std::string& error);
    bool setBypass(std::string& error);
    // Loads a .vstpreset file; false with a one-line `error` naming the file
    // and what is wrong with it (unreadable, not a regular file, too large,
    // damaged, another plug-in's, refused by the plug-in).
    bool loadPresetFile(const std::string& path, std::string& error);
    // The same over a file's bytes; `error` says what is wrong, without a name.
    bool loadPresetBytes(const std::vector<uint8_t>& bytes, std::string& error);
    bool savePresetFile(const std::string& path, std::string& error);
    // The current plain value of the parameter with this title, if any.
    std::optional<double> plainValue(const std::string& title) const;

    // Where audio comes from and goes to while rendering, block by block.
    struct Stream {
        int sampleRate = 0;
        int inputChannels = 0;        // 1 or 2
        uint64_t expectedFrames = 0;  // for progress only
        // Fills up to `frames` frames into the planar `channels`; returns the
        // frames read, fewer (or 0) once the input has ended.
        std::function<size_t(float* const* channels, size_t frames)> read;
        // Called once before the first write with the output channel count.
        std::function<bool(int channels)> begin;
        std::function<bool(const float* const* channels, size_t frames)> write;
    };

    // A stream from `reader` to a file at `outputPath` in `outputFormat`,
    // opened (into `writer`) when the output channel count is known; a
    // failure to open or write the file sets `error`. Both must outlive the
    // render.
    static Stream fileStream(AudioReader& reader, std::unique_ptr<AtomicAudioWriter>& writer,
                             const std::string& outputPath, int outputFormat, std::string& error,
                             FileThreading threading = FileThreading::background);

    // Processes the stream's input in blocks of `blockSize`, then up to
    // `maxTailFrames` frames of silence: all of them when `fixedTail`, else
    // until the output has stayed 90 dB below its peak for 100 ms.
    bool render(const Stream& stream, int blockSize, uint64_t maxTailFrames, bool fixedTail,
                const Progress& progress, std::string& error);
    // The same over audio in memory.
    std::optional<AudioData> render(const AudioData& input, int blockSize, uint64_t maxTailFrames,
                                    bool fixedTail, const Progress& progress, std::string& error);

private:
    PluginRenderer() = default;
    struct Change {
        Steinberg::Vst::ParamID id = 0;
        double normalized = 0.0;
    };
    struct ScheduledChange {
        uint64_t frame = 0;
        Change change;
    };

    const Parameter* findByTitle(const std::string& title, std::vector<Parameter>& all) const;
    // The normalised change a title and value text stand for; none with `error` set.
    std::optional<Change> changeFor(const std::string& title, const std::string& valueText,
                                    std::string& error) const;
    bool applyNormalized(Steinberg::Vst::ParamID id, double normalized);
    bool prepareProcessing(double sampleRate, int channels, int blockSize, std::string& error);

    std::unique_ptr<TarrowHost::PluginModule> module;
    std::unique_ptr<TarrowHost::PluginInstance> instance;
    TarrowHost::RecordingComponentHandler handler;
    Steinberg::TUID classId{};
    // Changes made before rendering, sent to the processor with the first block
    // as a DAW sends automation.
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> pendingChanges;
    // Changes for the middle of the next render, in the order they were scheduled.
    std::vector<ScheduledChange> scheduledChanges;
};
