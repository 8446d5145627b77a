// tarrow-render: prints audio files through a VST 3 plug-in without a DAW.
// Run with --help for the options. Exit codes: 0 done, 1 failed, 2 usage error.

#include "AudioFile.h"
#include "DecayAnalysis.h"
#include "DecayPlot.h"
#include "DemoPhrase.h"
#include "Interruption.h"
#include "NumberText.h"
#include "PluginRenderer.h"
#include "ProgressBar.h"
#include "RenderOptions.h"
#include "WaveformPlot.h"

#include <sndfile.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Without --tail, rendering stops once the output has died away, or after this.
constexpr double kMaxAutomaticTailSeconds = 60.0;
constexpr int kDemoSampleRate = 44100;

int fail(int code, const std::string& message)
{
    std::fprintf(stderr, "tarrow-render: %s\n", message.c_str());
    return code;
}

// Where installed bundles live, looked at in this order when --plugin names
// none: the user's own install, then the Debian package's system-wide one.
// Never the build tree: the installed program must not depend on where it
// was built, and the build tree's own runs name their bundle.
std::optional<std::string> installedBundle(std::string& error)
{
    const char* home = std::getenv("HOME");
    const std::string user = std::string(home ? home : "") + "/.vst3/Tarrow.vst3";
    const std::string system = "/usr/lib/vst3/Tarrow.vst3";
    std::error_code ignored;
    for (const std::string& candidate : {user, system})
        if (fs::exists(candidate, ignored)) return candidate;
    error = "no plug-in installed in " + user + " or " + system + "; name one with --plugin PATH";
    return std::nullopt;
}

void listParameters(const PluginRenderer& renderer)
{
    std::printf("%-16s %-28s %-12s %s\n", "parameter", "range", "default", "current");
    for (const PluginRenderer::Parameter& p : renderer.parameters()) {
        std::string range;
        std::string defaultText;
        if (!p.entries.empty()) {
            for (const std::string& entry : p.entries) range += (range.empty() ? "" : "|") + entry;
            const auto index = static_cast<size_t>(p.defaultValue + 0.5);
            defaultText = index < p.entries.size() ? p.entries[index] : "";
        } else {
            range = NumberText::general(p.minimum) + " to " + NumberText::general(p.maximum);
            defaultText = NumberText::general(p.defaultValue);
        }
        std::printf("%-16s %-28s %-12s %s\n", p.title.c_str(), range.c_str(), defaultText.c_str(),
                    p.currentText.c_str());
    }
}

// The planned tail: fixed when the user asked for one, else a generous cap
// that the renderer cuts short once the output has died away.
uint64_t tailFrames(const RenderOptions& options, int sampleRate, bool& fixed)
{
    fixed = options.tailSeconds.has_value();
    const double seconds = fixed ? *options.tailSeconds : kMaxAutomaticTailSeconds;
    return static_cast<uint64_t>(seconds * sampleRate);
}

int renderFile(PluginRenderer& renderer, const RenderOptions& options)
{
    int container = 0;
    if (!options.formatName.empty()) {
        const auto named = formatFromName(options.formatName);
        if (!named)
            return fail(kExitUsage,
                        "unknown --format '" + options.formatName + "' (wav, flac, aiff or ogg)");
        container = *named;
    }
    std::string error;
    auto reader = AudioReader::open(options.inputPath, error);
    if (!reader) return fail(kExitFailed, error);
    if (reader->channelCount() > 2)
        return fail(kExitFailed, options.inputPath + " has " +
                                     std::to_string(reader->channelCount()) +
                                     " channels; only mono and stereo files can be rendered");
    if (container == 0) container = reader->format() & SF_FORMAT_TYPEMASK;

    // Streamed: the file is never held whole, whatever its length.
    std::unique_ptr<AtomicAudioWriter> writer;
    const PluginRenderer::Stream stream = PluginRenderer::fileStream(
        *reader, writer, options.outputPath, outputFormat(container, reader->format()), error);

    bool fixedTail = false;
    const uint64_t tail = tailFrames(options, reader->sampleRate(), fixedTail);
    ProgressBar progress(!options.quiet);
    std::string renderError;
    const bool rendered = renderer.render(
        stream, options.blockSize, tail, fixedTail,
        [&](uint64_t done, uint64_t total) { progress.update(done, total); }, renderError);
    progress.finish();
    if (!error.empty()) return fail(kExitFailed, error);  // the output could not be written
    if (!rendered) return fail(kExitFailed, renderError);
    if (reader->failed(error)) return fail(kExitFailed, error);
    if (!writer->commit(error)) return fail(kExitFailed, error);
    return 0;
}

// An impulse response of the reverb alone for one Rev Time.
bool measureDecay(PluginRenderer& renderer, double revTime, DecaySeries& series, std::string& error)
{
    const std::string value = NumberText::fixed(revTime, 2);
    if (!renderer.setParameter("RevTime", value, error) ||
        !renderer.setParameter("WetLevel", "1", error) ||
        !renderer.setParameter("Gain", "1", error) || !renderer.setParameter("Volume", "1", error))
        return false;
    AudioData impulse;
    impulse.sampleRate = kDemoSampleRate;
    impulse.channels.assign(1, std::vector<float>(1, 1.0f));
    const auto response = renderer.render(impulse, 512, static_cast<uint64_t>(12 * kDemoSampleRate),
                                          false, {}, error);
    if (!response) return false;
    auto wet = response->channels;
    wet[0][0] = 0.0f;  // the dry impulse itself
    series.label = std::string("Rev Time ") + value + " s";
    series.curve = energyDecayCurve(wet, kDemoSampleRate);
    series.rt60Seconds = estimateRt60(series.curve);
    return true;
}

// The phrase with the foot switch turned off halfway, as a player stamps on
// it while playing, with the wet demo's settings still in force: the switch
// reaches the plug-in as automation in the middle of the render. Once with
// Trails off (the tail stops with the switch) and once with Trails on (it
// rings out over the dry signal), both as long as the ringing one, then the
// two one above the other. Leaves the pedal switched on with Trails off, as
// the rest of the demo expects.
bool renderTrailsDemo(PluginRenderer& renderer, const AudioData& dry, int blockSize,
                      const fs::path& folder, std::string& error)
{
    const uint64_t switchFrame = dry.frameCount() / 2;
    auto take = [&](const char* trails, uint64_t tail, bool fixedTail) -> std::optional<AudioData> {
        if (!renderer.setParameter("OffOn", "SWITCH ON", error) ||
            !renderer.setParameter("Trails", trails, error) ||
            !renderer.scheduleParameter("OffOn", "SWITCH OFF", switchFrame, error))
            return std::nullopt;
        return renderer.render(dry, blockSize, tail, fixedTail, {}, error);
    };
    const auto on =
        take("SWITCH ON", static_cast<uint64_t>(kMaxAutomaticTailSeconds * kDemoSampleRate), false);
    if (!on) return false;
    const auto off = take("SWITCH OFF", on->frameCount() - dry.frameCount(), true);
    if (!off || !renderer.setParameter("OffOn", "SWITCH ON", error)) return false;

    const int wavFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    WaveformPicture picture;
    picture.title = "Tarrowind - the pedal switched off halfway";
    picture.subtitle =
        "The demo phrase through the reverb (Rev Time 1.6 s), with Trails off and on; level in dB";
    picture.panels = {{"Trails off", &*off}, {"Trails on", &*on}};
    picture.markSeconds = static_cast<double>(switchFrame) / kDemoSampleRate;
    picture.markLabel = "pedal switched off";
    return writeAudioFileAtomically((folder / "trails-off.wav").string(), *off, wavFormat, error) &&
           writeAudioFileAtomically((folder / "trails-on.wav").string(), *on, wavFormat, error) &&
           drawWaveformPlot((folder / "trails.png").string(), picture, error);
}

int renderDemo(PluginRenderer& renderer, const RenderOptions& options)
{
    std::error_code ignored;
    fs::create_directories(options.demoFolder, ignored);
    const fs::path folder = options.demoFolder;
    std::string error;

    AudioData dry;
    dry.sampleRate = kDemoSampleRate;
    const std::vector<float> phrase = pluckedPhrase(kDemoSampleRate);
    dry.channels = {phrase, phrase};
    const int wavFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    if (!writeAudioFileAtomically((folder / "dry.wav").string(), dry, wavFormat, error))
        return fail(kExitFailed, error);

    if (!renderer.setParameter("OffOn", "SWITCH ON", error) ||
        !renderer.setParameter("RevTime", "1.6", error) ||
        !renderer.setParameter("WetLevel", "0.45", error) ||
        !renderer.setParameter("Gain", "0.9", error))
        return fail(kExitFailed, error);
    ProgressBar progress(!options.quiet);
    const auto wet = renderer.render(
        dry, options.blockSize, static_cast<uint64_t>(kMaxAutomaticTailSeconds * kDemoSampleRate),
        false, [&](uint64_t done, uint64_t total) { progress.update(done, total); }, error);
    progress.finish();
    if (!wet) return fail(kExitFailed, error);
    if (!writeAudioFileAtomically((folder / "wet.wav").string(), *wet, wavFormat, error))
        return fail(kExitFailed, error);

    if (!renderTrailsDemo(renderer, dry, options.blockSize, folder, error))
        return fail(kExitFailed, error);

    std::vector<DecaySeries> series;
    for (double revTime : {0.25, 0.5, 1.0, 2.0}) {
        DecaySeries one;
        if (!measureDecay(renderer, revTime, one, error)) return fail(kExitFailed, error);
        series.push_back(std::move(one));
    }
    if (!drawDecayPlot((folder / "decay.png").string(), series, error))
        return fail(kExitFailed, error);

    const std::string where = fs::absolute(folder).string();
    std::printf(
        "Demo written to %s:\n"
        "  dry.wav        the dry phrase\n"
        "  wet.wav        through Tarrowind\n"
        "  trails-off.wav through Tarrowind, the pedal switched off halfway: the tail stops\n"
        "  trails-on.wav  the same with Trails on: the tail rings out\n"
        "  trails.png     the two, one above the other\n"
        "  decay.png      how the reverb dies away at four Rev Time settings\n",
        where.c_str());
    return 0;
}

int run(int argc, char** argv)
{
    std::string error;
    const auto options = parseRenderOptions(argc, argv, error);
    if (!options || !checkDistinctFiles(*options, error)) return fail(kExitUsage, error);
    if (options->help) {
        std::fputs(renderUsage(), stdout);
        return 0;
    }

    std::optional<std::string> bundle = options->pluginPath;
    if (options->pluginPath.empty()) bundle = installedBundle(error);
    if (!bundle) return fail(kExitFailed, error);
    auto renderer = PluginRenderer::open(*bundle, error);
    if (!renderer) return fail(kExitFailed, error);

    if (!options->loadStatePath.empty() && !renderer->loadPresetFile(options->loadStatePath, error))
        return fail(kExitFailed, error);
    if (!options->presetName.empty() && !renderer->selectProgram(options->presetName, error))
        return fail(kExitUsage, error);
    for (const auto& [name, value] : options->settings) {
        if (!renderer->setParameter(name, value, error)) return fail(kExitUsage, error);
    }
    if (options->bypass && !renderer->setBypass(error)) return fail(kExitUsage, error);
    if (!options->saveStatePath.empty() && !renderer->savePresetFile(options->saveStatePath, error))
        return fail(kExitFailed, error);

    if (options->listParameters) {
        listParameters(*renderer);
        return 0;
    }
    if (options->inputPath.empty()) {
        // Saving a state needs no render; without files or a state to save, show the demo.
        return options->saveStatePath.empty() ? renderDemo(*renderer, *options) : 0;
    }
    return renderFile(*renderer, *options);
}

}  // namespace

int main(int argc, char** argv)
{
    endCleanlyOnStopSignals();
    // A write beyond the file-size limit then fails (EFBIG) and ends the
    // render with one error line, instead of killing the program with the
    // partial file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Whatever a library throws (allocation, the file system) ends in one
    // line and exit code 1, never in an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        return fail(kExitFailed, failure.what());
    } catch (...) {
        return fail(kExitFailed, "failed with an unknown error");
    }
}
