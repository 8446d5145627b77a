#pragma once

// Audio files for the command-line host, through libsndfile: reading any
// format it knows into planar float channels, and writing atomically (a
// temporary file beside the target, renamed over it only when complete).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AudioData {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;  // planar; every channel the same length
    int format = 0;                            // libsndfile's SF_FORMAT_* word of the source

    size_t frameCount() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads a whole file. On failure returns nothing and sets `error` to a
// one-line reason that names the file.
std::optional<AudioData> readAudioFile(const std::string& path, std::string& error);

// The libsndfile format word for a user's format name ("wav", "flac", "aiff",
// "ogg"; case-insensitive), or nothing for an unknown name.
std::optional<int> formatFromName(const std::string& name);

// The format word to write: the source's container and encoding when the
// target format is that container, else the container's usual encoding.
int outputFormat(int container, int sourceFormat);

// Writes `audio` as `format` to `path` atomically: nothing at `path` changes
// unless the whole file was written. Returns false with `error` set otherwise.
bool writeAudioFileAtomically(const std::string& path, const AudioData& audio, int format,
                              std::string& error);
