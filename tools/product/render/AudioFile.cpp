/*
 * Moves audio between files and planar float channels through libsndfile, always in chunks of
 * interleaved frames. A reader or writer either calls libsndfile itself on its own chunk or, with
 * background threading, hands chunks through a ChunkQueue to one thread that reads ahead or writes
 * behind. The writer puts its data into an AtomicFile, so nothing appears under the target name
 * until commit() succeeds; the caller writes, then commits, or asks failed() for the message after
 * a refused write. readAudioFile and writeAudioFileAtomically wrap whole files around these
 * classes.
 */
#include "AudioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Frames per libsndfile call: bounds the interleaving buffers.
constexpr size_t kChunkFrames = 16384;
// Chunks in flight between a file thread and its owner: enough to ride out
// an uneven pace on either side, few enough to stay in the caches.
constexpr size_t kQueuedChunks = 4;

// The cast to unsigned char keeps std::tolower defined for bytes above 127; "FLAC" becomes "flac".
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Interleaved frames to planar channels from `offset` on, and back. Mono and
// stereo, nearly every file, get loops of their own that the compiler
// vectorises; the general loop serves any other count.
void deinterleave(const float* __restrict source, size_t count, float* const* channels,
                  size_t offset, size_t frames)
{
    // `source` holds `frames` × `count` samples; with stereo, [L0 R0 L1 R1] puts L0, L1 at
    // channels[0][offset…] and R0, R1 at channels[1][offset…].
    if (count == 1) {
        std::copy_n(source, frames, channels[0] + offset);
    } else if (count == 2) {
        float* __restrict left = channels[0] + offset;
        float* __restrict right = channels[1] + offset;
        for (size_t n = 0; n < frames; ++n) {
            left[n] = source[2 * n];
            right[n] = source[2 * n + 1];
        }
    } else {
        for (size_t c = 0; c < count; ++c) {
            float* destination = channels[c] + offset;
            for (size_t n = 0; n < frames; ++n) destination[n] = source[n * count + c];
        }
    }
}

void interleave(const float* const* channels, size_t offset, size_t count,
                float* __restrict destination, size_t frames)
{
    // The mirror of deinterleave: reads each channel from `offset` and writes whole frames from
    // the start of `destination`.
    if (count == 1) {
        std::copy_n(channels[0] + offset, frames, destination);
    } else if (count == 2) {
        const float* __restrict left = channels[0] + offset;
        const float* __restrict right = channels[1] + offset;
        for (size_t n = 0; n < frames; ++n) {
            destination[2 * n] = left[n];
            destination[2 * n + 1] = right[n];
        }
    } else {
        for (size_t c = 0; c < count; ++c) {
            const float* source = channels[c] + offset;
            for (size_t n = 0; n < frames; ++n) destination[n * count + c] = source[n];
        }
    }
}

}  // namespace

// --- AudioReader ----------------------------------------------------------------------

std::unique_ptr<AudioReader> AudioReader::open(const std::string& path, std::string& error,
                                               FileThreading threading)
{
    std::unique_ptr<AudioReader> reader(new AudioReader());
    reader->path = path;
    // sf_open fills `info`, and with it the channel count, rate and format the getters report.
    reader->file = sf_open(path.c_str(), SFM_READ, &reader->info);
    if (!reader->file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    // A file with no channels is refused here, so every chunk later holds at least kChunkFrames
    // samples.
    if (reader->info.channels < 1) {
        error = "cannot read " + path + ": it holds no channels";
        return nullptr;
    }
    // Only recorded here: no thread or queue exists until nextChunk first runs.
    reader->background = threading == FileThreading::background;
    return reader;
}

AudioReader::~AudioReader()
{
    // The queue is cancelled before the join so the read-ahead loop can leave; the file is closed
    // only after the join, since that thread reads from it.
    if (thread.joinable()) {
        queue->cancel();
        thread.join();
    }
    if (file) sf_close(file);
}

bool AudioReader::fill(ChunkQueue::Chunk& chunk)
{
    // A short read yields fewer frames, and zero frames ends reading.
    const sf_count_t got =
        sf_readf_float(file, chunk.samples.data(), static_cast<sf_count_t>(kChunkFrames));
    const int code = sf_error(file);
    int none = SF_ERR_NO_ERROR;
    // Only the first error is kept: the exchange succeeds only while the status is still
    // SF_ERR_NO_ERROR.
    if (code != SF_ERR_NO_ERROR) status.compare_exchange_strong(none, code);
    chunk.frames = got > 0 ? static_cast<size_t>(got) : 0;
    return chunk.frames > 0;
}

// Reading stops at the end or after the chunk that met an error.
void AudioReader::readAhead()
{
    while (ChunkQueue::Chunk* chunk = queue->acquireFree()) {
        if (!fill(*chunk)) break;
        queue->publish();
        // The chunk that met an error is still published, so the frames it got reach the owner
        // before the queue finishes.
        if (status.load() != SF_ERR_NO_ERROR) break;
    }
    queue->finish();
}

// The thread and its chunks come with the first read, after the caller has
// seen the channel count and could still refuse the file.
const ChunkQueue::Chunk* AudioReader::nextChunk()
{
    if (ended) return nullptr;
    // For example, stereo gives 16384 × 2 = 32768 floats per chunk.
    const size_t samples = kChunkFrames * static_cast<size_t>(info.channels);
    const ChunkQueue::Chunk* next = nullptr;
    if (!background) {
        direct.samples.resize(samples);
        // Once an error is recorded, no further libsndfile call is made and the stream ends.
        if (status.load() == SF_ERR_NO_ERROR && fill(direct)) next = &direct;
    } else {
        if (!queue) {
            queue = std::make_unique<ChunkQueue>(kQueuedChunks, samples);
            thread = std::thread(&AudioReader::readAhead, this);
        } else if (current) {
            queue->release();
        }
        next = queue->acquireFilled();
    }
    // `ended` latches, so later calls return nullptr without touching the queue again.
    ended = next == nullptr;
    return next;
}

// Serves requests from whole chunks: a renderer asks for one block at a
// time, and a libsndfile call per block would cost more than the copying.
size_t AudioReader::read(float* const* channels, size_t frames)
{
    const auto count = static_cast<size_t>(info.channels);
    size_t done = 0;
    while (done < frames) {
        if (!current || chunkOffset == current->frames) {
            current = nextChunk();
            chunkOffset = 0;
            if (!current) break;
        }
        // For example, a 512-frame request with 16000 of 16384 frames used takes 384 here, then
        // the remaining 128 from the next chunk.
        const size_t take = std::min(frames - done, current->frames - chunkOffset);
        deinterleave(current->samples.data() + chunkOffset * count, count, channels, done, take);
        chunkOffset += take;
        done += take;
    }
    return done;
}

bool AudioReader::failed(std::string& error) const
{
    const int code = status.load();
    if (code == SF_ERR_NO_ERROR) return false;
    error = "cannot read " + path + ": " + sf_error_number(code);
    return true;
}

// --- AtomicAudioWriter ----------------------------------------------------------------------

std::unique_ptr<AtomicAudioWriter> AtomicAudioWriter::open(const std::string& path, int sampleRate,
                                                           int channels, int format,
                                                           std::string& error,
                                                           FileThreading threading)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    // The format is checked before any temporary file exists, so an impossible format leaves
    // nothing on disk.
    if (!sf_format_check(&info)) {
        error = "cannot write " + path + ": the format does not take " + std::to_string(channels) +
                " channel(s) at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    std::unique_ptr<AtomicAudioWriter> writer(new AtomicAudioWriter());
    writer->channelCount = channels;
    writer->target = AtomicFile::create(path, error);
    if (!writer->target) return nullptr;
    // SF_FALSE leaves the descriptor open on sf_close; the AtomicFile owns it.
    writer->file = sf_open_fd(writer->target->descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!writer->file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    // Clipping instead of wrapping when float data goes to integer formats.
    sf_command(writer->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const size_t samples = kChunkFrames * static_cast<size_t>(channels);
    if (threading == FileThreading::background) {
        writer->queue = std::make_unique<ChunkQueue>(kQueuedChunks, samples);
        writer->thread = std::thread(&AtomicAudioWriter::writeBehind, writer.get());
    } else {
        writer->direct.samples.resize(samples);
    }
    return writer;
}

AtomicAudioWriter::~AtomicAudioWriter()
{
    stopThread();
    // Before the file object goes, which closes the descriptor libsndfile uses.
    if (file) sf_close(file);
}

void AtomicAudioWriter::stopThread()
{
    if (!thread.joinable()) return;
    queue->cancel();
    thread.join();
}

bool AtomicAudioWriter::store(ChunkQueue::Chunk& chunk)
{
    // Zeroing `frames` lets the same chunk be filled again, as the direct chunk always is.
    const auto frames = static_cast<sf_count_t>(chunk.frames);
    chunk.frames = 0;
    if (frames == 0 || sf_writef_float(file, chunk.samples.data(), frames) == frames) return true;
    failure = "cannot write " + target->path() + ": " + sf_strerror(file);
    healthy.store(false);
    return false;
}

// Writes chunks in order until the owner finishes or cancels; a failed write
// cancels, so the owner's next write() returns false instead of waiting.
void AtomicAudioWriter::writeBehind()
{
    while (ChunkQueue::Chunk* chunk = queue->acquireFilled()) {
        const bool stored = store(*chunk);
        queue->release();
        if (!stored) {
            queue->cancel();
            return;
        }
    }
}

bool AtomicAudioWriter::handOver()
{
    ChunkQueue::Chunk* chunk = current;
    current = nullptr;
    // Without a queue the chunk is stored at once and errors show now; with one, publish returns
    // true and a failure shows later through `healthy`.
    if (!queue) return store(*chunk);
    queue->publish();
    return true;
}

bool AtomicAudioWriter::write(const float* const* channels, size_t frames)
{
    const auto count = static_cast<size_t>(channelCount);
    size_t done = 0;
    // The loop stops as soon as the write-behind thread has reported a failure, without filling
    // more chunks.
    while (done < frames && healthy.load()) {
        if (!current) {
            current = queue ? queue->acquireFree() : &direct;
            if (!current) break;  // the thread met an error and cancelled
        }
        // For example, with 16000 frames in the chunk and 1000 to write, 384 fill it, it is handed
        // over, and 616 go into the next.
        const size_t take = std::min(frames - done, kChunkFrames - current->frames);
        interleave(channels, done, count, current->samples.data() + current->frames * count, take);
        current->frames += take;
        done += take;
        // The result of handOver is not checked here; a failed store clears `healthy`, which the
        // loop and the return value both read.
        if (current->frames == kChunkFrames) handOver();
    }
    return done == frames && healthy.load();
}

void AtomicAudioWriter::failed(std::string& error) const
{
    // When `healthy` still holds but write() fell short, there is no libsndfile message to give,
    // so a general one is used.
    error =
        healthy.load() ? "cannot write " + target->path() + ": the disk refused the data" : failure;
}

bool AtomicAudioWriter::commit(std::string& error)
{
    // A partly filled last chunk is handed over only while no write has failed.
    if (current && healthy.load()) handOver();
    if (queue) {
        // finish lets the thread drain every published chunk before the join returns, so `healthy`
        // and `failure` are final afterwards.
        queue->finish();
        thread.join();
    }
    bool complete = healthy.load();
    if (!complete) error = failure;
    // A close failure is reported only when nothing failed before, so the first message survives.
    if (sf_close(file) != 0 && complete) {
        complete = false;
        error = "cannot write " + target->path() + ": the file could not be completed";
    }
    file = nullptr;
    // The rename happens only when every step succeeded; otherwise the AtomicFile's destructor
    // removes the temporary file.
    return complete && target->commit(error);
}

// --- whole files -----------------------------------------------------------------------------

std::optional<AudioData> readAudioFile(const std::string& path, std::string& error,
                                       FileThreading threading)
{
    auto reader = AudioReader::open(path, error, threading);
    if (!reader) return std::nullopt;
    AudioData audio;
    audio.sampleRate = reader->sampleRate();
    audio.format = reader->format();
    audio.channels.assign(static_cast<size_t>(reader->channelCount()), {});
    size_t filled = 0;
    // For example, with 100000 announced frames the first read fills all 100000; with no room left
    // the capacity doubles to 200000, the next read returns 0 and the loop ends.
    size_t capacity = std::max<uint64_t>(reader->announcedFrames(), kChunkFrames);
    std::vector<float*> pointers(audio.channels.size());
    while (true) {
        if (capacity - filled < kChunkFrames) capacity *= 2;
        for (size_t c = 0; c < audio.channels.size(); ++c) {
            audio.channels[c].resize(capacity);
            pointers[c] = audio.channels[c].data() + filled;
        }
        const size_t got = reader->read(pointers.data(), capacity - filled);
        filled += got;
        // A read that does not fill the buffer means the stream ended.
        if (got == 0 || filled < capacity) break;
    }
    // Trimmed to the frames actually read, dropping the doubled capacity's slack.
    for (auto& channel : audio.channels) channel.resize(filled);
    // Frames read before an error are discarded: the whole file fails.
    if (reader->failed(error)) return std::nullopt;
    return audio;
}

std::optional<int> formatFromName(const std::string& name)
{
    const std::string key = lowerCase(name);
    if (key == "wav") return SF_FORMAT_WAV;
    if (key == "flac") return SF_FORMAT_FLAC;
    if (key == "aiff" || key == "aif") return SF_FORMAT_AIFF;
    if (key == "ogg") return SF_FORMAT_OGG;
    return std::nullopt;
}

int outputFormat(int container, int sourceFormat)
{
    // A matching container keeps the source's encoding, so a 16-bit WAV stays 16-bit; otherwise
    // Ogg gets Vorbis and the rest 24-bit PCM.
    if ((sourceFormat & SF_FORMAT_TYPEMASK) == container) return sourceFormat;
    switch (container) {
        case SF_FORMAT_OGG:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SF_FORMAT_FLAC:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
        default:
            return container | SF_FORMAT_PCM_24;
    }
}

bool writeAudioFileAtomically(const std::string& path, const AudioData& audio, int format,
                              std::string& error, FileThreading threading)
{
    auto writer = AtomicAudioWriter::open(
        path, audio.sampleRate, static_cast<int>(audio.channels.size()), format, error, threading);
    if (!writer) return false;
    std::vector<const float*> pointers;
    for (const auto& channel : audio.channels) pointers.push_back(channel.data());
    // On failure the writer is destroyed uncommitted, which removes its temporary file.
    if (!writer->write(pointers.data(), audio.frameCount())) {
        writer->failed(error);
        return false;
    }
    return writer->commit(error);
}
