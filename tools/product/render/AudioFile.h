#pragma once

// Audio files for the command-line host, through libsndfile: streaming
// readers and writers, whole-file helpers on top of them, and atomic writing
// (a temporary file beside the target, renamed over it only when complete).

#include "AtomicFile.h"
#include "ChunkQueue.h"

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct AudioData {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;  // planar; every channel the same length
    int format = 0;                            // libsndfile's SF_FORMAT_* word of the source

    size_t frameCount() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Where libsndfile's reading, writing and conversion run. In the background,
// a thread of the reader or writer does them while the caller works on the
// chunks before or after; the bytes of a file are the same either way.
enum class FileThreading { caller, background };

// Reads a file chunk by chunk into planar channels. Used from one thread.
class AudioReader {
public:
    // None, with a one-line `error` that names the file, when it cannot be
    // read. In the background, a thread reads ahead from the first read() on.
    static std::unique_ptr<AudioReader> open(const std::string& path, std::string& error,
                                             FileThreading threading = FileThreading::background);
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
    // True with `error` set when reading met an error (a damaged file) and
    // stopped there rather than at the end. Meaningful once read() returned 0.
    bool failed(std::string& error) const;

private:
    AudioReader() = default;
    bool fill(ChunkQueue::Chunk& chunk);  // one libsndfile read; false at the end
    void readAhead();                     // the background thread
    const ChunkQueue::Chunk* nextChunk();

    std::string path;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    // libsndfile clears its error on the next call, so the first one is kept.
    std::atomic<int> status{SF_ERR_NO_ERROR};
    std::unique_ptr<ChunkQueue> queue;  // chunks read ahead, in background mode
    std::thread thread;
    ChunkQueue::Chunk direct;                    // the only chunk, in caller mode
    const ChunkQueue::Chunk* current = nullptr;  // the chunk being handed out
    size_t chunkOffset = 0;                      // frames of it already handed out
    bool background = true;
    bool ended = false;
};

// Writes a file chunk by chunk to a temporary name; commit() renames it over
// the target. Destroying an uncommitted writer removes the temporary file, so
// a failed or abandoned write leaves nothing behind and keeps what was there.
// Used from one thread.
class AtomicAudioWriter {
public:
    static std::unique_ptr<AtomicAudioWriter> open(
        const std::string& path, int sampleRate, int channels, int format, std::string& error,
        FileThreading threading = FileThreading::background);
    ~AtomicAudioWriter();
    AtomicAudioWriter(const AtomicAudioWriter&) = delete;
    AtomicAudioWriter& operator=(const AtomicAudioWriter&) = delete;

    // False once any write failed, here or in the background (the failure
    // may surface a few chunks after the data that met it).
    bool write(const float* const* channels, size_t frames);
    // Sets `error` ("cannot write PATH: reason") after write() returned false.
    void failed(std::string& error) const;
    // Writes what is left, syncs and renames; false with `error` set when any
    // step failed.
    bool commit(std::string& error);

private:
    AtomicAudioWriter() = default;
    bool store(ChunkQueue::Chunk& chunk);  // one libsndfile write
    void writeBehind();                    // the background thread
    bool handOver();                       // passes on the chunk being filled
    void stopThread();

    std::unique_ptr<AtomicFile> target;
    SNDFILE* file = nullptr;  // writes through target's descriptor
    int channelCount = 0;
    std::unique_ptr<ChunkQueue> queue;  // chunks waiting to be written, in background mode
    std::thread thread;
    ChunkQueue::Chunk direct;              // the only chunk, in caller mode
    ChunkQueue::Chunk* current = nullptr;  // the chunk being filled
    // Set by whichever thread writes; read by the owner after write() failed
    // or the thread was joined.
    std::atomic<bool> healthy{true};
    std::string failure;  // written before `healthy` turns false
};

// Reads a whole file. On failure returns nothing and sets `error`.
std::optional<AudioData> readAudioFile(const std::string& path, std::string& error,
                                       FileThreading threading = FileThreading::background);

// The libsndfile format word for a user's format name ("wav", "flac", "aiff",
// "ogg"; case-insensitive), or nothing for an unknown name.
std::optional<int> formatFromName(const std::string& name);

// The format word to write: the source's container and encoding when the
// target format is that container, else the container's usual encoding.
int outputFormat(int container, int sourceFormat);

// Writes `audio` as `format` to `path` atomically: nothing at `path` changes
// unless the whole file was written. Returns false with `error` set otherwise.
bool writeAudioFileAtomically(const std::string& path, const AudioData& audio, int format,
                              std::string& error,
                              FileThreading threading = FileThreading::background);
