/*
 * Wraps a C stdio file opened in binary mode: the Mode bits pick the fopen mode, and reads and
 * writes return the byte counts stdio reports, or 0 without an open file.
 */
#include "CFileStream.h"

namespace VSTGUI {

bool CFileStream::open(const char* path, int32_t mode)
{
    close();
    if (!path) return false;
    const char* fopenMode = nullptr;
    bool write = (mode & kWriteMode) != 0;
    bool read = (mode & kReadMode) != 0;
    bool truncate = (mode & kTruncateMode) != 0;
    // Write plus truncate gives w and write alone gives appending a, each with + when also
    // reading; read alone gives rb, and neither read nor write fails.
    if (write && truncate)
        fopenMode = read ? "w+b" : "wb";
    else if (write)
        fopenMode = read ? "a+b" : "ab";
    else if (read)
        fopenMode = "rb";
    else
        return false;
    file = std::fopen(path, fopenMode);
    return file != nullptr;
}

void CFileStream::close()
{
    if (file) std::fclose(file);
    file = nullptr;
}

uint32_t CFileStream::writeRaw(const void* buffer, uint32_t size)
{
    if (!file || !buffer) return 0;
    return static_cast<uint32_t>(std::fwrite(buffer, 1, size, file));
}

uint32_t CFileStream::readRaw(void* buffer, uint32_t size)
{
    if (!file || !buffer) return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, size, file));
}

CFileStream& CFileStream::operator<<(const std::string& text)
{
    writeRaw(text.data(), static_cast<uint32_t>(text.size()));
    return *this;
}

}  // namespace VSTGUI
