#include "AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Frames per libsndfile call: bounds the interleaving buffer.
constexpr sf_count_t kChunkFrames = 65536;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Opens a fresh temporary file beside `path` (same folder, so the final
// rename stays on one file system). Returns its name, or empty on failure.
std::string makeTemporaryBeside(const std::string& path, int& descriptor)
{
    std::string pattern = path + ".partial-XXXXXX";
    descriptor = mkstemp(pattern.data());
    return descriptor < 0 ? std::string() : pattern;
}

}  // namespace

std::optional<AudioData> readAudioFile(const std::string& path, std::string& error)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return std::nullopt;
    }
    AudioData audio;
    audio.sampleRate = info.samplerate;
    audio.format = info.format;
    const auto channelCount = static_cast<size_t>(std::max(info.channels, 0));
    audio.channels.assign(channelCount, {});
    for (auto& channel : audio.channels) channel.reserve(static_cast<size_t>(std::max<sf_count_t>(info.frames, 0)));

    std::vector<float> interleaved(static_cast<size_t>(kChunkFrames) * std::max<size_t>(channelCount, 1));
    while (true) {
        const sf_count_t got = sf_readf_float(file, interleaved.data(), kChunkFrames);
        if (got <= 0) break;
        for (sf_count_t n = 0; n < got; ++n)
            for (size_t c = 0; c < channelCount; ++c)
                audio.channels[c].push_back(interleaved[static_cast<size_t>(n) * channelCount + c]);
    }
    const int status = sf_error(file);
    sf_close(file);
    if (status != SF_ERR_NO_ERROR) {
        error = "cannot read " + path + ": " + sf_error_number(status);
        return std::nullopt;
    }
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
    if ((sourceFormat & SF_FORMAT_TYPEMASK) == container) return sourceFormat;
    switch (container) {
        case SF_FORMAT_OGG: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SF_FORMAT_FLAC: return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
        default: return container | SF_FORMAT_PCM_24;
    }
}

bool writeAudioFileAtomically(const std::string& path, const AudioData& audio, int format,
                              std::string& error)
{
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = static_cast<int>(audio.channels.size());
    info.format = format;
    if (!sf_format_check(&info)) {
        error = "cannot write " + path + ": the format does not take " +
                std::to_string(info.channels) + " channel(s) at " + std::to_string(info.samplerate) + " Hz";
        return false;
    }
    int descriptor = -1;
    const std::string temporary = makeTemporaryBeside(path, descriptor);
    if (temporary.empty()) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    fchmod(descriptor, 0644);
    SNDFILE* file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        unlink(temporary.c_str());
        return false;
    }
    // Clipping instead of wrapping when float data goes to integer formats.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    const size_t channelCount = audio.channels.size();
    const size_t frames = audio.frameCount();
    std::vector<float> interleaved(static_cast<size_t>(kChunkFrames) * channelCount);
    bool complete = true;
    for (size_t start = 0; start < frames && complete; start += static_cast<size_t>(kChunkFrames)) {
        const size_t count = std::min(frames - start, static_cast<size_t>(kChunkFrames));
        for (size_t n = 0; n < count; ++n)
            for (size_t c = 0; c < channelCount; ++c)
                interleaved[n * channelCount + c] = audio.channels[c][start + n];
        const auto wanted = static_cast<sf_count_t>(count);
        complete = sf_writef_float(file, interleaved.data(), wanted) == wanted;
    }
    if (!complete) error = "cannot write " + path + ": " + sf_strerror(file);
    // On disk before the rename, so a crash never leaves a truncated file under the real name.
    sf_write_sync(file);
    if (complete && fsync(descriptor) != 0) {
        complete = false;
        error = "cannot write " + path + ": " + std::strerror(errno);
    }
    if (sf_close(file) != 0 && complete) {
        complete = false;
        error = "cannot write " + path + ": the file could not be completed";
    }
    if (complete && std::rename(temporary.c_str(), path.c_str()) != 0) {
        complete = false;
        error = "cannot write " + path + ": " + std::strerror(errno);
    }
    if (!complete) unlink(temporary.c_str());
    return complete;
}
