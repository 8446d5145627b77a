#include "PresetFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 48;
constexpr size_t kClassIdOffset = 8;
constexpr size_t kClassIdSize = 32;
constexpr size_t kListOffsetOffset = 40;
constexpr size_t kListHeaderSize = 8;  // "List" and the entry count
constexpr size_t kEntrySize = 20;      // id, offset, size

bool hasId(const uint8_t* at, const char (&id)[5]) { return std::memcmp(at, id, 4) == 0; }

uint64_t readLittleEndian(const uint8_t* at, size_t bytes)
{
    uint64_t value = 0;
    for (size_t i = bytes; i-- > 0;) value = (value << 8) | at[i];
    return value;
}

// The bytes [offset, offset + size) of a file of `fileSize` bytes, if they lie
// inside it. Both numbers come from the file: signed on disk, so a negative one
// shows up here as a huge unsigned value and is refused the same way.
bool insideFile(uint64_t offset, uint64_t size, size_t fileSize)
{
    return offset <= fileSize && size <= fileSize - offset;
}

}  // namespace

std::optional<PresetFileContents> parsePresetFile(const uint8_t* bytes, size_t size,
                                                  std::string& error)
{
    if (size < kHeaderSize || !hasId(bytes, "VST3")) {
        error = "not a .vstpreset file (bad header)";
        return std::nullopt;
    }
    PresetFileContents contents;
    contents.classId.assign(reinterpret_cast<const char*>(bytes + kClassIdOffset), kClassIdSize);

    const uint64_t listOffset = readLittleEndian(bytes + kListOffsetOffset, 8);
    if (listOffset < kHeaderSize || !insideFile(listOffset, kListHeaderSize, size)) {
        error = "damaged preset: its chunk list offset lies outside the file";
        return std::nullopt;
    }
    const uint8_t* list = bytes + listOffset;
    if (!hasId(list, "List")) {
        error = "damaged preset: no chunk list where the header points";
        return std::nullopt;
    }
    const uint64_t entryCount = readLittleEndian(list + 4, 4);
    const size_t entriesAvailable = (size - listOffset - kListHeaderSize) / kEntrySize;
    if (entryCount > entriesAvailable) {  // a negative count reads as huge, too
        error = "damaged preset: its chunk list runs past the end of the file";
        return std::nullopt;
    }

    bool haveComponentState = false;
    for (uint64_t index = 0; index < entryCount; ++index) {
        const uint8_t* entry = list + kListHeaderSize + index * kEntrySize;
        const uint64_t offset = readLittleEndian(entry + 4, 8);
        const uint64_t chunkSize = readLittleEndian(entry + 12, 8);
        if (!insideFile(offset, chunkSize, size)) {
            error = "damaged preset: a chunk's offset or size lies outside the file";
            return std::nullopt;
        }
        const uint8_t* begin = bytes + offset;
        if (hasId(entry, "Comp") && !haveComponentState) {
            contents.componentState.assign(begin, begin + chunkSize);
            haveComponentState = true;
        } else if (hasId(entry, "Cont") && !contents.controllerState) {
            contents.controllerState.emplace(begin, begin + chunkSize);
        }
    }
    if (!haveComponentState) {
        error = "the preset holds no component state";
        return std::nullopt;
    }
    return contents;
}

std::optional<std::vector<uint8_t>> readPresetFileBytes(const std::string& path, std::string& error)
{
    // Non-blocking, so that naming a FIFO cannot hang the open; the type
    // check then refuses it along with directories and devices.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "cannot load " + path + ": not a regular file";
        return std::nullopt;
    }
    if (static_cast<uint64_t>(status.st_size) > kMaxPresetFileBytes) {
        error = "cannot load " + path + ": " + std::to_string(status.st_size) +
                " bytes is too large for a preset (at most " + std::to_string(kMaxPresetFileBytes) +
                ")";
        return std::nullopt;
    }
    // One byte more than announced, to notice a file that grew meanwhile.
    std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size) + 1);
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    if (filled > kMaxPresetFileBytes) {
        error = "cannot load " + path + ": too large for a preset";
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}
