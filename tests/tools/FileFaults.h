#pragma once

// Helpers for tests of the render tool's file handling: faults the file
// system can really produce, and byte comparison of written audio files.

#include <sys/resource.h>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// While it lives, no file of this process may grow beyond `bytes`: a write
// past the limit fails (EFBIG) as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};

inline std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file's bytes with the creation time of a float WAV's PEAK chunk zeroed:
// libsndfile stamps the current second there, so two writes of the same
// audio differ only in those four bytes.
inline std::vector<char> bytesWithoutPeakTime(const std::string& path)
{
    std::vector<char> bytes = fileBytes(path);
    const size_t searched = std::min<size_t>(bytes.size(), 512);
    for (size_t at = 0; at + 16 <= searched; ++at) {
        if (std::memcmp(bytes.data() + at, "PEAK", 4) == 0) {
            // "PEAK", chunk size, version, then the time stamp.
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at + 12),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + 16), 0);
            break;
        }
    }
    return bytes;
}

// Overwrites `length` bytes from `offset` with 0xFF, as a damaged disk
// sector or a botched transfer would leave a file.
inline void damage(const std::string& path, long offset, size_t length)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    const std::string garbage(length, '\xff');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}
