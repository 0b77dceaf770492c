#include "folder_is_free.h"
#include "folder_lock.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <cwctype>
#include <memory>
#include <thread>
#include <windows.h>
#endif

namespace gatecalc {
namespace {

using testing::FolderIsFree;
using testing::ScratchDirectory;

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

#endif

} // namespace
} // namespace gatecalc
