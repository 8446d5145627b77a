#pragma once

// Command line of tarrow-render.

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct RenderOptions {
    std::string pluginPath;  // empty: the default bundle
    std::string inputPath;   // empty: the built-in demo
    std::string outputPath;
    std::string demoFolder = "demo";
    int blockSize = 512;
    std::string formatName;                                     // empty: the input's format
    std::vector<std::pair<std::string, std::string>> settings;  // --set NAME=VALUE, in order
    std::string presetName;
    bool bypass = false;
    std::optional<double> tailSeconds;  // none: long enough to decay below -90 dB
    bool listParameters = false;
    std::string loadStatePath;
    std::string saveStatePath;
    bool quiet = false;
    bool help = false;
};

// Parses argv. On a usage error returns nothing and sets `error` to one line.
std::optional<RenderOptions> parseRenderOptions(int argc, const char* const* argv,
                                                std::string& error);

// True when the two paths name one file: the same device and inode when
// both exist, else the same normalised absolute path.
bool sameFile(const std::string& first, const std::string& second);

// False, with `error` set, when a file the command writes (the output, the
// saved state) is also one it reads or writes under another role; saving
// over the state file just loaded is allowed. Checked before anything is
// read or written.
bool checkDistinctFiles(const RenderOptions& options, std::string& error);

// The --help text.
const char* renderUsage();

// A whole text that is one finite number (strtod's syntax in the "C" locale
// whatever the process locale, nothing after it).
bool parseFiniteNumber(const std::string& text, double& value);
