#include "folder_lock.h"

#ifdef _WIN32
#include <cstdint>
#include <vector>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace gatecalc {

#if defined(__EMSCRIPTEN__)

// WebAssembly has no file locks (emscripten's flock does nothing): under node
// runs into one folder are not kept apart, and the page's folder is its own.
FolderLock::FolderLock(bool) { }

void FolderLock::Release() { }

#elif !defined(_WIN32)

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

namespace {

// The letter case folded as Windows file systems fold names: the invariant
// locale's upper case, without linguistic rules.
std::wstring UpperCase(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int needed
        = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0)
        return std::wstring(text);
    std::wstring upper(static_cast<std::size_t>(needed), L'\0');
    const int written = ::LCMapStringEx(
        LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), length, upper.data(), needed, nullptr, nullptr, 0);
    if (written <= 0)
        return std::wstring(text);
    upper.resize(static_cast<std::size_t>(written));
    return upper;
}

// 64-bit FNV-1a over the UTF-16 code units, low byte first.
std::uint64_t Fnv1a64(std::wstring_view text)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const wchar_t unit : text) {
        const auto value = static_cast<unsigned>(static_cast<std::uint16_t>(unit));
        for (const unsigned byte : {value & 0xFFU, value >> 8U}) {
            hash ^= byte;
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

std::wstring Hex(std::uint64_t value)
{
    std::wstring digits(16, L'0');
    for (std::size_t i = digits.size(); i-- > 0; value >>= 4U)
        digits[i] = L"0123456789ABCDEF"[value & 0xFU];
    return digits;
}

// What GetFinalPathNameByHandleW gives for the open folder, or empty.
std::wstring FinalPath(HANDLE folder)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            folder, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length + 1); // too small: length is the size needed, with the NUL
    }
}

} // namespace

std::wstring FolderMutexName(std::wstring_view fullPath)
{
    constexpr std::wstring_view kLongPathPrefix = L"\\\\?\\";
    if (fullPath.starts_with(kLongPathPrefix))
        fullPath.remove_prefix(kLongPathPrefix.size());
    std::wstring path = UpperCase(fullPath);
    // "\" would start a further namespace level; "/" cannot occur in a Windows path.
    for (wchar_t& c : path) {
        if (c == L'\\')
            c = L'/';
    }
    std::wstring name = L"Local\\gatecalc-folder:" + path;
    if (name.size() < MAX_PATH)
        return name;
    return L"Local\\gatecalc-folder-fnv1a64:" + Hex(Fnv1a64(path));
}

std::wstring CurrentFolderMutexName()
{
    const HANDLE folder
        = ::CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return {};
    const std::wstring path = FinalPath(folder);
    ::CloseHandle(folder);
    return path.empty() ? std::wstring() : FolderMutexName(path);
}

// The mutex is not inherited by the programs a run starts; the system
// releases it (as abandoned) when the process ends without releasing it.
FolderLock::FolderLock(bool take)
{
    if (!take)
        return;
    const std::wstring name = CurrentFolderMutexName();
    if (name.empty())
        return;
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr)
        return;
    // WAIT_ABANDONED: its last owner ended while holding it; it is ours now.
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return;
    }
    mutex_ = mutex;
}

void FolderLock::Release()
{
    if (mutex_ == nullptr)
        return;
    ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
    mutex_ = nullptr;
}

#endif

FolderLock::~FolderLock()
{
    Release();
}

} // namespace gatecalc
