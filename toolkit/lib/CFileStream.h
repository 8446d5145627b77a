#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace VSTGUI {

// A byte stream over a file. Opening for writing with kTruncateMode empties
// an existing file; without it, writing appends.
class CFileStream {
public:
    enum Mode : int32_t { kReadMode = 1 << 0, kWriteMode = 1 << 1, kTruncateMode = 1 << 2 };

    CFileStream() = default;
    ~CFileStream() { close(); }
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    bool open(const char* path, int32_t mode);
    void close();
    bool isOpen() const { return file != nullptr; }
    // Bytes written or read; 0 on failure.
    uint32_t writeRaw(const void* buffer, uint32_t size);
    uint32_t readRaw(void* buffer, uint32_t size);
    CFileStream& operator<<(const std::string& text);

private:
    std::FILE* file = nullptr;
};

}  // namespace VSTGUI
