#pragma once

// A file written under a temporary name beside its target and renamed over
// the target only by commit(), after its data is on disk: a failed,
// abandoned or crashed write leaves nothing under the real name and keeps
// what was there. Destroying an uncommitted file removes the temporary one.

#include <memory>
#include <string>

class AtomicFile {
public:
    // Creates the temporary file (mode 0644). None, with `error` set
    // ("cannot write PATH: reason"), when that fails.
    static std::unique_ptr<AtomicFile> create(const std::string& path, std::string& error);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    int descriptor() const { return fd; }
    const std::string& path() const { return target; }
    // Syncs, closes and renames over the target; false with `error` set when
    // a step failed (the temporary file is then removed on destruction).
    bool commit(std::string& error);
    // Writes all of `bytes`; false (errno set) when the system refused.
    bool writeAll(const void* bytes, size_t size);

private:
    AtomicFile() = default;
    std::string target;
    std::string temporary;
    int fd = -1;
};
