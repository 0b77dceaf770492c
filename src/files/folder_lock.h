#pragma once

#ifdef _WIN32
#include <string>
#include <string_view>
#endif

namespace gatecalc {

// An exclusive lock on the current directory, taken for the time a run writes
// its include files there, so that runs started together into one folder
// (make -j) take turns and the folder always holds one run's set. The
// constructor waits while another process holds the lock; the lock ends with
// the process however it ends. POSIX: flock on the folder. Windows: a named
// mutex in the session's Local\ namespace, named after the folder's full path
// (FolderMutexName); WebAssembly: none. A mutex belongs to a thread, so
// Release() must be called (or the object destroyed) on the thread that
// constructed it. Where the
// folder cannot be locked (no read access to it, a file system without locks)
// nothing is held and the run goes on without waiting.
class FolderLock {
public:
    // take false: hold nothing (for a caller that already holds the lock).
    explicit FolderLock(bool take = true);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Gives the lock up before the end of the object's life; safe to repeat.
    void Release();
#ifdef _WIN32
    bool Held() const
    {
        return mutex_ != nullptr;
    }
#else
    bool Held() const
    {
        return fd_ >= 0;
    }
#endif

private:
#ifdef _WIN32
    void* mutex_ = nullptr; // the mutex's HANDLE, owned by the constructing thread
#else
    int fd_ = -1;
#endif
};

#ifdef _WIN32
// The mutex name for the folder at fullPath, a full path as
// GetFinalPathNameByHandleW gives it: "Local\gatecalc-folder:" and the path
// without its "\\?\" prefix, in upper case, with "/" for "\". A name that
// would not fit MAX_PATH is "Local\gatecalc-folder-fnv1a64:" and 16 hex
// digits of the 64-bit FNV-1a hash of that upper-case path instead.
std::wstring FolderMutexName(std::wstring_view fullPath);

// FolderMutexName of the current directory, resolved through links, drive
// substitutions and short names; empty where the folder cannot be opened.
std::wstring CurrentFolderMutexName();
#endif

} // namespace gatecalc
