// Runs the real tarrow-render on the real bundle and real files, as a user does.

#include "../support/ProcessLocale.h"
#include "AudioFile.h"
#include "FileFaults.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode = -1;
    std::string out, err;
};

std::string quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class RenderTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override
    {
        // The process id keeps runs from several build trees at once apart.
        folder = fs::temp_directory_path() /
                 ("tarrow-render-e2e-" + std::to_string(getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Runs tarrow-render with `arguments` (and `environment`, "NAME=value ...",
    // when given); standard error is not a terminal here.
    Result run(const std::vector<std::string>& arguments, const std::string& environment = {}) const
    {
        std::string command = environment.empty() ? std::string() : "env " + environment + " ";
        command += quote(TARROW_RENDER_PATH) + " --plugin " + quote(TARROW_BUNDLE_PATH);
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
        // a string literal plus a temporary string here.
        for (const auto& argument : arguments) {
            command += ' ';
            command += quote(argument);
        }
        command += " >" + quote(path("stdout.txt")) + " 2>" + quote(path("stderr.txt"));
        Result result;
        const int status = std::system(command.c_str());
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        auto slurp = [](const std::string& file) {
            std::ifstream in(file);
            return std::string((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        };
        result.out = slurp(path("stdout.txt"));
        result.err = slurp(path("stderr.txt"));
        fs::remove(path("stdout.txt"));
        fs::remove(path("stderr.txt"));
        return result;
    }

    // Files in the folder other than the ones a test made on purpose.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string writeInput(const std::string& name, int rate, size_t channels, size_t frames,
                           int format)
    {
        AudioData audio;
        audio.sampleRate = rate;
        audio.channels.assign(channels, std::vector<float>(frames, 0.0f));
        for (size_t c = 0; c < channels; ++c)
            for (size_t n = 0; n < frames; ++n)
                audio.channels[c][n] = static_cast<float>(
                    0.3 * std::sin(0.02 * static_cast<double>(n) * static_cast<double>(c + 1)));
        std::string error;
        const std::string file = path(name);
        EXPECT_TRUE(writeAudioFileAtomically(file, audio, format, error)) << error;
        return file;
    }
};

}  // namespace

TEST_F(RenderTest, RendersFilesAtTheirOwnRateAndChannelCount)
{
    struct Case {
        const char* name;
        int rate;
        size_t channels;
        int block;
        int format;
    };
    const Case cases[] = {
        {"mono44.wav", 44100, 1, 512, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"stereo96.flac", 96000, 2, 100, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"stereo44.aiff", 44100, 2, 333, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    };
    for (const Case& c : cases) {
        const size_t frames = 20011;  // divisible by none of the block sizes
        const std::string input = writeInput(c.name, c.rate, c.channels, frames, c.format);
        const std::string output = path(std::string("out-") + c.name);
        const Result dry = run({"--block", std::to_string(c.block), "--tail", "0", input, output});
        ASSERT_EQ(dry.exitCode, 0) << dry.err;
        std::string error;
        const auto in = readAudioFile(input, error);
        const auto out = readAudioFile(output, error);
        ASSERT_TRUE(out) << error;
        EXPECT_EQ(out->sampleRate, c.rate);
        EXPECT_EQ(out->format, in->format) << "keeps the input's format";
        ASSERT_EQ(out->channels.size(), c.channels);
        ASSERT_EQ(out->frameCount(), frames);
        // A fresh instance has the effect off at volume 1: the file comes out as it went in.
        for (size_t n = 0; n < frames; n += 97)
            EXPECT_NEAR(out->channels[0][n], in->channels[0][n], 1e-4) << n;

        const Result wet = run({"--block", std::to_string(c.block), "--set", "OffOn=SWITCH ON",
                                "--set", "RevTime=0.5", input, output});
        ASSERT_EQ(wet.exitCode, 0) << wet.err;
        EXPECT_EQ(wet.err, "") << "no progress bar when standard error is not a terminal";
        const auto reverb = readAudioFile(output, error);
        ASSERT_TRUE(reverb) << error;
        EXPECT_GT(reverb->frameCount(), frames) << "the tail is rendered";
        EXPECT_LT(reverb->frameCount(), frames + static_cast<size_t>(c.rate) * 4);
        EXPECT_NE(reverb->channels[0][frames / 2], in->channels[0][frames / 2]);
    }
    EXPECT_EQ(files().size(), 6u) << "inputs and outputs only";
}

TEST_F(RenderTest, ConvertsFormatAndHonoursFixedTailAndBypass)
{
    const std::string input = writeInput("in.wav", 48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string output = path("out.ogg");
    Result r = run({"--format", "ogg", "--set", "OffOn=SWITCH ON", "--tail", "1", input, output});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    auto out = readAudioFile(output, error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);

    const std::string bypassed = path("bypassed.wav");
    r = run({"--bypass", "--set", "OffOn=SWITCH ON", "--set", "Volume=0.5", "--tail", "0.5", input,
             bypassed});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    out = readAudioFile(bypassed, error);
    const auto in = readAudioFile(input, error);
    ASSERT_EQ(out->frameCount(), 4800u + 24000u);
    for (size_t n = 0; n < 4800; n += 53) EXPECT_EQ(out->channels[1][n], in->channels[1][n]);
    for (size_t n = 4800; n < out->frameCount(); n += 101) EXPECT_EQ(out->channels[0][n], 0.0f);
}

TEST_F(RenderTest, StateFilesRoundTripAndListShowsValues)
{
    const std::string preset = path("settings.vstpreset");
    Result r = run({"--set", "RevTime=1.5", "--set", "InputChannel=Swap", "--save-state", preset});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::exists(preset));
    std::ifstream file(preset, std::ios::binary);
    char magic[4] = {};
    file.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "VST3");

    // The listing's line for a parameter ends with its current display text.
    auto currentText = [](const std::string& listing, const std::string& title) {
        const auto start = listing.find("\n" + title + " ");
        if (start == std::string::npos) return std::string();
        const auto end = listing.find('\n', start + 1);
        const std::string line = listing.substr(start + 1, end - start - 1);
        return line.substr(line.find_last_of(' ') + 1);
    };
    r = run({"--load-state", preset, "--list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(currentText(r.out, "RevTime"), "1.50") << r.out;
    EXPECT_EQ(currentText(r.out, "InputChannel"), "Swap") << r.out;
    for (const char* title : {"Volume", "RevTime", "WetLevel", "InputChannel", "OffOn", "VIEW",
                              "Gain", "WideModeOFFON", "Scale GUI", "Bypass"})
        EXPECT_NE(r.out.find(title), std::string::npos) << title;

    r = run({"--preset", "Factory Preset", "--load-state", preset, "--list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(currentText(r.out, "RevTime"), "0.50") << "the program overrides the loaded state";
}

// A user whose environment names a German locale (decimal comma) types and
// reads numbers with a point all the same.
TEST_F(RenderTest, OptionsAndListingUseAPointInAGermanEnvironment)
{
    {
        TarrowTestSupport::GermanLocale german;
        if (german.name().empty()) GTEST_SKIP() << TarrowTestSupport::GermanLocale::kMissing;
    }
    const std::string environment = "LC_ALL=de_DE.UTF-8";
    Result r = run({"--set", "RevTime=1.5", "--set", "WetLevel=0.25", "--list"}, environment);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto line = [&](const std::string& title) {
        const auto start = r.out.find("\n" + title + " ");
        return start == std::string::npos
                   ? std::string()
                   : r.out.substr(start + 1, r.out.find('\n', start + 1) - start - 1);
    };
    EXPECT_EQ(line("RevTime"), "RevTime          0.25 to 2                    0.5          1.50");
    EXPECT_EQ(line("WetLevel"), "WetLevel         0 to 1                       0.13         0.25");

    r = run({"--set", "RevTime=1,5", "--list"}, environment);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("not a number"), std::string::npos) << r.err;
}

TEST_F(RenderTest, ErrorsGiveOneLineAndLeaveNoPartialFile)
{
    const std::string input =
        writeInput("in.wav", 44100, 2, 1000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string surround =
        writeInput("surround.wav", 44100, 3, 1000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::ofstream(path("notaudio.wav")) << "hello";
    std::ofstream(path("notapreset.vstpreset")) << "hello";
    // Readable up to a damaged stretch in the middle: an error, not an early end.
    const std::string damaged =
        writeInput("damaged.flac", 44100, 2, 441000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    damage(damaged, static_cast<long>(fs::file_size(damaged) / 2), 5000);
    const std::string output = path("out.wav");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {{"--set", "Reverb=1", input, output}, 2, "RevTime"},  // lists the valid names
        {{"--set", "RevTime=9", input, output}, 2, "out of range"},
        {{"--set", "RevTime=fast", input, output}, 2, "not a number"},
        {{"--set", "OffOn=ON", input, output}, 2, "SWITCH ON"},
        {{"--preset", "Cathedral", input, output}, 2, "Factory Preset"},
        {{"--format", "mp3", input, output}, 2, "mp3"},
        {{"--block", "0", input, output}, 2, "--block"},
        {{path("missing.wav"), output}, 1, "missing.wav"},
        {{path("notaudio.wav"), output}, 1, "notaudio.wav"},
        {{surround, output}, 1, "3 channels"},
        {{damaged, output}, 1, "damaged.flac"},
        {{input, path("no/such/folder/out.wav")}, 1, "out.wav"},
        {{"--load-state", path("notapreset.vstpreset"), input, output}, 1, "notapreset"},
        {{"--plugin", path("Nothing.vst3"), input, output}, 1, "Nothing.vst3"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.mentions << ": " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(output)) << c.mentions;
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"damaged.flac", "in.wav", "notapreset.vstpreset",
                                                 "notaudio.wav", "surround.wav"}));
}

TEST_F(RenderTest, DemoWritesDryWetAndDecayPicture)
{
    const Result r = run({"--demo-dir", path("demo"), "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("decay.png"), std::string::npos);
    std::string error;
    const auto dry = readAudioFile(path("demo/dry.wav"), error);
    const auto wet = readAudioFile(path("demo/wet.wav"), error);
    ASSERT_TRUE(dry && wet) << error;
    EXPECT_GT(wet->frameCount(), dry->frameCount());
    std::ifstream png(path("demo/decay.png"), std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(path("demo")))
        written.push_back(entry.path().filename());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"decay.png", "dry.wav", "wet.wav"}));
}

TEST_F(RenderTest, DamagedPresetsFailWithExitOneAndSayWhatIsWrong)
{
    const std::string preset = path("good.vstpreset");
    ASSERT_EQ(run({"--set", "RevTime=1.5", "--save-state", preset}).exitCode, 0);
    std::ifstream in(preset, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 48u + 20u);
    // Where the saved file keeps its chunk list, and the first entry's fields.
    uint64_t listAt = 0;
    std::memcpy(&listAt, good.data() + 40, 8);
    const size_t entryOffsetField = static_cast<size_t>(listAt) + 12;
    auto with = [&](size_t at, uint64_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 8);
        return bytes;
    };
    std::string otherClass = good;
    otherClass[8] = otherClass[8] == '0' ? '1' : '0';
    std::string shortState = good;  // the component chunk holds its format word only
    const uint64_t eight = 8;
    std::memcpy(shortState.data() + entryOffsetField + 8, &eight, 8);

    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"list-offset-huge", with(40, 4294967295u), "chunk list offset lies outside"},
        {"entry-offset-minus-48", with(entryOffsetField, uint64_t(-48)), "chunk's offset or size"},
        {"entry-size-huge", with(entryOffsetField + 8, uint64_t(1) << 40),
         "chunk's offset or size"},
        {"truncated", good.substr(0, good.size() - 10), "runs past the end"},
        {"text", "hello", "bad header"},
        {"other-class", otherClass, "another plug-in"},
        {"short-state", shortState, "state chunk is too short"},
    };
    const std::string input = writeInput("in.wav", 44100, 1, 100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    for (const Case& c : cases) {
        const std::string damaged = path(std::string(c.name) + ".vstpreset");
        std::ofstream(damaged, std::ios::binary) << c.bytes;
        const Result r = run({"--load-state", damaged, input, path("out.wav")});
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(damaged), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(path("out.wav"))) << c.name;
    }
}

TEST_F(RenderTest, StateFilesThatAreNotRegularFilesFailCleanly)
{
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& target : {folder.string(), std::string("/dev/zero"), fifo}) {
        const Result r = run({"--load-state", target, "--list"});
        EXPECT_EQ(r.exitCode, 1) << target << ": " << r.err;  // not 134 (an uncaught exception)
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
}

TEST_F(RenderTest, PathsThatClashAreUsageErrorsBeforeAnythingIsTouched)
{
    const std::string song =
        writeInput("song.wav", 44100, 2, 1000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const auto songSize = fs::file_size(song);
    const std::string out = path("out.wav");
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{"--save-state", song, song, out}, "name the same file"},
        {{"--save-state", out, song, out}, "name the same file"},
        {{song, song}, "name the same file"},
        {{"--load-state", "", song, out}, "--load-state needs a path"},
        {{"--save-state", "", song, out}, "--save-state needs a path"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.expected << ": " << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(fs::file_size(song), songSize) << "the input is untouched";
        EXPECT_FALSE(fs::exists(out)) << c.expected;
    }
    EXPECT_EQ(files(), std::vector<std::string>{"song.wav"});
}
