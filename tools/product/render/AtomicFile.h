#pragma once

// A file written under a temporary name beside its target and renamed over
// the target only by commit(), after its data is on disk: a failed,
// abandoned or crashed write leaves nothing under the real name and keeps
// what was there. Destroying an uncommitted file removes the temporary one.
// The temporary files of the process are known, so that a program ending on
// a signal can remove them first (abandonAll).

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

    // For a process about to end: removes the temporary file of every
    // AtomicFile not committed yet, and from then on holds every create(),
    // commit() and destruction in any thread, so that no temporary file
    // appears and no target is replaced afterwards. An ordinary function
    // (it locks and allocates): call it from a thread that took the signal
    // with sigwait, never from a signal handler.
    static void abandonAll();

private:
    AtomicFile() = default;
    std::string target;
    std::string temporary;  // empty once renamed or never created
    int fd = -1;
};
