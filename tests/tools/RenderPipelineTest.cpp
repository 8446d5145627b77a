// Files rendered through the real bundle with the reader and writer threads
// and with every file call on the rendering thread: the same bytes. A file
// error in the middle of a render ends it with that file's error and leaves
// no output.

#include "AudioFile.h"
#include "FileFaults.h"
#include "PluginRenderer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder under the system temp directory and removes it with everything in
// it when the test ends; entryCount lets a test check that a failed render left no extra file
// behind.
struct Folder {
    fs::path path;
    Folder()
    {
        // The process id and the running test's name keep parallel test processes and the tests of
        // this file apart; current_test_info is only available inside a running test, so a Folder
        // must be made in a test body. Anything already at the path is removed first, so
        // entryCount starts from zero.
        path = fs::temp_directory_path() /
               ("tarrow-render-pipeline-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    size_t entryCount() const
    {
        // Counts the folder's direct entries by walking a directory_iterator to the
        // default-constructed end iterator; subfolders are not entered.
        return static_cast<size_t>(std::distance(fs::directory_iterator(path), {}));
    }
};

// Tones with a loud click every second and silence at the end, so the
// reverb's tail and the automatic tail detection both have work to do.
std::string writeInput(const std::string& path, int rate, size_t channels, size_t frames,
                       int format)
{
    AudioData audio;
    audio.sampleRate = rate;
    audio.channels.assign(channels, std::vector<float>(frames, 0.0f));
    // The last eighth of the frames stays zero: 20 seconds at 48000 Hz is 960000 frames, of which
    // 840000 sound and 120000 are silent.
    const size_t sounding = frames - frames / 8;
    for (size_t c = 0; c < channels; ++c) {
        for (size_t n = 0; n < sounding; ++n) {
            // Each channel's frequency grows with its index, so the channels carry different
            // signals.
            const double tone = 0.2 * std::sin(0.011 * static_cast<double>(n * (c + 2)));
            // A click takes the first three frames of every second, where n modulo the rate is 0,
            // 1 or 2.
            const bool click = n % static_cast<size_t>(rate) < 3;
            audio.channels[c][n] = static_cast<float>(click ? 0.9 : tone);
        }
    }
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT can only return from a void function; a failed write
    // is still reported and the path is still returned.
    EXPECT_TRUE(writeAudioFileAtomically(path, audio, format, error)) << error;
    return path;
}

// Passed straight to PluginRenderer::render; the defaults are what the error test gets from {}.
struct Render {
    int blockSize = 512;
    bool fixedTail = false;
    uint64_t tailFrames = 48000;
};

// What tarrow-render does with a file, in the same order of checks.
bool renderFile(const std::string& input, const std::string& output, int format,
                const Render& settings, FileThreading threading, std::string& error)
{
    // The plugin is opened and set up before the input is opened, so a missing bundle or a
    // rejected parameter fails before any file is touched.
    auto renderer = PluginRenderer::open(TARROW_BUNDLE_PATH, error);
    if (!renderer || !renderer->setParameter("OffOn", "SWITCH ON", error) ||
        !renderer->setParameter("RevTime", "1.5", error))
        return false;
    auto reader = AudioReader::open(input, error, threading);
    if (!reader) return false;
    std::unique_ptr<AtomicAudioWriter> writer;
    std::string streamError;
    // The stream gets its own error string, kept apart from the render's; writer is passed by
    // reference and is used below only once both errors are clear.
    const auto stream =
        PluginRenderer::fileStream(*reader, writer, output, format, streamError, threading);
    std::string renderError;
    const bool rendered = renderer->render(stream, settings.blockSize, settings.tailFrames,
                                           settings.fixedTail, {}, renderError);
    // The stream's error wins over the render's, so a file that fails mid-render is reported as
    // that file's error and not as whatever the render then said.
    if (!streamError.empty()) {
        error = streamError;
        return false;
    }
    if (!rendered) {
        error = renderError;
        return false;
    }
    // Checked even after a successful render, since a read that failed part way can look like the
    // end of the input.
    if (reader->failed(error)) return false;
    // Commit is the last step and every earlier return skips it, so on any failure the output path
    // keeps what was there before.
    return writer->commit(error);
}

}  // namespace

TEST(RenderPipeline, ThreadedFileRenderingWritesTheSameBytes)
{
    Folder folder;
    struct Case {
        const char* name;
        int rate;
        size_t channels;
        int format;
        Render settings;
    };
    // The cases vary rate, channel count, container, sample format and settings: an odd block size
    // of 333 with a fixed tail of 20000 frames, and tail detection at blocks of 512 and 4096.
    const Case cases[] = {
        {"float.wav", 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {512, false, 96000}},
        {"pcm24.wav", 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24, {333, true, 20000}},
        {"pcm16.flac", 96000, 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {4096, false, 96000}},
    };
    for (const Case& c : cases) {
        const std::string input =
            writeInput(folder.file(std::string("in-") + c.name), c.rate, c.channels,
                       static_cast<size_t>(c.rate) * 20, c.format);
        const std::string direct = folder.file(std::string("direct-") + c.name);
        const std::string threaded = folder.file(std::string("threaded-") + c.name);
        std::string error;
        // The render with every file call on the calling thread is the reference the background
        // render must reproduce.
        ASSERT_TRUE(renderFile(input, direct, c.format, c.settings, FileThreading::caller, error))
            << error;
        ASSERT_TRUE(
            renderFile(input, threaded, c.format, c.settings, FileThreading::background, error))
            << error;
        EXPECT_EQ(bytesWithoutPeakTime(threaded), bytesWithoutPeakTime(direct)) << c.name;
    }
}

// The settings travel with the first block and nothing is rendered ahead of
// the file, so the samples cannot depend on --block: wide mode's rebuild
// included, whose first echoes once did.
TEST(RenderPipeline, EveryBlockSizeRendersTheSameSamples)
{
    constexpr int kRate = 48000;
    AudioData input;
    input.sampleRate = kRate;
    // Half a second of stereo: a sine on the left and, on the right, a 0.9 impulse every 4000
    // frames, six in all from frame 0 to frame 20000.
    input.channels.assign(2, std::vector<float>(kRate / 2, 0.0f));
    for (size_t n = 0; n < input.frameCount(); ++n) {
        input.channels[0][n] = static_cast<float>(0.3 * std::sin(0.013 * static_cast<double>(n)));
        input.channels[1][n] = n % 4000 == 0 ? 0.9f : 0.0f;
    }
    std::optional<AudioData> first;
    for (const int blockSize : {1, 64, 477, 478, 4096}) {
        SCOPED_TRACE(blockSize);
        std::string error;
        // A new renderer with freshly set parameters for each block size, so nothing carries over
        // from the previous render.
        auto renderer = PluginRenderer::open(TARROW_BUNDLE_PATH, error);
        ASSERT_NE(renderer, nullptr) << error;
        for (const auto& [title, value] : {std::pair{"OffOn", "SWITCH ON"},
                                           {"WideModeOFFON", "SWITCH ON"},
                                           {"RevTime", "1.6"},
                                           {"InputChannel", "Swap"}})
            ASSERT_TRUE(renderer->setParameter(title, value, error)) << error;
        // A fixed tail of kRate frames makes the output length independent of the signal, so frame
        // counts can be compared.
        const auto output = renderer->render(input, blockSize, kRate, true, {}, error);
        ASSERT_TRUE(output) << error;
        // The first block size, 1, gives the reference every other size is compared with.
        if (!first) {
            first = output;
            continue;
        }
        // Checked first because std::mismatch reads the output channel for as many frames as the
        // reference holds.
        ASSERT_EQ(output->frameCount(), first->frameCount());
        for (size_t c = 0; c < output->channels.size(); ++c) {
            const auto& expected = first->channels[c];
            const auto mismatch =
                std::mismatch(expected.begin(), expected.end(), output->channels[c].begin());
            // Samples must match exactly, with no tolerance; the message gives the first differing
            // frame.
            EXPECT_EQ(mismatch.first, expected.end())
                << "channel " << c << " differs from frame " << (mismatch.first - expected.begin());
        }
    }
}

TEST(RenderPipeline, AFileErrorMidRenderEndsItWithThatErrorAndNoOutput)
{
    Folder folder;
    const int wav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const int flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    const std::string input = writeInput(folder.file("in.wav"), 48000, 2, 48000 * 10, wav);
    // Ten seconds of stereo each: float WAV as the good input, 16-bit FLAC to be damaged.
    const std::string damaged = writeInput(folder.file("damaged.flac"), 48000, 2, 48000 * 10, flac);
    // Damaged in the middle of the file, so reading fails part way through the render rather than
    // at open.
    damage(damaged, static_cast<long>(fs::file_size(damaged) / 2), 5000);
    const std::string output = folder.file("out.wav");
    std::string error;
    // An earlier output of a single frame, whose bytes must survive every failed render below.
    ASSERT_TRUE(writeAudioFileAtomically(output, AudioData{48000, {{0.5f}}, 0},
                                         SF_FORMAT_WAV | SF_FORMAT_PCM_16, error));
    const std::vector<char> before = fileBytes(output);
    for (FileThreading threading : {FileThreading::caller, FileThreading::background}) {
        {
            // Scoped, so the limit is lifted before the next render; 10 s × 48000 frames × 2
            // channels × 4 bytes is 3840000 bytes, well over 1 << 20 = 1048576.
            const FileSizeLimit limit(1 << 20);  // the output needs about 4 MB
            EXPECT_FALSE(renderFile(input, output, wav, {}, threading, error));
        }
        EXPECT_NE(error.find("cannot write " + output + ": "), std::string::npos) << error;
        EXPECT_NE(error.find("too large"), std::string::npos) << error;

        // No size limit here: only the damaged input can make this render fail.
        EXPECT_FALSE(renderFile(damaged, output, wav, {}, threading, error));
        EXPECT_NE(error.find("cannot read " + damaged + ": "), std::string::npos) << error;

        EXPECT_EQ(fileBytes(output), before);
        // The three are in.wav, damaged.flac and out.wav.
        EXPECT_EQ(folder.entryCount(), 3u) << "no partial file";
    }
}
