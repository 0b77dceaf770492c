#pragma once

namespace gatecalc {

// An exclusive advisory lock on the current directory, taken for the time a
// run writes its include files there, so that runs started together into one
// folder (make -j) take turns and the folder always holds one run's set.
// The constructor waits while another process holds the lock. Where the
// folder cannot be locked (no read access to it, a file system without
// locks, Windows) nothing is held and the run goes on without waiting.
class FolderLock {
public:
    // take false: hold nothing (for a caller that already holds the lock).
    explicit FolderLock(bool take = true);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Gives the lock up before the end of the object's life; safe to repeat.
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace gatecalc
