#pragma once

// An exclusive lock that keeps two runs of the plug-in from using the same
// exchange files at once. It is an advisory lock on a file beside the exchange
// files; the operating system drops it when its holder ends, even by a crash.

#include <string>

class RunLock
{
public:
    /** Tries to take the lock on the file at path (created when missing) without waiting. */
    explicit RunLock (const std::string& path);
    ~RunLock();

    RunLock (const RunLock&) = delete;
    RunLock& operator= (const RunLock&) = delete;

    /** True when this object holds the lock. */
    bool isHeld() const noexcept { return fd >= 0; }

    /** The lock file's name beside the exchange files. */
    static constexpr const char* kFileName = ".QuorPlugin.lock";

private:
    int fd = -1;
};
