/*
 * Moves audio between libsndfile's interleaved frames and planar float channels. AudioReader reads
 * up to kChunkFrames frames per libsndfile call and hands them out in whatever sizes callers ask
 * for; AtomicAudioWriter gathers frames into a chunk buffer, writes each full chunk, and on
 * commit() flushes the rest, closes libsndfile, then has its AtomicFile sync and rename.
 * readAudioFile grows planar channels around a reader until the file ends, and
 * writeAudioFileAtomically hands a whole AudioData to a writer in one write call. formatFromName
 * and outputFormat choose the format word to write.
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
    // With one channel, interleaved and planar layouts are the same, so a plain copy serves.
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
        // Frame n of channel c sits at n * count + c: with three channels, channel 1 of frame 4 is
        // source[13].
        for (size_t c = 0; c < count; ++c) {
            float* destination = channels[c] + offset;
            for (size_t n = 0; n < frames; ++n) destination[n] = source[n * count + c];
        }
    }
}

void interleave(const float* const* channels, size_t offset, size_t count,
                float* __restrict destination, size_t frames)
{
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

std::unique_ptr<AudioReader> AudioReader::open(const std::string& path, std::string& error)
{
    std::unique_ptr<AudioReader> reader(new AudioReader());
    reader->path = path;
    reader->file = sf_open(path.c_str(), SFM_READ, &reader->info);
    if (!reader->file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    if (reader->info.channels < 1) {
        error = "cannot read " + path + ": it holds no channels";
        return nullptr;
    }
    return reader;
}

AudioReader::~AudioReader()
{
    if (file) sf_close(file);
}

// Reads ahead a whole chunk at a time and serves requests from it: a
// renderer asks for one block at a time, and a read call per block would
// cost more than the copying.
size_t AudioReader::read(float* const* channels, size_t frames)
{
    const auto count = static_cast<size_t>(info.channels);
    size_t done = 0;
    while (done < frames) {
        // Both counters start at 0, so the first call reads a chunk; after that a chunk is
        // refilled only once every frame in it has been handed out.
        if (chunkOffset == chunkFrames) {
            interleaved.resize(kChunkFrames * count);
            const sf_count_t got =
                sf_readf_float(file, interleaved.data(), static_cast<sf_count_t>(kChunkFrames));
            // A negative result counts as the end as well; failed() later tells an error from a
            // true end.
            chunkFrames = got > 0 ? static_cast<size_t>(got) : 0;
            chunkOffset = 0;
            // The caller gets fewer frames than it asked for only here, at the end of the file or
            // on an error.
            if (chunkFrames == 0) break;
        }
        // With 512 frames asked and 384 left in the chunk (offset 16000 of 16384), 384 are taken
        // now and the next pass refills the chunk for the remaining 128.
        const size_t take = std::min(frames - done, chunkFrames - chunkOffset);
        deinterleave(interleaved.data() + chunkOffset * count, count, channels, done, take);
        chunkOffset += take;
        done += take;
    }
    return done;
}

bool AudioReader::failed(std::string& error) const
{
    // sf_error reports the status of the last operation on this file, so this is meaningful only
    // after read() has stopped.
    const int status = sf_error(file);
    if (status == SF_ERR_NO_ERROR) return false;
    error = "cannot read " + path + ": " + sf_error_number(status);
    return true;
}

// --- AtomicAudioWriter ----------------------------------------------------------------------

std::unique_ptr<AtomicAudioWriter> AtomicAudioWriter::open(const std::string& path, int sampleRate,
                                                           int channels, int format,
                                                           std::string& error)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    // Checked before the temporary file is created, so a combination libsndfile cannot write
    // leaves no file behind.
    if (!sf_format_check(&info)) {
        error = "cannot write " + path + ": the format does not take " + std::to_string(channels) +
                " channel(s) at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    std::unique_ptr<AtomicAudioWriter> writer(new AtomicAudioWriter());
    writer->channelCount = channels;
    writer->target = AtomicFile::create(path, error);
    if (!writer->target) return nullptr;
    // SF_FALSE keeps libsndfile from closing the descriptor, which the AtomicFile owns; on
    // failure, returning destroys the writer, and with it the temporary file.
    writer->file = sf_open_fd(writer->target->descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!writer->file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    // Clipping instead of wrapping when float data goes to integer formats.
    sf_command(writer->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    writer->interleaved.resize(kChunkFrames * static_cast<size_t>(channels));
    return writer;
}

AtomicAudioWriter::~AtomicAudioWriter()
{
    // Before the file object goes, which closes the descriptor libsndfile uses.
    if (file) sf_close(file);
}

bool AtomicAudioWriter::flush()
{
    // Nothing buffered, or an earlier write already failed: no write is made, so after one failure
    // no later data reaches the file.
    if (buffered == 0 || !healthy) return healthy;
    const auto frames = static_cast<sf_count_t>(buffered);
    // A short write counts as a failure and stays one for the writer's lifetime.
    healthy = sf_writef_float(file, interleaved.data(), frames) == frames;
    buffered = 0;
    return healthy;
}

bool AtomicAudioWriter::write(const float* const* channels, size_t frames)
{
    const auto count = static_cast<size_t>(channelCount);
    size_t done = 0;
    while (done < frames && healthy) {
        // With 16000 frames buffered and 512 given, 384 fill the chunk and are flushed, then the
        // remaining 128 start an empty one.
        const size_t take = std::min(frames - done, kChunkFrames - buffered);
        interleave(channels, done, count, interleaved.data() + buffered * count, take);
        buffered += take;
        done += take;
        if (buffered == kChunkFrames) flush();
    }
    return healthy;
}

bool AtomicAudioWriter::commit(std::string& error)
{
    const std::string& path = target->path();
    bool complete = flush();
    // The flush's error is kept; a later close failure replaces it only when the flush succeeded,
    // so the first cause is the one reported.
    if (!complete) error = "cannot write " + path + ": " + sf_strerror(file);
    if (sf_close(file) != 0 && complete) {
        complete = false;
        error = "cannot write " + path + ": the file could not be completed";
    }
    // Already closed, so the destructor must not close it again.
    file = nullptr;
    // The rename comes only after libsndfile has closed the file, so everything it writes on
    // closing is in place before the sync; on any earlier failure the AtomicFile is destroyed and
    // its temporary file removed.
    return complete && target->commit(error);
}

// --- whole files -----------------------------------------------------------------------------

std::optional<AudioData> readAudioFile(const std::string& path, std::string& error)
{
    auto reader = AudioReader::open(path, error);
    if (!reader) return std::nullopt;
    AudioData audio;
    audio.sampleRate = reader->sampleRate();
    audio.format = reader->format();
    audio.channels.assign(static_cast<size_t>(reader->channelCount()), {});
    size_t filled = 0;
    // The header's frame count avoids regrowth for most files; at least one chunk is reserved when
    // it announces none.
    size_t capacity = std::max<uint64_t>(reader->announcedFrames(), kChunkFrames);
    std::vector<float*> pointers(audio.channels.size());
    while (true) {
        // Grows by doubling whenever less than one chunk of room is left: an announced 20000
        // frames fill exactly, then capacity becomes 40000 to find out whether more follow.
        if (capacity - filled < kChunkFrames) capacity *= 2;
        for (size_t c = 0; c < audio.channels.size(); ++c) {
            audio.channels[c].resize(capacity);
            pointers[c] = audio.channels[c].data() + filled;
        }
        const size_t got = reader->read(pointers.data(), capacity - filled);
        filled += got;
        // Fewer frames than asked means the reader reached the end or an error, so there is
        // nothing more to read.
        if (got == 0 || filled < capacity) break;
    }
    // Trims the spare capacity, leaving every channel exactly the frames read.
    for (auto& channel : audio.channels) channel.resize(filled);
    // A read error discards the frames gathered so far rather than returning a truncated
    // recording.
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
    // Same container: the source's whole word, encoding included, is kept, so WAV float in gives
    // WAV float out; WAV in and FLAC out gives 24-bit FLAC.
    if ((sourceFormat & SF_FORMAT_TYPEMASK) == container) return sourceFormat;
    switch (container) {
        case SF_FORMAT_OGG:
            // Ogg files are written with Vorbis encoding.
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SF_FORMAT_FLAC:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
        default:
            // WAV, AIFF and any other container fall back to 24-bit PCM.
            return container | SF_FORMAT_PCM_24;
    }
}

bool writeAudioFileAtomically(const std::string& path, const AudioData& audio, int format,
                              std::string& error)
{
    auto writer = AtomicAudioWriter::open(path, audio.sampleRate,
                                          static_cast<int>(audio.channels.size()), format, error);
    if (!writer) return false;
    std::vector<const float*> pointers;
    for (const auto& channel : audio.channels) pointers.push_back(channel.data());
    // write() returns false only once a chunk failed to reach the file.
    if (!writer->write(pointers.data(), audio.frameCount())) {
        error = "cannot write " + path + ": the disk refused the data";
        return false;
    }
    return writer->commit(error);
}
