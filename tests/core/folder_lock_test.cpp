#include "calculate.h"
#include "failure.h"
#include "fake_window.h"
#include "folder_lock.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <cwctype>
#include <memory>
#include <thread>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace gatecalc {
namespace {

using testing::FakeWindow;
using testing::ScratchDirectory;

#ifdef _WIN32

// Whether another thread could take the current folder's mutex right now
// (its owner thread would take it again at will).
bool FolderIsFree()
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
bool FolderIsFree()
{
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

#endif

TEST(FolderLock, IsExclusiveUntilReleased)
{
    ScratchDirectory scratch;
    {
        FolderLock lock;
        EXPECT_TRUE(lock.Held());
        EXPECT_FALSE(FolderIsFree());
        lock.Release();
        EXPECT_FALSE(lock.Held());
        EXPECT_TRUE(FolderIsFree());
        lock.Release();
    }
    {
        const FolderLock lock;
        EXPECT_FALSE(FolderIsFree());
    }
    EXPECT_TRUE(FolderIsFree());
}

// Notes at each repaint and message whether the folder was locked then.
class LockWatchingWindow : public FakeWindow {
public:
    std::vector<std::string> seen;

    void Repaint() override
    {
        FakeWindow::Repaint();
        seen.push_back(std::string("repaint ") + (FolderIsFree() ? "free" : "locked"));
    }
    void ShowMessage(std::string_view text) override
    {
        FakeWindow::ShowMessage(text);
        seen.push_back(std::string("message ") + (FolderIsFree() ? "free" : "locked"));
    }
};

// Locked from before the first file until the last is closed; the closing
// message of a run is shown with the folder free again.
TEST(FolderLock, CalculateHoldsItWhileWritingOnly)
{
    const struct {
        const char* name;
        int row;
        const char* crystal;
        const char* expected;
        std::vector<std::string> seen;
    } cases[] = {
        {"led", 0, "4", "1000000", {"repaint free", "repaint locked", "message free"}},
        {"vhf and uhf", 1, "4", "1000000",
            {"repaint free", "repaint locked", "message locked", "repaint locked", "message free"}},
        {"lcd", 10, "4", "1000000", {"repaint free", "repaint locked"}},
        {"not found", 0, "20", "1000000", {"repaint free", "message free"}},
        {"ratio refused", 0, "4", "2500000", {"repaint free", "message free"}},
        {"range refused", 0, "30", "1000000", {"repaint free", "message free"}},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        LockWatchingWindow window;
        window.row = c.row;
        window.Set(InputField::Crystal, c.crystal);
        window.Set(InputField::Expected, c.expected);
        RunCalculate(window);
        EXPECT_EQ(window.seen, c.seen) << c.name;
        EXPECT_TRUE(FolderIsFree()) << c.name;
    }
}

TEST(FolderLock, AFailureWhileWritingGivesItUp)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory("z4led.inc");
    FakeWindow window;
    window.Set(InputField::Crystal, "4");
    EXPECT_THROW(RunCalculate(window), CalcFailure);
    EXPECT_TRUE(FolderIsFree());
}

TEST(FolderLock, CalculateLeavesALockItsCallerHoldsAlone)
{
    ScratchDirectory scratch;
    const FolderLock callerLock;
    FakeWindow window;
    window.Set(InputField::Crystal, "4");
    CalcExtras extras;
    extras.FolderLockedByCaller = true;
    EXPECT_EQ(RunCalculate(window, extras), CalcOutcome::AllFound);
    EXPECT_TRUE(std::filesystem::exists("z4led.inc"));
    EXPECT_FALSE(FolderIsFree());
}

#ifdef _WIN32

TEST(FolderLock, MutexNameIsTheFoldedPathOrItsHash)
{
    EXPECT_EQ(FolderMutexName(L"\\\\?\\C:\\Work\\Fw"), L"Local\\gatecalc-folder:C:/WORK/FW");
    EXPECT_EQ(FolderMutexName(L"c:\\work\\fw"), FolderMutexName(L"\\\\?\\C:\\WORK\\FW"));
    EXPECT_EQ(FolderMutexName(L"\\\\?\\UNC\\server\\share"), L"Local\\gatecalc-folder:UNC/SERVER/SHARE");
    EXPECT_NE(FolderMutexName(L"C:\\fw1"), FolderMutexName(L"C:\\fw2"));

    // Past MAX_PATH: hashed, case folded first.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'a');
    const std::wstring hashed = FolderMutexName(deep);
    EXPECT_LT(hashed.size(), std::size_t{MAX_PATH});
    EXPECT_TRUE(hashed.starts_with(L"Local\\gatecalc-folder-fnv1a64:")) << hashed.size();
    EXPECT_EQ(hashed.size(), std::wstring_view(L"Local\\gatecalc-folder-fnv1a64:").size() + 16);
    EXPECT_EQ(FolderMutexName(L"c:\\" + std::wstring(300, L'A')), hashed);
    EXPECT_NE(FolderMutexName(deep + L"b"), hashed);

    // The longest path kept as it stands, and the first one hashed.
    const std::size_t room = MAX_PATH - 1 - std::wstring_view(L"Local\\gatecalc-folder:").size();
    EXPECT_EQ(FolderMutexName(std::wstring(room, L'A')).size(), std::size_t{MAX_PATH - 1});
    EXPECT_TRUE(FolderMutexName(std::wstring(room + 1, L'A')).starts_with(L"Local\\gatecalc-folder-fnv1a64:"));

    for (const std::wstring& name : {hashed, FolderMutexName(L"C:\\Work\\Fw")})
        EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);
}

// Every spelling of one folder names one mutex.
TEST(FolderLock, OneFolderHasOneNameHoweverItIsSpelled)
{
    ScratchDirectory scratch;
    const std::wstring name = CurrentFolderMutexName();
    ASSERT_FALSE(name.empty());
    std::filesystem::create_directory("sub");
    std::wstring upper = scratch.path().wstring();
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    for (const std::wstring& spelling : {upper, scratch.path().wstring() + L"\\sub\\.."}) {
        ASSERT_TRUE(::SetCurrentDirectoryW(spelling.c_str()));
        EXPECT_EQ(CurrentFolderMutexName(), name);
    }
    ASSERT_TRUE(::SetCurrentDirectoryW(L"sub"));
    EXPECT_NE(CurrentFolderMutexName(), name);
    std::filesystem::current_path(scratch.path());
}

// A holder that ends without giving the lock up (a thread here, a process
// just the same) leaves it to the next one that waits for it.
TEST(FolderLock, AnAbandonedLockPassesOn)
{
    ScratchDirectory scratch;
    std::unique_ptr<FolderLock> abandoned;
    std::thread([&] { abandoned = std::make_unique<FolderLock>(); }).join();
    ASSERT_TRUE(abandoned->Held());
    {
        const FolderLock lock;
        EXPECT_TRUE(lock.Held());
        EXPECT_FALSE(FolderIsFree());
    }
    EXPECT_TRUE(FolderIsFree());
    abandoned.reset(); // after the lock above: its release would fail anyway, not being the owner
}

#else

// A folder the run may write into but not read cannot be opened for the
// lock: the run goes on as it always did.
TEST(FolderLock, AFolderThatCannotBeLockedIsWrittenAnyway)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory("write-only");
    std::filesystem::permissions("write-only",
        std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec | std::filesystem::perms::group_write
            | std::filesystem::perms::group_exec | std::filesystem::perms::others_write
            | std::filesystem::perms::others_exec);
    const std::string outcome = testing::AsUnprivilegedUser([] {
        if (::chdir("write-only") != 0)
            return std::string("cannot enter");
        const FolderLock lock;
        if (lock.Held())
            return std::string("locked");
        FakeWindow window;
        window.Set(InputField::Crystal, "4");
        const bool found = RunCalculate(window) == CalcOutcome::AllFound;
        return std::string(found ? "found " : "not found ") + window.Results();
    });
    EXPECT_EQ(outcome, "found 41 182 29  1");
    for (const char* name : {"iftable.inc", "t1234led.inc", "z4led.inc"})
        EXPECT_TRUE(std::filesystem::exists(scratch.path() / "write-only" / name)) << name;
}

#endif

} // namespace
} // namespace gatecalc
