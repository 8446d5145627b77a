/*
 * Checks the parts tarrow-render is built from: option parsing and the check that written files
 * differ from files it reads, the audio reader and atomic writer in caller and background
 * threading, the chunk queue between threads, the decay watch and decay analysis, and the
 * .vstpreset reader. The helpers in the first unnamed namespace make a temporary folder per test
 * and sine signals, and drive a writer or reader in calls of a fixed frame count, as a renderer
 * does. PresetBuilder and poke build a valid preset file with fields at known offsets, so each
 * damage case changes one field. File tests set caller and background threading against each other
 * and check that failures keep earlier files and leave no partial ones.
 */
#include "AudioFile.h"
#include "ChunkQueue.h"
#include "DecayAnalysis.h"
#include "DecayWatch.h"
#include "FileFaults.h"
#include "PresetFileReader.h"
#include "RenderOptions.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<RenderOptions> parse(std::vector<const char*> arguments, std::string& error)
{
    // Prepends the program name as argv[0], so callers list only the arguments; the vector is a
    // copy, so the caller's list is untouched.
    arguments.insert(arguments.begin(), "tarrow-render");
    return parseRenderOptions(static_cast<int>(arguments.size()), arguments.data(), error);
}

// A fresh empty folder per test, removed afterwards.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        // Named by process id and test name and cleared first, so entries() sees only what the
        // test itself creates; must be built inside a running test, where current_test_info is
        // available.
        path = fs::temp_directory_path() /
               ("tarrow-render-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    // Returns bare file names in directory_iterator order, which is unspecified; callers compare
    // only a count or a single name.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path))
            names.push_back(entry.path().filename());
        return names;
    }
};

// Amplitude 0.5, zero at frame 0, with channel c at c + 1 times the frequency of channel 0, so
// channels differ.
AudioData sine(int rate, size_t channels, size_t frames)
{
    AudioData audio;
    audio.sampleRate = rate;
    audio.channels.assign(channels, std::vector<float>(frames));
    for (size_t c = 0; c < channels; ++c)
        for (size_t n = 0; n < frames; ++n)
            audio.channels[c][n] =
                static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(n * (c + 1))));
    return audio;
}

// Writes `audio` in calls of `callFrames` frames, as a renderer hands over blocks.
bool writeInCalls(const std::string& path, const AudioData& audio, int format,
                  FileThreading threading, size_t callFrames, std::string& error)
{
    auto writer = AtomicAudioWriter::open(
        path, audio.sampleRate, static_cast<int>(audio.channels.size()), format, error, threading);
    if (!writer) return false;
    std::vector<const float*> pointers(audio.channels.size());
    // The final call takes only the frames left, so no pointer runs past the end of a channel.
    for (size_t done = 0; done < audio.frameCount(); done += callFrames) {
        // Planar data: each channel pointer moves to frame `done` of its own vector.
        for (size_t c = 0; c < pointers.size(); ++c) pointers[c] = audio.channels[c].data() + done;
        if (!writer->write(pointers.data(), std::min(callFrames, audio.frameCount() - done))) {
            // After a refused write, failed puts the reason in `error`; returning skips commit and
            // the writer is destroyed uncommitted.
            writer->failed(error);
            return false;
        }
    }
    return writer->commit(error);
}

// Reads a whole file in calls of `callFrames` frames; also says whether the
// reader reported an error at the end.
AudioData readInCalls(const std::string& path, FileThreading threading, size_t callFrames,
                      bool& failed, std::string& error)
{
    AudioData audio;
    auto reader = AudioReader::open(path, error, threading);
    // A reader that cannot open leaves the audio empty and `failed` as the caller set it, with the
    // reason in `error`.
    if (!reader) return audio;
    // One planar buffer: channel c occupies callFrames floats starting at c × callFrames.
    std::vector<float> block(callFrames * static_cast<size_t>(reader->channelCount()));
    std::vector<float*> pointers;
    for (size_t c = 0; c < static_cast<size_t>(reader->channelCount()); ++c)
        pointers.push_back(block.data() + c * callFrames);
    audio.channels.resize(pointers.size());
    // A read of zero frames ends the loop, whether at the end or after an error; failed() then
    // tells the two apart.
    while (const size_t got = reader->read(pointers.data(), callFrames)) {
        for (size_t c = 0; c < pointers.size(); ++c)
            audio.channels[c].insert(audio.channels[c].end(), pointers[c], pointers[c] + got);
    }
    // Only channels are filled; sampleRate is never set here.
    failed = reader->failed(error);
    return audio;
}

// Both threading modes, for tests that must behave the same in each.
constexpr FileThreading kBothThreadings[] = {FileThreading::caller, FileThreading::background};

}  // namespace

TEST(RenderOptions, ParsesEveryOption)
{
    std::string error;
    const auto options = parse({"--plugin",    "/x/Tarrow.vst3", "--set",       "OffOn=SWITCH ON",
                                "--set",       "RevTime=1.5",    "--preset",    "Factory Preset",
                                "--bypass",    "--tail",         "2.5",         "--block",
                                "100",         "--format",       "flac",        "--load-state",
                                "a.vstpreset", "--save-state",   "b.vstpreset", "--quiet",
                                "in.wav",      "out.flac"},
                               error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->pluginPath, "/x/Tarrow.vst3");
    // --set may repeat; the pairs keep the order given, each split into name and value.
    ASSERT_EQ(options->settings.size(), 2u);
    EXPECT_EQ(options->settings[0].first, "OffOn");
    EXPECT_EQ(options->settings[0].second, "SWITCH ON");
    EXPECT_EQ(options->settings[1].second, "1.5");
    EXPECT_EQ(options->presetName, "Factory Preset");
    EXPECT_TRUE(options->bypass);
    EXPECT_DOUBLE_EQ(*options->tailSeconds, 2.5);
    EXPECT_EQ(options->blockSize, 100);
    EXPECT_EQ(options->formatName, "flac");
    EXPECT_EQ(options->loadStatePath, "a.vstpreset");
    EXPECT_EQ(options->saveStatePath, "b.vstpreset");
    EXPECT_TRUE(options->quiet);
    EXPECT_EQ(options->inputPath, "in.wav");
    EXPECT_EQ(options->outputPath, "out.flac");

    // With no arguments at all parsing still succeeds: no input path, a block size of 512 and no
    // tail length.
    const auto demo = parse({}, error);
    ASSERT_TRUE(demo);
    EXPECT_TRUE(demo->inputPath.empty());
    EXPECT_EQ(demo->blockSize, 512);
    EXPECT_FALSE(demo->tailSeconds);
}

TEST(RenderOptions, UsageErrorsNameTheProblem)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* expected;
    };
    // Malformed or out-of-range values, a missing value, an unknown option, too few or too many
    // paths, and empty paths.
    const Case cases[] = {
        {{"--block", "0", "a", "b"}, "--block"},
        {{"--block", "12x", "a", "b"}, "--block"},
        {{"--block", "9000", "a", "b"}, "--block"},
        {{"--tail", "-1", "a", "b"}, "--tail"},
        {{"--tail", "nan", "a", "b"}, "--tail"},
        {{"--set", "RevTime", "a", "b"}, "NAME=VALUE"},
        {{"--set", "=3", "a", "b"}, "NAME=VALUE"},
        {{"--plugin"}, "needs a value"},
        {{"--frobnicate"}, "unknown option"},
        {{"only-input.wav"}, "output"},
        {{"a", "b", "c"}, "too many"},
        // An empty path names no file: never skipped, never a default.
        {{"--load-state", ""}, "--load-state needs a path"},
        {{"--save-state", "", "a", "b"}, "--save-state needs a path"},
        {{"--plugin", ""}, "--plugin needs a path"},
        {{"--demo-dir", ""}, "--demo-dir needs a path"},
        {{"", "out.wav"}, "empty text"},
        {{"in.wav", ""}, "empty text"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Each case must fail, name its problem, and keep the message on a single line.
        EXPECT_FALSE(parse(c.arguments, error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(AudioFile, RoundTripsEachFormat)
{
    TempFolder folder;
    struct Case {
        const char* name;
        int rate;
        size_t channels;
        double tolerance;
    };
    const Case cases[] = {{"wav", 44100, 1, 1e-6},
                          {"flac", 96000, 2, 1e-6},
                          {"aiff", 48000, 2, 1e-6},
                          {"ogg", 44100, 2, 0.05}};
    for (const Case& c : cases) {
        // 10007 frames; the values are sampled at every 101st frame of the last channel below.
        const AudioData audio = sine(c.rate, c.channels, 10007);
        const std::string path = (folder.path / (std::string("x.") + c.name)).string();
        const auto container = formatFromName(c.name);
        ASSERT_TRUE(container) << c.name;
        std::string error;
        ASSERT_TRUE(writeAudioFileAtomically(path, audio, outputFormat(*container, 0), error))
            << error;
        const auto read = readAudioFile(path, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->sampleRate, c.rate);
        ASSERT_EQ(read->channels.size(), c.channels);
        // The container comes back in the format's type bits, isolated with SF_FORMAT_TYPEMASK.
        EXPECT_EQ(read->format & SF_FORMAT_TYPEMASK, *container);
        if (*container != SF_FORMAT_OGG) {  // lossy: length and values are approximate
            ASSERT_EQ(read->frameCount(), 10007u);
            for (size_t n = 0; n < 10007; n += 101)
                EXPECT_NEAR(read->channels.back()[n], audio.channels.back()[n], c.tolerance);
        }
    }
    // Unknown names are refused, and "WAV" shows that names are matched regardless of case.
    EXPECT_FALSE(formatFromName("mp4"));
    EXPECT_TRUE(formatFromName("WAV"));
}

TEST(AudioFile, FailuresLeaveNothingBehind)
{
    TempFolder folder;
    std::string error;
    // A missing file fails with an error naming it.
    EXPECT_FALSE(readAudioFile((folder.path / "missing.wav").string(), error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);

    const std::string garbage = (folder.path / "garbage.wav").string();
    // Text under a .wav name must be refused, not read as audio.
    std::ofstream(garbage) << "not audio at all";
    EXPECT_FALSE(readAudioFile(garbage, error));

    // A folder that does not exist, and a format that cannot hold the audio.
    const AudioData audio = sine(44100, 2, 100);
    EXPECT_FALSE(writeAudioFileAtomically((folder.path / "no/such/out.wav").string(), audio,
                                          SF_FORMAT_WAV | SF_FORMAT_PCM_16, error));
    EXPECT_FALSE(writeAudioFileAtomically((folder.path / "out.flac").string(), sine(1000000, 2, 10),
                                          SF_FORMAT_FLAC | SF_FORMAT_PCM_16, error));

    // A failed write keeps the file that was there.
    const std::string existing = (folder.path / "keep.wav").string();
    ASSERT_TRUE(writeAudioFileAtomically(existing, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16, error));
    const auto sizeBefore = fs::file_size(existing);
    EXPECT_FALSE(writeAudioFileAtomically(existing, sine(1000000, 2, 10),
                                          SF_FORMAT_FLAC | SF_FORMAT_PCM_16, error));
    // Same size as before: the earlier file is still the one at the path.
    EXPECT_EQ(fs::file_size(existing), sizeBefore);

    const auto left = folder.entries();
    EXPECT_EQ(left.size(), 2u);  // garbage.wav and keep.wav: no partial files
}

// Longer than several chunks of the reader and writer and no whole number
// of them, handed over in calls that divide neither.
TEST(AudioFile, ThreadedReadingAndWritingGiveTheSameBytesAndSamples)
{
    TempFolder folder;
    struct Case {
        const char* name;
        int format;
        size_t channels;
    };
    const Case cases[] = {{"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2},
                          {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
                          {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2},
                          {"pcm24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2},
                          {"pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2}};
    // 5 × 16384 + 777 = 82697 frames, which 333-frame calls cover as 248 full calls of 82584
    // frames and one of 113.
    constexpr size_t kFrames = 16384 * 5 + 777;
    for (const Case& c : cases) {
        const AudioData audio = sine(48000, c.channels, kFrames);
        const std::string direct = (folder.path / (std::string("direct-") + c.name)).string();
        const std::string threaded = (folder.path / (std::string("threaded-") + c.name)).string();
        std::string error;
        ASSERT_TRUE(writeInCalls(direct, audio, c.format, FileThreading::caller, 333, error))
            << error;
        ASSERT_TRUE(writeInCalls(threaded, audio, c.format, FileThreading::background, 333, error))
            << error;
        // The background writer must produce the same file as the writer on the calling thread,
        // compared through bytesWithoutPeakTime.
        EXPECT_EQ(bytesWithoutPeakTime(threaded), bytesWithoutPeakTime(direct)) << c.name;

        // Starts true, so a reader that fails to open, which leaves the flag alone, still fails
        // the check.
        bool failed = true;
        const AudioData reference = readInCalls(direct, FileThreading::caller, 333, failed, error);
        EXPECT_FALSE(failed) << error;
        // The reference must hold every frame written, so the background read is compared with the
        // whole signal.
        ASSERT_EQ(reference.frameCount(), kFrames) << c.name;
        const AudioData ahead = readInCalls(direct, FileThreading::background, 333, failed, error);
        EXPECT_FALSE(failed) << error;
        // Every sample of every channel must be equal, with no tolerance.
        EXPECT_EQ(ahead.channels, reference.channels) << c.name;
    }
}

TEST(AudioFile, AWriteFailingMidFileSaysWhyAndKeepsTheFileThatWasThere)
{
    TempFolder folder;
    const std::string path = (folder.path / "out.wav").string();
    std::string error;
    ASSERT_TRUE(writeAudioFileAtomically(path, sine(44100, 2, 100),
                                         SF_FORMAT_WAV | SF_FORMAT_PCM_16, error));
    const std::vector<char> before = fileBytes(path);
    // Over the 1 << 20 limit set below, so the failure comes part way through the writes rather
    // than at open.
    const AudioData audio = sine(48000, 2, 48000 * 5);  // 1.9 MB as float
    for (FileThreading threading : kBothThreadings) {
        // Cleared so the checks below see only this round's message.
        error.clear();
        {
            // Scoped: the limit is lifted before the file is inspected and before the next round.
            const FileSizeLimit limit(1 << 20);
            EXPECT_FALSE(
                writeInCalls(path, audio, SF_FORMAT_WAV | SF_FORMAT_FLOAT, threading, 512, error));
        }
        EXPECT_NE(error.find("cannot write " + path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find("too large"), std::string::npos) << error;
        EXPECT_EQ(fileBytes(path), before);
        // Only the file written before remains, under its own name.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.wav"}) << "no partial file";
    }
}

// libsndfile reports a damaged FLAC frame on the read that meets it and
// forgets it on the next call; the reader must not mistake that for the end.
TEST(AudioFile, AReadFailingMidFileIsAnErrorNotAnEnd)
{
    TempFolder folder;
    const std::string path = (folder.path / "damaged.flac").string();
    // Ten seconds of stereo, damaged in the middle of the file below.
    constexpr size_t kFrames = 48000 * 10;
    std::string error;
    ASSERT_TRUE(writeAudioFileAtomically(path, sine(48000, 2, kFrames),
                                         SF_FORMAT_FLAC | SF_FORMAT_PCM_16, error));
    damage(path, static_cast<long>(fs::file_size(path) / 2), 5000);
    for (FileThreading threading : kBothThreadings) {
        // Starts false, so only the reader's own report can turn it true.
        bool failed = false;
        error.clear();
        const AudioData audio = readInCalls(path, threading, 512, failed, error);
        EXPECT_TRUE(failed);
        // Fewer frames than written: reading stopped at the damage.
        EXPECT_LT(audio.frameCount(), kFrames);
        EXPECT_NE(error.find("cannot read " + path + ": "), std::string::npos) << error;
        // The whole-file read must fail too, in the same threading mode.
        EXPECT_FALSE(readAudioFile(path, error, threading));
    }
}

// Abandoned while their threads wait on a full ring of chunks.
TEST(AudioFile, AbandonedThreadedReadersAndWritersStopAndLeaveNothing)
{
    TempFolder folder;
    const std::string input = (folder.path / "in.wav").string();
    const std::string output = (folder.path / "out.wav").string();
    // 131072 frames of input, far more than the 512 read below.
    const AudioData audio = sine(48000, 2, 16384 * 8);
    std::string error;
    ASSERT_TRUE(writeAudioFileAtomically(input, audio, SF_FORMAT_WAV | SF_FORMAT_FLOAT, error));
    ASSERT_TRUE(writeAudioFileAtomically(output, sine(48000, 2, 10),
                                         SF_FORMAT_WAV | SF_FORMAT_FLOAT, error));
    const std::vector<char> before = fileBytes(output);
    {
        // Opened in background mode, read once, then destroyed at the end of the block without
        // reading further.
        auto reader = AudioReader::open(input, error, FileThreading::background);
        std::vector<float> left(512), right(512);
        float* channels[] = {left.data(), right.data()};
        EXPECT_EQ(reader->read(channels, 512), 512u);
    }
    {
        // No threading mode is passed, so open's default applies; the writer gets the whole signal
        // in one call and is destroyed without commit.
        auto writer =
            AtomicAudioWriter::open(output, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, error);
        const float* channels[] = {audio.channels[0].data(), audio.channels[1].data()};
        EXPECT_TRUE(writer->write(channels, audio.frameCount()));
    }
    // Without commit the earlier 10-frame output is untouched, and only in.wav and out.wav remain.
    EXPECT_EQ(fileBytes(output), before);
    EXPECT_EQ(folder.entries().size(), 2u) << "no partial file";
}

TEST(ChunkQueue, PassesChunksInOrderAndCancelWakesAWaitingSide)
{
    // Producer: acquireFree, fill, publish, then finish when done; consumer: acquireFilled until
    // it returns null, with release after each chunk.
    ChunkQueue queue(2, 1);
    std::thread producer([&queue] {
        for (int n = 0; n < 1000; ++n) {
            ChunkQueue::Chunk* chunk = queue.acquireFree();
            chunk->samples[0] = static_cast<float>(n);
            chunk->frames = 1;
            queue.publish();
        }
        queue.finish();
    });
    std::vector<float> received;
    // Null here means the producer finished and every published chunk was taken; 1000 values in
    // order show none were lost or reordered.
    while (ChunkQueue::Chunk* chunk = queue.acquireFilled()) {
        received.push_back(chunk->samples[0]);
        queue.release();
    }
    producer.join();
    ASSERT_EQ(received.size(), 1000u);
    for (size_t n = 0; n < received.size(); ++n) EXPECT_EQ(received[n], static_cast<float>(n));

    // This queue's one chunk is published and never taken, so the other thread's acquireFree finds
    // no free chunk.
    ChunkQueue full(1, 1);
    full.acquireFree();
    full.publish();
    std::thread waiting([&full] { EXPECT_EQ(full.acquireFree(), nullptr); });
    // cancel must make that acquireFree return null, whether it is already waiting or has not yet
    // been called.
    full.cancel();
    waiting.join();
    // After cancel, even the published chunk is no longer handed out.
    EXPECT_EQ(full.acquireFilled(), nullptr);
}

// Block by block, the watch must count exactly what comparing each frame
// with the running peak counts, whatever the block boundaries.
TEST(DecayWatch, CountsQuietFramesAsAFrameByFrameComparisonDoes)
{
    constexpr float kFloor = 3.1622776e-05f;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr size_t kFrames = 20000;
    struct Signal {
        const char* name;
        std::function<float(size_t n, size_t channel)> sample;
    };
    // All zero, a smooth decay, an impulse in one channel only, a peak that comes late, subnormal
    // values, NaN and an infinity.
    const Signal signals[] = {
        {"silence", [](size_t, size_t) { return 0.0f; }},
        {"decaying tone",
         [](size_t n, size_t c) {
             return static_cast<float>(std::exp(-0.001 * static_cast<double>(n)) *
                                       std::sin(0.05 * static_cast<double>(n * (c + 1))));
         }},
        {"impulse in one channel",
         [](size_t n, size_t c) { return n == 300 && c == 1 ? -0.7f : 0.0f; }},
        {"peak rising late, then quiet",
         [](size_t n, size_t) {
             // Up to frame 9000 the level is at most 16 × 1e-6 = 1.6e-5; then comes a 0.9 peak,
             // and 2e-5 from there on.
             return n < 9000 ? 1e-6f * static_cast<float>(n % 17) : (n == 9000 ? 0.9f : 2e-5f);
         }},
        {"denormals only", [](size_t n, size_t) { return n % 3 == 0 ? 1e-40f : -2e-42f; }},
        {"NaN amid a tail",
         [](size_t n, size_t c) {
             if (n % 1000 == 5 && c == 0) return std::numeric_limits<float>::quiet_NaN();
             return n < 100 ? 0.5f : 1e-7f;
         }},
        {"an infinite sample", [](size_t n, size_t) { return n == 4100 ? -kInfinity : 0.25f; }},
    };
    for (const Signal& signal : signals) {
        std::vector<std::vector<float>> audio(2, std::vector<float>(kFrames));
        for (size_t c = 0; c < 2; ++c)
            for (size_t n = 0; n < kFrames; ++n) audio[c][n] = signal.sample(n, c);
        // Block sizes from one frame up; 20000 frames end with a last block of 1 frame at size 7
        // (2857 × 7 = 19999) and of 3616 frames at size 4096.
        for (size_t block : {1u, 7u, 512u, 4096u}) {
            DecayWatch watch(kFloor);
            float peak = 0.0f;
            uint64_t quiet = 0;
            for (size_t start = 0; start < kFrames; start += block) {
                const size_t frames = std::min(block, kFrames - start);
                for (size_t n = start; n < start + frames; ++n) {
                    // The level is the larger absolute value of the two channels; with 0.0f first
                    // in the list a NaN is never chosen, since every comparison with NaN is false,
                    // while -infinity becomes +infinity.
                    const float level =
                        std::max({0.0f, std::fabs(audio[0][n]), std::fabs(audio[1][n])});
                    // The peak is raised before the comparison, so a frame that sets a new finite
                    // positive peak exceeds peak × kFloor and restarts the count.
                    peak = std::max(peak, level);
                    // A frame counts as quiet unless it exceeds peak × kFloor. For silence the
                    // peak stays 0 and 0 > 0 fails, so all 20000 frames count; from the infinite
                    // sample at 4100 on, the peak is infinite and every frame counts as quiet.
                    quiet = level > peak * kFloor ? 0 : quiet + 1;
                }
                // The watch sees the same frames one block at a time; its count and peak must
                // equal the reference exactly after every block.
                watch.observe({audio[0].data() + start, audio[1].data() + start}, frames);
                ASSERT_EQ(watch.quietFrames(), quiet)
                    << signal.name << ", block " << block << " at " << start;
                ASSERT_EQ(watch.peak(), peak) << signal.name << ", block " << block;
            }
        }
    }
}

TEST(DecayAnalysis, MeasuresTheSlopeOfAnExponentialDecay)
{
    struct Case {
        double rt60;
    };
    for (const Case c : {Case{0.5}, Case{1.2}, Case{3.0}}) {
        const double rate = 8000.0;
        // 1.5 × rt60 seconds at 8000 Hz, e.g. 14400 samples for rt60 = 1.2.
        std::vector<float> response(static_cast<size_t>(rate * c.rt60 * 1.5));
        // Amplitude falls 60 dB in rt60 seconds: energy per sample e^(-2 k n).
        const double k = std::log(1000.0) / (c.rt60 * rate);
        for (size_t n = 0; n < response.size(); ++n)
            response[n] =
                static_cast<float>(std::exp(-k * static_cast<double>(n)) * (n % 2 ? 1.0 : -1.0));
        const DecayCurve curve = energyDecayCurve({response}, rate);
        // The curve starts at exactly 0 dB.
        EXPECT_DOUBLE_EQ(curve.decibels[0], 0.0);
        // Within 2 %: for rt60 = 1.2, between 1.176 and 1.224 seconds.
        EXPECT_NEAR(estimateRt60(curve), c.rt60, 0.02 * c.rt60);
    }
    // A response that never falls 35 dB has no estimate.
    const DecayCurve flat = energyDecayCurve({std::vector<float>(1000, 1.0f)}, 1000.0);
    EXPECT_NEAR(estimateRt60(flat), 0.0, 1e-9);
    // No channels at all also give 0.
    EXPECT_EQ(estimateRt60(energyDecayCurve({}, 1000.0)), 0.0);
}

TEST(RenderOptions, FilesWrittenMustNotBeFilesUsedOtherwise)
{
    TempFolder folder;
    const std::string song = (folder.path / "song.wav").string();
    const std::string preset = (folder.path / "a.vstpreset").string();
    std::ofstream(song) << "audio";
    std::ofstream(preset) << "preset";
    // song.wav gets two more names, a symbolic link and a hard link, so the check must compare the
    // files themselves and not the path strings.
    fs::create_symlink(song, folder.path / "link.wav");
    fs::create_hard_link(song, folder.path / "hard.wav");
    const std::string link = (folder.path / "link.wav").string();
    const std::string hard = (folder.path / "hard.wav").string();
    const std::string fresh = (folder.path / "out.wav").string();
    // Names out.wav by way of sub/..; sub is created so that the path exists on disk.
    const std::string freshToo = (folder.path / "sub/../out.wav").string();
    fs::create_directories(folder.path / "sub");

    struct Case {
        std::vector<const char*> arguments;
        const char* clash;  // none: allowed
    };
    const Case cases[] = {
        {{"--save-state", song.c_str(), song.c_str(), fresh.c_str()}, "the input and --save-state"},
        {{"--save-state", fresh.c_str(), song.c_str(), fresh.c_str()},
         "the output and --save-state"},
        {{song.c_str(), link.c_str()}, "the input and the output"},
        {{song.c_str(), hard.c_str()}, "the input and the output"},
        {{"--load-state", preset.c_str(), song.c_str(), preset.c_str()},
         "the output and --load-state"},
        {{"--save-state", fresh.c_str(), "--load-state", preset.c_str(), song.c_str(),
          freshToo.c_str()},
         "the output and --save-state"},  // neither exists yet: the normalised paths match
        {{"--load-state", preset.c_str(), "--save-state", preset.c_str()}, nullptr},  // an update
        {{"--load-state", song.c_str(), song.c_str(), fresh.c_str()}, nullptr},  // both only read
        {{"--save-state", preset.c_str(), song.c_str(), fresh.c_str()}, nullptr},
    };
    // Every case parses; only checkDistinctFiles decides, and a clash is reported by the two roles
    // that share a file.
    for (const Case& c : cases) {
        std::string error;
        const auto options = parse(c.arguments, error);
        ASSERT_TRUE(options) << error;
        const bool distinct = checkDistinctFiles(*options, error);
        if (c.clash == nullptr) {
            EXPECT_TRUE(distinct) << error;
        } else {
            EXPECT_FALSE(distinct) << c.clash;
            EXPECT_NE(error.find(c.clash), std::string::npos) << error;
        }
    }
}

namespace {

// A .vstpreset file as a DAW writes one: header, chunk data, chunk list.
struct PresetBuilder {
    // 32 characters of class id, written as text after the version.
    std::string classId = "0123456789ABCDEF0123456789ABCDEF";
    struct Chunk {
        std::string id;
        std::vector<uint8_t> data;
    };
    // One 82-byte component chunk, every byte 7; tests may append more chunks.
    std::vector<Chunk> chunks = {{"Comp", std::vector<uint8_t>(82, 7)}};

    // Appends the low `bytes` bytes of value, least significant first.
    static void put(std::vector<uint8_t>& out, uint64_t value, size_t bytes)
    {
        for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // "VST3", version 1 in 4 bytes and the 32-byte class id put the 8-byte list offset at byte 40
    // and chunk data at 48. The data is followed by "List", a 4-byte count and, per chunk, a
    // 4-byte id, 8-byte offset and 8-byte size; the default single chunk puts the list at 130 in a
    // 158-byte file.
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out = {'V', 'S', 'T', '3'};
        put(out, 1, 4);
        out.insert(out.end(), classId.begin(), classId.end());
        put(out, 0, 8);  // the list offset, filled in below
        std::vector<uint64_t> offsets;
        for (const Chunk& chunk : chunks) {
            offsets.push_back(out.size());
            out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        }
        const uint64_t listOffset = out.size();
        // The offset is known only once the data is placed, so the zero placeholder at bytes 40 to
        // 47 is overwritten in place.
        for (size_t i = 0; i < 8; ++i) out[40 + i] = static_cast<uint8_t>(listOffset >> (8 * i));
        out.insert(out.end(), {'L', 'i', 's', 't'});
        put(out, chunks.size(), 4);
        for (size_t i = 0; i < chunks.size(); ++i) {
            // Ids are copied as given; the offsets below count each as 4 bytes.
            out.insert(out.end(), chunks[i].id.begin(), chunks[i].id.end());
            put(out, offsets[i], 8);
            put(out, chunks[i].data.size(), 8);
        }
        return out;
    }
};

// Overwrites `bytes` at `at` with a little-endian number of `size` bytes.
void poke(std::vector<uint8_t>& bytes, size_t at, uint64_t value, size_t size)
{
    for (size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Offsets in a file built by PresetBuilder with its one 82-byte "Comp" chunk.
constexpr size_t kListOffsetField = 40;
// 130: the 48-byte header plus the 82-byte chunk.
constexpr size_t kListAt = 48 + 82;
// 134, right after "List".
constexpr size_t kCountField = kListAt + 4;
// 142: past "List", the count and the first entry's 4-byte id.
constexpr size_t kFirstEntryOffset = kListAt + 8 + 4;
// 150, the size that follows the 8-byte offset.
constexpr size_t kFirstEntrySize = kFirstEntryOffset + 8;

}  // namespace

TEST(PresetFileReader, TakesTheChunksOfAValidFile)
{
    PresetBuilder builder;
    // Chunks after Comp: Cont becomes the controller state; Info's contents are not checked.
    builder.chunks.push_back({"Info", {'<', 'x', '/', '>'}});
    builder.chunks.push_back({"Cont", {1, 2, 3}});
    const auto bytes = builder.bytes();
    std::string error;
    const auto contents = parsePresetFile(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(contents) << error;
    EXPECT_EQ(contents->classId, builder.classId);
    EXPECT_EQ(contents->componentState, builder.chunks[0].data);
    ASSERT_TRUE(contents->controllerState);
    EXPECT_EQ(*contents->controllerState, (std::vector<uint8_t>{1, 2, 3}));

    // Without a Cont chunk the controller state is simply absent, not an error.
    const auto plain = PresetBuilder().bytes();
    const auto withoutController = parsePresetFile(plain.data(), plain.size(), error);
    ASSERT_TRUE(withoutController) << error;
    EXPECT_FALSE(withoutController->controllerState);
}

TEST(PresetFileReader, RefusesDamagedFilesSayingWhatIsWrong)
{
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* what;
        Damage damage;
        const char* expected;
    };
    // Cut-off headers, list offsets outside the file or at the wrong place, counts and entry
    // fields that reach past the 158-byte file, and lists without a Comp chunk; a count of 2, for
    // instance, asks for a second 20-byte entry beyond the end.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "bad header"},
        {"shorter than the header", [](auto& b) { b.resize(47); }, "bad header"},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "bad header"},
        {"list offset 4294967295", [](auto& b) { poke(b, kListOffsetField, 0xFFFFFFFFu, 8); },
         "chunk list offset lies outside"},
        {"list offset negative", [](auto& b) { poke(b, kListOffsetField, ~uint64_t{0}, 8); },
         "chunk list offset lies outside"},
        {"list offset inside the header", [](auto& b) { poke(b, kListOffsetField, 8, 8); },
         "chunk list offset lies outside"},
        {"list header cut off", [](auto& b) { b.resize(kListAt + 6); },
         "chunk list offset lies outside"},
        {"list offset at chunk data", [](auto& b) { poke(b, kListOffsetField, 48, 8); },
         "no chunk list"},
        {"entry count past the end", [](auto& b) { poke(b, kCountField, 2, 4); },
         "runs past the end"},
        {"entry count negative", [](auto& b) { poke(b, kCountField, 0x80000000u, 4); },
         "runs past the end"},
        {"entry offset -48", [](auto& b) { poke(b, kFirstEntryOffset, uint64_t(-48), 8); },
         "chunk's offset or size lies outside"},
        {"entry offset past the end", [](auto& b) { poke(b, kFirstEntryOffset, b.size() + 1, 8); },
         "chunk's offset or size lies outside"},
        {"entry size past the end", [](auto& b) { poke(b, kFirstEntrySize, b.size(), 8); },
         "chunk's offset or size lies outside"},
        {"offset plus size wraps around",
         [](auto& b) {
             // Offset 48 plus a size of 2^64 - 41 is 2^64 + 7, which wraps to 7 in 64 bits, so the
             // sum alone looks in range.
             poke(b, kFirstEntryOffset, 48, 8);
             poke(b, kFirstEntrySize, ~uint64_t{0} - 40, 8);
         },
         "chunk's offset or size lies outside"},
        {"no component chunk", [](auto& b) { std::memcpy(&b[kFirstEntryOffset - 4], "Junk", 4); },
         "no component state"},
        {"no entries", [](auto& b) { poke(b, kCountField, 0, 4); }, "no component state"},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh valid file, so only its one change is tested.
        std::vector<uint8_t> bytes = PresetBuilder().bytes();
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(parsePresetFile(bytes.data(), bytes.size(), error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PresetFileReader, ReadsOnlySmallRegularFiles)
{
    TempFolder folder;
    const std::string valid = (folder.path / "valid.vstpreset").string();
    const auto bytes = PresetBuilder().bytes();
    std::ofstream(valid, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::string large = (folder.path / "large.vstpreset").string();
    std::ofstream(large).close();
    // One byte over kMaxPresetFileBytes; the size alone must refuse it, so its contents never
    // matter.
    fs::resize_file(large, kMaxPresetFileBytes + 1);
    const std::string fifo = (folder.path / "fifo").string();
    // A named pipe, readable and writable by its owner only.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    std::string error;
    const auto read = readPresetFileBytes(valid, error);
    ASSERT_TRUE(read) << error;
    // The valid file comes back byte for byte.
    EXPECT_EQ(*read, bytes);

    struct Case {
        std::string path;
        const char* expected;
    };
    const Case cases[] = {
        {folder.path.string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},  // would never end
        {fifo, "not a regular file"},         // would block
        {large, "too large"},
        {(folder.path / "missing.vstpreset").string(), "cannot read"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(readPresetFileBytes(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Every refusal names the path it refused.
        EXPECT_NE(error.find(c.path), std::string::npos) << "names the file: " << error;
    }
}
