#include "AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

std::unique_ptr<AtomicFile> AtomicFile::create(const std::string& path, std::string& error)
{
    std::unique_ptr<AtomicFile> file(new AtomicFile());
    file->target = path;
    // Beside the target, so the final rename stays on one file system.
    file->temporary = path + ".partial-XXXXXX";
    file->fd = mkstemp(file->temporary.data());
    if (file->fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        file->temporary.clear();
        return nullptr;
    }
    fchmod(file->fd, 0644);
    return file;
}

AtomicFile::~AtomicFile()
{
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) unlink(temporary.c_str());
}

bool AtomicFile::writeAll(const void* bytes, size_t size)
{
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, next, size);
        if (n <= 0) return false;
        next += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::commit(std::string& error)
{
    // On disk before the rename, so a crash never leaves a truncated file
    // under the real name.
    bool complete = fsync(fd) == 0;
    if (!complete) error = "cannot write " + target + ": " + std::strerror(errno);
    ::close(fd);
    fd = -1;
    if (complete && std::rename(temporary.c_str(), target.c_str()) != 0) {
        complete = false;
        error = "cannot write " + target + ": " + std::strerror(errno);
    }
    if (complete) temporary.clear();  // renamed: nothing left to remove
    return complete;
}
