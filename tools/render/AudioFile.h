#pragma once

// Audio files for the command-line host, through libsndfile: streaming
// readers and writers, whole-file helpers on top of them, and atomic writing
// (a temporary file beside the target, renamed over it only when complete).

#include "AtomicFile.h"

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AudioData {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;  // planar; every channel the same length
    int format = 0;                            // libsndfile's SF_FORMAT_* word of the source

    size_t frameCount() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads a file chunk by chunk into planar channels.
class AudioReader {
public:
    // None, with a one-line `error` that names the file, when it cannot be read.
    static std::unique_ptr<AudioReader> open(const std::string& path, std::string& error);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    int sampleRate() const { return info.samplerate; }
    int channelCount() const { return info.channels; }
    int format() const { return info.format; }
    // Frames the header announces (may be approximate for compressed formats).
    uint64_t announcedFrames() const
    {
        return info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
    }
    // Up to `frames` frames into `channels[c]`; returns the frames read, 0 at the end.
    size_t read(float* const* channels, size_t frames);
    // False with `error` set when the last read stopped on an error, not the end.
    bool failed(std::string& error) const;

private:
    AudioReader() = default;
    std::string path;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::vector<float> interleaved;  // the chunk read ahead
    size_t chunkFrames = 0;          // frames in it
    size_t chunkOffset = 0;          // frames already handed out
};

// Writes a file chunk by chunk to a temporary name; commit() renames it over
// the target. Destroying an uncommitted writer removes the temporary file, so
// a failed or abandoned write leaves nothing behind and keeps what was there.
class AtomicAudioWriter {
public:
    static std::unique_ptr<AtomicAudioWriter> open(const std::string& path, int sampleRate,
                                                   int channels, int format, std::string& error);
    ~AtomicAudioWriter();
    AtomicAudioWriter(const AtomicAudioWriter&) = delete;
    AtomicAudioWriter& operator=(const AtomicAudioWriter&) = delete;

    bool write(const float* const* channels, size_t frames);
    // Flushes, syncs and renames; false with `error` set when any step failed.
    bool commit(std::string& error);

private:
    AtomicAudioWriter() = default;
    bool flush();
    std::unique_ptr<AtomicFile> target;
    SNDFILE* file = nullptr;  // writes through target's descriptor
    int channelCount = 0;
    std::vector<float> interleaved;
    size_t buffered = 0;  // frames waiting in `interleaved`
    bool healthy = true;
};

// Reads a whole file. On failure returns nothing and sets `error`.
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
