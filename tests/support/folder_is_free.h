#pragma once

// Whether the current folder's lock (FolderLock) is free: what the tests of
// the lock and of the runs that take it look at.

#include "folder_lock.h"

#ifdef _WIN32
#include <string>
#include <thread>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace gatecalc::testing {

#ifdef _WIN32

// Whether another thread could take the current folder's mutex right now
// (its owner thread would take it again at will).
inline bool FolderIsFree()
{
    const std::wstring name = CurrentFolderMutexName();
    bool free = false;
    std::thread([&] {
        const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
        if (mutex == nullptr) {
            free = ::GetLastError() == ERROR_FILE_NOT_FOUND; // no lock object at all
            return;
        }
        const DWORD waited = ::WaitForSingleObject(mutex, 0);
        free = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        if (free)
            ::ReleaseMutex(mutex);
        ::CloseHandle(mutex);
    }).join();
    return free;
}

#else

// Whether another open of the current folder could take the lock right now.
inline bool FolderIsFree()
{
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

#endif

} // namespace gatecalc::testing
