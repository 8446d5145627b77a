#include "AudioFile.h"
#include "DecayAnalysis.h"
#include "RenderOptions.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<RenderOptions> parse(std::vector<const char*> arguments, std::string& error)
{
    arguments.insert(arguments.begin(), "tarrow-render");
    return parseRenderOptions(static_cast<int>(arguments.size()), arguments.data(), error);
}

// A fresh empty folder per test, removed afterwards.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        path = fs::temp_directory_path() /
               ("tarrow-render-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename());
        return names;
    }
};

AudioData sine(int rate, size_t channels, size_t frames)
{
    AudioData audio;
    audio.sampleRate = rate;
    audio.channels.assign(channels, std::vector<float>(frames));
    for (size_t c = 0; c < channels; ++c)
        for (size_t n = 0; n < frames; ++n)
            audio.channels[c][n] = static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(n * (c + 1))));
    return audio;
}

}  // namespace

TEST(RenderOptions, ParsesEveryOption)
{
    std::string error;
    const auto options = parse({"--plugin", "/x/Tarrow.vst3", "--set", "OffOn=SWITCH ON", "--set",
                                "RevTime=1.5", "--preset", "Factory Preset", "--bypass", "--tail",
                                "2.5", "--block", "100", "--format", "flac", "--load-state", "a.vstpreset",
                                "--save-state", "b.vstpreset", "--quiet", "in.wav", "out.flac"},
                               error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->pluginPath, "/x/Tarrow.vst3");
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
    };
    for (const Case& c : cases) {
        std::string error;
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
    const Case cases[] = {{"wav", 44100, 1, 1e-6}, {"flac", 96000, 2, 1e-6}, {"aiff", 48000, 2, 1e-6},
                          {"ogg", 44100, 2, 0.05}};
    for (const Case& c : cases) {
        const AudioData audio = sine(c.rate, c.channels, 10007);
        const std::string path = (folder.path / (std::string("x.") + c.name)).string();
        const auto container = formatFromName(c.name);
        ASSERT_TRUE(container) << c.name;
        std::string error;
        ASSERT_TRUE(writeAudioFileAtomically(path, audio, outputFormat(*container, 0), error)) << error;
        const auto read = readAudioFile(path, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->sampleRate, c.rate);
        ASSERT_EQ(read->channels.size(), c.channels);
        EXPECT_EQ(read->format & SF_FORMAT_TYPEMASK, *container);
        if (*container != SF_FORMAT_OGG) {  // lossy: length and values are approximate
            ASSERT_EQ(read->frameCount(), 10007u);
            for (size_t n = 0; n < 10007; n += 101)
                EXPECT_NEAR(read->channels.back()[n], audio.channels.back()[n], c.tolerance);
        }
    }
    EXPECT_FALSE(formatFromName("mp4"));
    EXPECT_TRUE(formatFromName("WAV"));
}

TEST(AudioFile, FailuresLeaveNothingBehind)
{
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(readAudioFile((folder.path / "missing.wav").string(), error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);

    const std::string garbage = (folder.path / "garbage.wav").string();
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
    EXPECT_FALSE(writeAudioFileAtomically(existing, sine(1000000, 2, 10), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, error));
    EXPECT_EQ(fs::file_size(existing), sizeBefore);

    const auto left = folder.entries();
    EXPECT_EQ(left.size(), 2u);  // garbage.wav and keep.wav: no partial files
}

TEST(DecayAnalysis, MeasuresTheSlopeOfAnExponentialDecay)
{
    struct Case {
        double rt60;
    };
    for (const Case c : {Case{0.5}, Case{1.2}, Case{3.0}}) {
        const double rate = 8000.0;
        std::vector<float> response(static_cast<size_t>(rate * c.rt60 * 1.5));
        // Amplitude falls 60 dB in rt60 seconds: energy per sample e^(-2 k n).
        const double k = std::log(1000.0) / (c.rt60 * rate);
        for (size_t n = 0; n < response.size(); ++n)
            response[n] = static_cast<float>(std::exp(-k * static_cast<double>(n)) * (n % 2 ? 1.0 : -1.0));
        const DecayCurve curve = energyDecayCurve({response}, rate);
        EXPECT_DOUBLE_EQ(curve.decibels[0], 0.0);
        EXPECT_NEAR(estimateRt60(curve), c.rt60, 0.02 * c.rt60);
    }
    // A response that never falls 35 dB has no estimate.
    const DecayCurve flat = energyDecayCurve({std::vector<float>(1000, 1.0f)}, 1000.0);
    EXPECT_NEAR(estimateRt60(flat), 0.0, 1e-9);
    EXPECT_EQ(estimateRt60(energyDecayCurve({}, 1000.0)), 0.0);
}
