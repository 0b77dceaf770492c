#include "calculate.h"
#include "failure.h"
#include "fake_window.h"
#include "folder_is_free.h"
#include "folder_lock.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace gatecalc {
namespace {

using testing::FakeWindow;
using testing::FolderIsFree;
using testing::ScratchDirectory;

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

#ifndef _WIN32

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
