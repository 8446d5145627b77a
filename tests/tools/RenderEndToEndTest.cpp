// Runs the real tarrow-render on the real bundle and real files, as a user does.

#include "../support/ProcessLocale.h"
#include "AudioFile.h"
#include "FileFaults.h"
#include "WaveformPlot.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The test process's environment, copied by start() so the child sees the same variables.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when run() finds that the program did not exit normally.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

// Wraps text in single quotes for the shell. An embedded quote closes the quoting, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Width and height from a PNG file's header; (0, 0) for anything else.
std::pair<int, int> pngSize(const std::string& file)
{
    // The first 24 bytes hold the 8-byte signature, a 4-byte length, the chunk type at offset 12
    // and the width and height at 16 and 20. A shorter file fails the read and gives (0, 0).
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in || !std::equal(signature, signature + 8, header) ||
        std::string(reinterpret_cast<char*>(header) + 12, 4) != "IHDR")
        return {0, 0};
    // Reads four bytes as a big-endian 32-bit number: 00 00 04 B0 gives 1200.
    auto bigEndian = [&](size_t at) {
        return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 |
               int(header[at + 3]);
    };
    return {bigEndian(16), bigEndian(20)};
}

class RenderTest : public ::testing::Test {
protected:
    fs::path folder;

    // remove_all first clears a folder left by an earlier run that had the same process id and
    // test name.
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
        // Extra variables go through the env command in front of the program, so the test
        // process's own environment is unchanged.
        std::string command = environment.empty() ? std::string() : "env " + environment + " ";
        command += quote(TARROW_RENDER_PATH) + " --plugin " + quote(TARROW_BUNDLE_PATH);
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
        // a string literal plus a temporary string here.
        for (const auto& argument : arguments) {
            command += ' ';
            command += quote(argument);
        }
        // Both streams go to files, which is why standard error is not a terminal. The files are
        // removed after reading, so files() sees only what the test and the program wrote.
        command += " >" + quote(path("stdout.txt")) + " 2>" + quote(path("stderr.txt"));
        Result result;
        // system returns a wait status. WIFEXITED is false for a program ended by a signal, and
        // then the code stays -1.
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

    // Starts tarrow-render as a process of its own (for signals and limits a
    // shell command cannot give precisely) with all of `argumentList` (no
    // --plugin added), HOME at `home` unless that is empty, and SIGXFSZ at
    // its default action, as a shell leaves it. Its standard error goes to
    // stderr.txt in the folder.
    pid_t start(const std::vector<std::string>& argumentList, const std::string& home = "",
                rlim_t fileSizeLimit = RLIM_INFINITY) const
    {
        // argv[0] is the program path. The char pointers point into argumentText, which lives in
        // this frame until the call returns, and the child gets its own copy at fork.
        std::vector<std::string> argumentText{TARROW_RENDER_PATH};
        argumentText.insert(argumentText.end(), argumentList.begin(), argumentList.end());
        std::vector<char*> arguments;
        for (std::string& argument : argumentText) arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        std::vector<std::string> environmentText;
        // HOME entries are dropped only when a replacement is given, so that exactly one HOME
        // reaches the child.
        for (char** entry = environ; *entry; ++entry)
            if (home.empty() || std::strncmp(*entry, "HOME=", 5) != 0)
                environmentText.emplace_back(*entry);
        if (!home.empty()) environmentText.push_back("HOME=" + home);
        std::vector<char*> environment;
        for (std::string& entry : environmentText) environment.push_back(entry.data());
        environment.push_back(nullptr);
        // Every string and array is built before fork, so the child only opens files, duplicates
        // descriptors and calls execve.
        const std::string errorFile = path("stderr.txt");

        // fork returns -1 on failure, and that value is passed back unchanged. Tests assert child
        // > 0.
        const pid_t child = fork();
        if (child == 0) {
            // Only async-signal-safe calls between fork and exec.
            const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
            const int none = open("/dev/null", O_WRONLY);
            if (none >= 0) dup2(none, STDOUT_FILENO);
            // An ignored signal stays ignored across exec. Restoring the default means the program
            // meets SIGXFSZ as a shell would start it, even when the test process ignores it.
            signal(SIGXFSZ, SIG_DFL);
            // Soft and hard limits are both set, so the program cannot raise its own limit again.
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (fileSizeLimit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &limit);
            execve(arguments[0], arguments.data(), environment.data());
            // Reached only when execve fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process.
            _exit(127);
        }
        return child;
    }

    // Waits for a started program. The exit code as a shell reports it (128
    // plus the signal's number for a program a signal ended), and its
    // standard error.
    Result finish(pid_t child, bool* endedBySignal = nullptr) const
    {
        int status = 0;
        // waitpid is retried when a signal interrupts it; any other error leaves status at 0.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        Result result;
        // A signal ending gives 128 plus its number: SIGINT (2) gives 130, SIGTERM (15) gives 143.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (endedBySignal) *endedBySignal = WIFSIGNALED(status);
        std::ifstream in(path("stderr.txt"));
        result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(path("stderr.txt"));
        return result;
    }

    // Files in the folder other than the ones a test made on purpose.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // Sorted, so the result can be compared with a sorted list whatever order the directory
        // gives.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Channel c is a sine whose frequency grows with c + 1, at amplitude 0.3, so channels differ
    // and a swap would show. Frame 50 of channel 0 is 0.3 * sin(1.0).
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
        // EXPECT, so the path is returned even when writing fails. Later reads then report the
        // error.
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
        // A tail of 0 keeps the output exactly as long as the input, so frames can be compared one
        // to one.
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

        // The same output path is reused: the wet render replaces the dry one.
        const Result wet = run({"--block", std::to_string(c.block), "--set", "OffOn=SWITCH ON",
                                "--set", "RevTime=0.5", input, output});
        ASSERT_EQ(wet.exitCode, 0) << wet.err;
        EXPECT_EQ(wet.err, "") << "no progress bar when standard error is not a terminal";
        const auto reverb = readAudioFile(output, error);
        ASSERT_TRUE(reverb) << error;
        EXPECT_GT(reverb->frameCount(), frames) << "the tail is rendered";
        // The tail must be longer than none and shorter than four seconds at the file's rate.
        EXPECT_LT(reverb->frameCount(), frames + static_cast<size_t>(c.rate) * 4);
        EXPECT_NE(reverb->channels[0][frames / 2], in->channels[0][frames / 2]);
    }
    // Three inputs and three outputs; run() has already removed its stdout and stderr files.
    EXPECT_EQ(files().size(), 6u) << "inputs and outputs only";
}

TEST_F(RenderTest, ConvertsFormatAndHonoursFixedTailAndBypass)
{
    // 4800 frames at 48000 Hz is 0.1 s of stereo float audio.
    const std::string input = writeInput("in.wav", 48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string output = path("out.ogg");
    Result r = run({"--format", "ogg", "--set", "OffOn=SWITCH ON", "--tail", "1", input, output});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    auto out = readAudioFile(output, error);
    ASSERT_TRUE(out) << error;
    // Only the container bits are compared, not the sample encoding.
    EXPECT_EQ(out->format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);

    const std::string bypassed = path("bypassed.wav");
    r = run({"--bypass", "--set", "OffOn=SWITCH ON", "--set", "Volume=0.5", "--tail", "0.5", input,
             bypassed});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    out = readAudioFile(bypassed, error);
    const auto in = readAudioFile(input, error);
    // 4800 input frames plus a 0.5 s tail: 0.5 × 48000 = 24000.
    ASSERT_EQ(out->frameCount(), 4800u + 24000u);
    // Exact equality: with --bypass the float input reaches the output sample for sample, although
    // the effect and volume options are set.
    for (size_t n = 0; n < 4800; n += 53) EXPECT_EQ(out->channels[1][n], in->channels[1][n]);
    for (size_t n = 4800; n < out->frameCount(); n += 101) EXPECT_EQ(out->channels[0][n], 0.0f);
}

TEST_F(RenderTest, StateFilesRoundTripAndListShowsValues)
{
    const std::string preset = path("settings.vstpreset");
    // No input or output is named, so the program only applies the settings and writes the state
    // file.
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

    // Both options are given, and the program's values win over the loaded state, so RevTime reads
    // 0.50.
    r = run({"--preset", "Factory Preset", "--load-state", preset, "--list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(currentText(r.out, "RevTime"), "0.50") << "the program overrides the loaded state";
}

// A user whose environment names a German locale (decimal comma) types and
// reads numbers with a point all the same.
TEST_F(RenderTest, OptionsAndListingUseAPointInAGermanEnvironment)
{
    {
        // The locale object lives only in this block, so it is gone before the program runs. The
        // test is skipped when the German locale is not installed.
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
    // The exact columns are checked: title, range, default, current value, all with a decimal
    // point. WetLevel shows a default of 0.13 and the value set, 0.25.
    EXPECT_EQ(line("RevTime"), "RevTime          0.25 to 2                    0.5          1.50");
    EXPECT_EQ(line("WetLevel"), "WetLevel         0 to 1                       0.13         0.25");

    // A decimal comma is a usage error, exit code 2, even in this environment.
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
    // The temporary stream writes "hello" and closes at the end of the statement.
    std::ofstream(path("notaudio.wav")) << "hello";
    std::ofstream(path("notapreset.vstpreset")) << "hello";
    // Readable up to a damaged stretch in the middle: an error, not an early end.
    const std::string damaged =
        writeInput("damaged.flac", 44100, 2, 441000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // 5000 bytes from the middle of the FLAC file are overwritten, so reading fails only part way
    // through.
    damage(damaged, static_cast<long>(fs::file_size(damaged) / 2), 5000);
    const std::string output = path("out.wav");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* mentions;
    };
    // Usage errors must end with 2, and files that cannot be read, written or loaded with 1. Each
    // message must name what went wrong.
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
        // Exactly one newline: the error takes one line and nothing else is printed.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(output)) << c.mentions;
    }
    // Only the files the test made remain: no out.wav and no leftover partial file from any
    // failing case.
    EXPECT_EQ(files(), (std::vector<std::string>{"damaged.flac", "in.wav", "notapreset.vstpreset",
                                                 "notaudio.wav", "surround.wav"}));
}

TEST_F(RenderTest, DemoWritesTheSoundsAndPictures)
{
    const Result r = run({"--demo-dir", path("demo"), "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("decay.png"), std::string::npos);
    std::string error;
    const auto dry = readAudioFile(path("demo/dry.wav"), error);
    const auto wet = readAudioFile(path("demo/wet.wav"), error);
    ASSERT_TRUE(dry && wet) << error;
    EXPECT_GT(wet->frameCount(), dry->frameCount());
    // decay.png must be 1200 by 720; trails.png must have the size the plot constants give.
    EXPECT_EQ(pngSize(path("demo/decay.png")), std::make_pair(1200, 720));
    EXPECT_EQ(pngSize(path("demo/trails.png")),
              std::make_pair(kWaveformPlotWidth, kWaveformPlotHeight));
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(path("demo")))
        written.push_back(entry.path().filename());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"decay.png", "dry.wav", "trails-off.wav",
                                                 "trails-on.wav", "trails.png", "wet.wav"}));
}

// The pedal is switched off halfway through the phrase. Until then both
// renders are the wet demo; once the phrase has ended, Trails off is silent
// and Trails on still rings, then dies away.
TEST_F(RenderTest, DemoSwitchesThePedalOffHalfwayWithAndWithoutTrails)
{
    ASSERT_EQ(run({"--demo-dir", path("demo"), "--quiet"}).exitCode, 0);
    std::string error;
    const auto dry = readAudioFile(path("demo/dry.wav"), error);
    const auto wet = readAudioFile(path("demo/wet.wav"), error);
    const auto off = readAudioFile(path("demo/trails-off.wav"), error);
    const auto on = readAudioFile(path("demo/trails-on.wav"), error);
    ASSERT_TRUE(dry && wet && off && on) << error;
    ASSERT_EQ(off->frameCount(), on->frameCount());
    const size_t rate = static_cast<size_t>(dry->sampleRate);
    // The switch comes at half the dry phrase's length, and the phrase ends at its full length.
    const size_t switchFrame = dry->frameCount() / 2;
    const size_t phraseEnd = dry->frameCount();
    // The trails-on render must run more than one second past the phrase's end, so both the
    // ringing window and the last window exist.
    ASSERT_GT(on->frameCount(), phraseEnd + rate);

    // Root mean square level in dBFS of frames [from, from + count), both channels.
    auto levelDb = [](const AudioData& audio, size_t from, size_t count) {
        double sum = 0.0;
        for (const auto& channel : audio.channels)
            for (size_t n = from; n < from + count; ++n) {
                const double sample = channel[n];
                sum += sample * sample;
            }
        const double rms = std::sqrt(sum / double(count * audio.channels.size()));
        return 20.0 * std::log10(std::max(rms, 1e-12));
    };
    // Before the switch both renders must match the wet demo exactly, element for element.
    for (const AudioData* render : {&*off, &*on})
        for (size_t c = 0; c < 2; ++c)
            EXPECT_TRUE(std::equal(wet->channels[c].begin(),
                                   wet->channels[c].begin() + std::ptrdiff_t(switchFrame),
                                   render->channels[c].begin()))
                << "channel " << c << " differs from the wet demo before the switch";
    // Half a second at the file's rate.
    const size_t window = rate / 2;
    EXPECT_LT(levelDb(*off, phraseEnd, window), -100.0);
    const double ringing = levelDb(*on, phraseEnd, window);
    EXPECT_GT(ringing, -75.0);
    // The last half second must be at least 20 dB below the ringing right after the phrase.
    EXPECT_LT(levelDb(*on, on->frameCount() - window, window), ringing - 20.0);
}

TEST_F(RenderTest, DamagedPresetsFailWithExitOneAndSayWhatIsWrong)
{
    const std::string preset = path("good.vstpreset");
    ASSERT_EQ(run({"--set", "RevTime=1.5", "--save-state", preset}).exitCode, 0);
    std::ifstream in(preset, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must be larger than the 48 bytes reached by the header fields read below plus a few
    // bytes of list.
    ASSERT_GT(good.size(), 48u + 20u);
    // Where the saved file keeps its chunk list, and the first entry's fields.
    uint64_t listAt = 0;
    // memcpy reads the eight bytes at offset 40 in host byte order.
    std::memcpy(&listAt, good.data() + 40, 8);
    // The code treats the first entry's offset as 12 bytes into the chunk list and its size as the
    // 8 bytes after that.
    const size_t entryOffsetField = static_cast<size_t>(listAt) + 12;
    // Returns a copy of the good file with 8 bytes at `at` replaced by `value`.
    auto with = [&](size_t at, uint64_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 8);
        return bytes;
    };
    std::string otherClass = good;
    // Byte 8 is flipped between '0' and '1'; any other character becomes '0'. The result is a
    // different class id in an otherwise intact file.
    otherClass[8] = otherClass[8] == '0' ? '1' : '0';
    std::string shortState = good;  // the component chunk holds its format word only
    const uint64_t eight = 8;
    // Setting the first entry's size to 8 leaves the component chunk holding only its format word.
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
        // The message must also name the file given on the command line.
        EXPECT_NE(r.err.find(damaged), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(path("out.wav"))) << c.name;
    }
}

TEST_F(RenderTest, StateFilesThatAreNotRegularFilesFailCleanly)
{
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A directory, a character device that never ends and a FIFO with no writer: none is a regular
    // file.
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
    // The input's size is recorded, so each case can show it was neither truncated nor
    // overwritten.
    const auto songSize = fs::file_size(song);
    const std::string out = path("out.wav");
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    // Each case gives two roles the same path, or gives an empty path, and must be refused as a
    // usage error before any file is opened for writing.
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

// Stopped mid-render (Ctrl-C, a kill), the program removes its unfinished
// output and ends by that signal, so that a shell reports 130 or 143 and a
// script running it stops too; a file already at the output's name stays
// as it was.
TEST_F(RenderTest, AStopSignalRemovesThePartialFileAndEndsByThatSignal)
{
    const std::string input =
        writeInput("in.wav", 48000, 1, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string output = path("out.wav");
    const struct {
        int signal;
        int shellCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        // A file already at the output's name, with known text, to show it survives the stop.
        std::ofstream(output) << "the previous take";
        // Ten minutes of tail: the signal comes long before the end.
        const pid_t child = start({"--plugin", TARROW_BUNDLE_PATH, "--quiet", "--tail", "600",
                                   "--set", "OffOn=SWITCH ON", input, output});
        ASSERT_GT(child, 0);
        // Looks for a file whose name contains ".partial-" and that already holds data, meaning
        // the render has begun writing.
        auto partialFileHasData = [&] {
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().find(".partial-") != std::string::npos &&
                    entry.file_size() > 0)
                    return true;
            return false;
        };
        // Polled every 5 ms for up to 30 seconds. The assertion after the loop checks once more,
        // so a timeout is reported.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!partialFileHasData() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(partialFileHasData()) << "the render did not start writing";
        // The signal is sent only after the partial file has data, so the program is stopped
        // mid-write.
        ASSERT_EQ(kill(child, c.signal), 0);
        bool endedBySignal = false;
        const Result r = finish(child, &endedBySignal);
        EXPECT_EQ(r.exitCode, c.shellCode) << r.err;
        // Ended by the signal itself, not by exiting with code 130 or 143.
        EXPECT_TRUE(endedBySignal);
        EXPECT_EQ(r.err, "");
        // The partial file is gone and out.wav is the previous file.
        EXPECT_EQ(files(), (std::vector<std::string>{"in.wav", "out.wav"}));
        std::ifstream kept(output);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the previous take");
    }
}

// A file-size limit (ulimit -f) is an error like a full disk: one line,
// exit code 1, no partial file, the previous output kept; never a death by
// SIGXFSZ with the partial file left behind.
TEST_F(RenderTest, AFileSizeLimitIsOneErrorLineAndExitOne)
{
    // Four seconds of 16-bit stereo at 48000 Hz: 48000 × 4 × 2 × 2 = 768000 bytes of samples.
    const std::string input =
        writeInput("in.wav", 48000, 2, 48000 * 4, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string output = path("out.wav");
    std::ofstream(output) << "the previous take";
    // Room for the input (already written) but not for the output.
    const pid_t child =
        start({"--plugin", TARROW_BUNDLE_PATH, "--quiet", "--tail", "1", input, output}, "",
              static_cast<rlim_t>(fs::file_size(input) / 2));
    // The limit is half the input's size. The output is at least as long as the input plus a
    // one-second tail, so it cannot fit.
    ASSERT_GT(child, 0);
    const Result r = finish(child);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The message names the output path and the reason.
    EXPECT_NE(r.err.find("cannot write " + output + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("too large"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(files(), (std::vector<std::string>{"in.wav", "out.wav"}));
    std::ifstream kept(output);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the previous take");
}

// Without --plugin the program looks where installed bundles live: the
// user's ~/.vst3, then /usr/lib/vst3; never in the tree it was built in.
TEST_F(RenderTest, WithoutPluginItLooksOnlyWhereInstalledBundlesLive)
{
    const std::string home = path("home");
    fs::create_directories(home);
    // With a bundle installed system-wide the program would find it, so the not-found case is
    // checked only without one.
    const bool systemWide = fs::exists("/usr/lib/vst3/Tarrow.vst3");
    if (!systemWide) {
        // No --plugin, and HOME is an empty folder, so neither place holds a bundle. The message
        // must name both paths and the option.
        const Result r = finish(start({"--list"}, home));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(home + "/.vst3/Tarrow.vst3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("/usr/lib/vst3/Tarrow.vst3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--plugin"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    fs::create_directories(home + "/.vst3");
    // A link under the fake home's .vst3 points to the built bundle, so the program can find a
    // bundle there without --plugin.
    fs::create_directory_symlink(TARROW_BUNDLE_PATH, home + "/.vst3/Tarrow.vst3");
    const std::string preset = path("saved.vstpreset");
    // Writing the state file needs a loaded plug-in, so exit code 0 together with the file shows a
    // bundle was found.
    const Result r = finish(start({"--save-state", preset}, home));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(preset));
}
