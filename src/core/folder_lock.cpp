#include "folder_lock.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace gatecalc {

#ifndef _WIN32

// flock on the folder itself: no lock file appears beside the include files,
// and the lock ends with the process however it ends.
FolderLock::FolderLock(bool take)
{
    if (!take)
        return;
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

void FolderLock::Release()
{
    if (fd_ < 0)
        return;
    // Closing the only descriptor of the open folder drops its lock.
    ::close(fd_);
    fd_ = -1;
}

#else

// No folder lock on Windows: runs into one folder are not kept apart there.
FolderLock::FolderLock(bool) { }

void FolderLock::Release() { }

#endif

FolderLock::~FolderLock()
{
    Release();
}

} // namespace gatecalc
