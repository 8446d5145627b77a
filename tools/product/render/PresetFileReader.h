#pragma once

// Reads a .vstpreset file without trusting it. The layout: a 48-byte header
// ("VST3", a version word, the class id as 32 ASCII characters, the 64-bit
// offset of the chunk list), then the chunk data, then the chunk list ("List",
// a 32-bit entry count, and per entry a 4-character id, a 64-bit offset and a
// 64-bit size). All numbers are little-endian. Every offset and size is
// checked against the bytes actually present before anything is taken from
// them, so a damaged or hostile file gives an error, never a read outside it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A preset is a few hundred bytes; anything beyond this is not one.
inline constexpr size_t kMaxPresetFileBytes = 4u << 20;

struct PresetFileContents {
    std::string classId;  // the 32 characters of the header, as written
    std::vector<uint8_t> componentState;
    std::optional<std::vector<uint8_t>> controllerState;  // only when the file has one
};

// Parses the bytes of a whole file. On failure returns nothing and sets
// `error` to what is wrong, in words that fit after "cannot load FILE: ".
std::optional<PresetFileContents> parsePresetFile(const uint8_t* bytes, size_t size,
                                                  std::string& error);

// Reads the file at `path` whole: only a regular file of at most
// kMaxPresetFileBytes. On failure returns nothing and sets `error` to one
// line that names the file.
std::optional<std::vector<uint8_t>> readPresetFileBytes(const std::string& path,
                                                        std::string& error);
