/*
 * Turns the command line into RenderOptions and checks it. parseRenderOptions walks the arguments
 * once; an option with a value takes the next argument, and the file names must come as a pair.
 * checkDistinctFiles then compares every pair of named files where at least one is written. It
 * uses sameFile, which compares device and inode for files that exist and the resolved, normalized
 * paths for files that do not exist yet.
 */
#include "RenderOptions.h"

#include "NumberText.h"

#include <sys/stat.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace {

constexpr int kMaxBlockSize = 8192;
constexpr double kMaxTailSeconds = 600.0;

// Accepts only decimal text with nothing after the number. Empty text, "12x" or a number outside
// the 32-bit range gives false and leaves value unchanged.
bool parseInt(const std::string& text, int& value)
{
    if (text.empty()) return false;
    // Cleared first, so that only an ERANGE raised by this strtol call counts.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Where long has 64 bits, "3000000000" parses but is above INT32_MAX and is refused here.
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

const char* renderUsage()
{
    return "usage: tarrow-render [options] [INPUT OUTPUT]\n"
           "Renders INPUT (WAV, FLAC, AIFF or OGG; mono or stereo) through a VST 3 plug-in into\n"
           "OUTPUT. Without files, renders the built-in demo into the folder given by --demo-dir.\n"
           "\n"
           "  --plugin PATH        the VST 3 bundle (default: the installed one,\n"
           "                       ~/.vst3/Tarrow.vst3, else /usr/lib/vst3/Tarrow.vst3)\n"
           "  --set NAME=VALUE     set a parameter by title: a number, or a list entry's text\n"
           "  --preset NAME        select a program of the plug-in's program list\n"
           "  --bypass             render with the plug-in bypassed\n"
           "  --tail SECONDS       render this much after the input ends\n"
           "                       (default: until the reverb has decayed below -90 dB)\n"
           "  --block N            frames per process call, 1 to 8192 (default 512)\n"
           "  --format NAME        wav, flac, aiff or ogg (default: the input's format)\n"
           "  --load-state FILE    load the plug-in state from a .vstpreset file first\n"
           "  --save-state FILE    save the plug-in state to a .vstpreset file\n"
           "  --list               print every parameter with range, default and current value\n"
           "  --demo-dir DIR       where the demo goes (default: demo)\n"
           "  --quiet              no progress bar\n"
           "  --help               this text\n"
           "\n"
           "Exit codes: 0 done, 1 failed, 2 usage error. Stopped by a signal (Ctrl-C,\n"
           "SIGTERM), it removes its unfinished output and ends by that signal (130, 143).\n";
}

std::optional<RenderOptions> parseRenderOptions(int argc, const char* const* argv,
                                                std::string& error)
{
    RenderOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Takes the next argument as this option's value and advances i, so the loop does not
        // treat it as an argument of its own. At the end of argv it sets an error such as "--tail
        // needs a value".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(argument) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A path option with an empty value names no file; silently skipping
        // it (or falling back to a default) would hide the mistake.
        auto pathValue = [&](std::string& out) {
            if (!value(out)) return false;
            if (!out.empty()) return true;
            error = std::string(argument) + " needs a path, not an empty text";
            return false;
        };
        // Holds values that are parsed further before they are stored.
        std::string text;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--quiet" || argument == "-q") {
            options.quiet = true;
        } else if (argument == "--bypass") {
            options.bypass = true;
        } else if (argument == "--list") {
            options.listParameters = true;
        } else if (argument == "--plugin") {
            if (!pathValue(options.pluginPath)) return std::nullopt;
        } else if (argument == "--preset") {
            if (!value(options.presetName)) return std::nullopt;
        } else if (argument == "--format") {
            if (!value(options.formatName)) return std::nullopt;
        } else if (argument == "--load-state") {
            if (!pathValue(options.loadStatePath)) return std::nullopt;
        } else if (argument == "--save-state") {
            if (!pathValue(options.saveStatePath)) return std::nullopt;
        } else if (argument == "--demo-dir") {
            if (!pathValue(options.demoFolder)) return std::nullopt;
        } else if (argument == "--block") {
            if (!value(text)) return std::nullopt;
            // "--block 1.5" fails parseInt; "--block 0" and "--block 9000" fail the range check.
            if (!parseInt(text, options.blockSize) || options.blockSize < 1 ||
                options.blockSize > kMaxBlockSize) {
                error = "--block takes a whole number from 1 to 8192, not '" + text + "'";
                return std::nullopt;
            }
        } else if (argument == "--tail") {
            if (!value(text)) return std::nullopt;
            double seconds = 0.0;
            // Zero is allowed and still counts as a given tail, because tailSeconds is set at all.
            if (!parseFiniteNumber(text, seconds) || seconds < 0.0 || seconds > kMaxTailSeconds) {
                error = "--tail takes seconds from 0 to 600, not '" + text + "'";
                return std::nullopt;
            }
            options.tailSeconds = seconds;
        } else if (argument == "--set") {
            if (!value(text)) return std::nullopt;
            // Splits at the first '=', so "Mode=a=b" gives the name "Mode" and the value "a=b".
            // The value may be empty, but "=5" has no name and is refused.
            const auto equals = text.find('=');
            if (equals == std::string::npos || equals == 0) {
                error = "--set takes NAME=VALUE, not '" + text + "'";
                return std::nullopt;
            }
            // Settings are kept in command-line order, repeats included.
            options.settings.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option " + std::string(argument) + " (see --help)";
            return std::nullopt;
        } else if (argument.empty()) {
            error = "an empty text is not a file name";
            return std::nullopt;
        } else {
            positional.emplace_back(argument);
        }
    }
    // With no file names, the input and output stay empty; with two, they become the input and
    // output.
    if (positional.size() == 2) {
        options.inputPath = positional[0];
        options.outputPath = positional[1];
    } else if (positional.size() == 1) {
        error = "an input file needs an output file: tarrow-render INPUT OUTPUT";
        return std::nullopt;
    } else if (positional.size() > 2) {
        error = "too many files: tarrow-render takes one INPUT and one OUTPUT";
        return std::nullopt;
    }
    return options;
}

bool sameFile(const std::string& first, const std::string& second)
{
    struct stat a {
    }, b{};
    // A path that cannot be stat'ed, for whatever reason, is treated as not existing.
    const bool firstExists = ::stat(first.c_str(), &a) == 0;
    const bool secondExists = ::stat(second.c_str(), &b) == 0;
    // Matching device and inode also catches hard links and different spellings of one path.
    if (firstExists && secondExists) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // If one file exists and the other does not, they cannot be one file.
    if (firstExists != secondExists) return false;
    // Neither exists yet: compare where they would be, symbolic links of the
    // existing folders resolved.
    namespace fs = std::filesystem;
    std::error_code ignored;
    // weakly_canonical resolves symbolic links in the existing part of the path, so "out/../a.wav"
    // and "a.wav" compare equal.
    const fs::path x = fs::weakly_canonical(fs::absolute(first, ignored), ignored);
    const fs::path y = fs::weakly_canonical(fs::absolute(second, ignored), ignored);
    return x.lexically_normal() == y.lexically_normal();
}

bool checkDistinctFiles(const RenderOptions& options, std::string& error)
{
    struct Named {
        const char* role;
        const std::string& path;
        bool written;
    };
    // written marks the files this program creates or overwrites; only pairs that include one of
    // them can clash.
    const Named files[] = {
        {"the input", options.inputPath, false},
        {"the output", options.outputPath, true},
        {"--load-state", options.loadStatePath, false},
        {"--save-state", options.saveStatePath, true},
    };
    // Each unordered pair is checked once, because j starts after i.
    for (size_t i = 0; i < std::size(files); ++i) {
        for (size_t j = i + 1; j < std::size(files); ++j) {
            const Named& a = files[i];
            const Named& b = files[j];
            // Skips a pair when either path is unset or both files are only read, so the input and
            // --load-state may name the same file.
            if (a.path.empty() || b.path.empty() || !(a.written || b.written)) continue;
            // Loading a preset and then saving over it is an update, not a clash.
            if (&a.path == &options.loadStatePath && &b.path == &options.saveStatePath) continue;
            // For example, naming one path as both INPUT and OUTPUT gives "the input and the
            // output name the same file (...)".
            if (sameFile(a.path, b.path)) {
                error = std::string(a.role) + " and " + b.role + " name the same file (" + b.path +
                        "); writing one would destroy the other";
                return false;
            }
        }
    }
    return true;
}

bool parseFiniteNumber(const std::string& text, double& value)
{
    // isfinite refuses infinities and NaN even if the text reads as one, so --tail never receives
    // them.
    const std::optional<double> number = NumberText::wholeDouble(text);
    if (!number || !std::isfinite(*number)) return false;
    value = *number;
    return true;
}
