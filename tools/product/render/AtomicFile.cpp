#include "AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// Every temporary file that exists now, under its lock: a name is added in
// the same step that creates the file and dropped in the same step that
// renames or removes it. Never destroyed, so that a thread still running at
// exit finds it intact.
struct TemporaryFiles {
    std::mutex lock;
    std::set<std::string> names;
};

TemporaryFiles& temporaryFiles()
{
    static auto* files = new TemporaryFiles;
    return *files;
}

}  // namespace

std::unique_ptr<AtomicFile> AtomicFile::create(const std::string& path, std::string& error)
{
    std::unique_ptr<AtomicFile> file(new AtomicFile());
    file->target = path;
    // Beside the target, so the final rename stays on one file system.
    std::string name = path + ".partial-XXXXXX";
    TemporaryFiles& files = temporaryFiles();
    const std::lock_guard<std::mutex> held(files.lock);
    file->fd = mkstemp(name.data());
    if (file->fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    file->temporary = name;
    files.names.insert(std::move(name));
    fchmod(file->fd, 0644);
    return file;
}

AtomicFile::~AtomicFile()
{
    if (fd >= 0) ::close(fd);
    if (temporary.empty()) return;
    TemporaryFiles& files = temporaryFiles();
    const std::lock_guard<std::mutex> held(files.lock);
    unlink(temporary.c_str());
    files.names.erase(temporary);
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
    if (!complete) return false;
    TemporaryFiles& files = temporaryFiles();
    const std::lock_guard<std::mutex> held(files.lock);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    files.names.erase(temporary);
    temporary.clear();  // renamed: nothing left to remove
    return true;
}

void AtomicFile::abandonAll()
{
    TemporaryFiles& files = temporaryFiles();
    // Locked for good: the process ends next.
    files.lock.lock();
    for (const std::string& name : files.names) unlink(name.c_str());
    files.names.clear();
}
