// gatecalc-cli ended by SIGTERM, SIGINT or SIGHUP while the gpasm or gpsim it
// started still runs: it ends them, removes its scratch folders and dies of
// that signal. Fake tools first on PATH write their pid into a file and then
// wait in flock(1) on a lock the test holds, so the signal always comes while
// they run; the test learns of each start through inotify, without a sleep.

#include "run_program.h"
#include "scratch_folder.h"
#include "side_by_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace gatecalc::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kFirmware = fs::path(GATECALC_FIRMWARE_DIR) / "all_led.asm";

// The signal goes to gatecalc-cli alone (kill), or to its process group, as a
// terminal sends Ctrl-C's SIGINT to the whole foreground job.
enum class Aim { Process, Group };

// AllWait: every gpasm and gpsim waits, so the run stops at its first
// program. TrialsWait: the first gpasm run and gpsim are the real ones and
// every later gpasm waits, so the measurement's trials wait side by side.
enum class Fakes { AllWait, TrialsWait };

struct SignalCase {
    std::string Name;
    std::vector<std::string> Args;
    int Signal;
    Aim To;
    Fakes Tools;
};

// The case's name in a failure's message.
void PrintTo(const SignalCase& test, std::ostream* out)
{
    *out << test.Name;
}

const std::vector<std::string> kMeasure{"--measure", kFirmware.string(), "--gate", "start_gate:end_gate"};
const std::vector<std::string> kVerify{
    "--project", "0", "--xtal", "4", "--verify", kFirmware.string(), "--gate", "start_gate:end_gate"};

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

std::string StatusText(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("death by ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

class CliSignal : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(root_.Failure(), "");
        // What gatecalc-cli leaves running becomes the test's child, to be
        // seen and waited for.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0) << std::strerror(errno);
        flock_ = cli::FindProgram("flock");
        ASSERT_FALSE(flock_.empty()) << "flock (util-linux) is not on PATH";
        if (GetParam().Tools == Fakes::TrialsWait) {
            for (const char* program : {"gpasm", "gpsim"}) {
                if (cli::FindProgram(program).empty())
                    GTEST_SKIP() << program << " is not installed (package gputils / gpsim)";
            }
        }
        for (const fs::path& folder : {Tmp(), Bin(), Out()})
            fs::create_directory(folder);
        hold_ = ::open(Path("hold").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(hold_, 0) << std::strerror(errno);
        ASSERT_EQ(::flock(hold_, LOCK_EX), 0) << std::strerror(errno);
        WriteFakes();
        inotify_ = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(inotify_, 0) << std::strerror(errno);
        ASSERT_GE(::inotify_add_watch(inotify_, root_.Path().c_str(), IN_CLOSE_WRITE), 0) << std::strerror(errno);
    }

    // Whatever a failed test left: gatecalc-cli is killed, the lock let go,
    // so that every fake still there ends, and each is waited for before the
    // folder goes.
    void TearDown() override
    {
        if (cli_ > 0)
            ::kill(-cli_, SIGKILL);
        for (const int fd : {hold_, inotify_, stderr_}) {
            if (fd >= 0)
                ::close(fd);
        }
        int status = 0;
        while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) { }
    }

    fs::path Path(const std::string& name) const { return root_.Path() / name; }
    fs::path Tmp() const { return Path("tmp"); }
    fs::path Bin() const { return Path("bin"); }
    fs::path Out() const { return Path("out"); }

    void WriteFake(const std::string& program, const std::string& firstRun) const
    {
        const fs::path script = Bin() / program;
        std::ofstream(script) << "#!/bin/sh\n"
                              << firstRun << "echo $$ >>" << Quoted(Path("started")) << "\nexec " << Quoted(flock_)
                              << " " << Quoted(Path("hold")) << " true\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    void WriteFakes() const
    {
        if (GetParam().Tools == Fakes::AllWait) {
            WriteFake("gpsim", "");
            WriteFake("gpasm", "");
            return;
        }
        // With noclobber the file is made by the first caller alone; true is
        // a builtin, so the fake starts no process of its own.
        WriteFake("gpasm",
            "set -C\nif true 2>/dev/null >" + Quoted(Path("first-gpasm")) + "; then exec "
                + Quoted(cli::FindProgram("gpasm")) + " \"$@\"; fi\n");
    }

    // gatecalc-cli in out/, leading a process group of its own, with bin/
    // first on PATH, tmp/ as TMPDIR and the stop signals at their defaults;
    // its standard error comes through a pipe, whose end tells that it has
    // ended.
    void Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> environment{"TMPDIR=" + Tmp().string()};
        const char* path = std::getenv("PATH");
        environment.push_back("PATH=" + Bin().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text = *entry;
            if (!text.starts_with("TMPDIR=") && !text.starts_with("PATH="))
                environment.emplace_back(text);
        }
        std::vector<std::string> argvStrings{GATECALC_CLI_PATH};
        argvStrings.insert(argvStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        std::vector<char*> envp;
        for (std::string& text : argvStrings)
            argv.push_back(text.data());
        for (std::string& text : environment)
            envp.push_back(text.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const std::string directory = Out().string();

        std::array<int, 2> errPipe{};
        ASSERT_EQ(::pipe2(errPipe.data(), O_CLOEXEC), 0) << std::strerror(errno);
        cli_ = ::fork();
        ASSERT_GE(cli_, 0) << std::strerror(errno);
        if (cli_ == 0) {
            ::setpgid(0, 0);
            // As a shell starts a job in the foreground: the test itself may
            // run in the background of one, with SIGINT ignored, which
            // gatecalc-cli would keep ignoring.
            for (const int stop : {SIGHUP, SIGINT, SIGTERM})
                ::signal(stop, SIG_DFL);
            sigset_t none{};
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0 && ::dup2(devNull, STDIN_FILENO) >= 0 && ::dup2(devNull, STDOUT_FILENO) >= 0
                && ::dup2(errPipe[1], STDERR_FILENO) >= 0 && ::chdir(directory.c_str()) == 0)
                ::execve(argv.front(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::setpgid(cli_, cli_);
        ::close(errPipe[1]);
        stderr_ = errPipe[0];
    }

    // The pids the fakes wrote, complete lines only.
    std::vector<pid_t> Started() const
    {
        std::ifstream in(Path("started"));
        std::vector<pid_t> pids;
        std::string line;
        while (std::getline(in, line) && !in.eof())
            pids.push_back(static_cast<pid_t>(std::stol(line)));
        return pids;
    }

    // Reads what gatecalc-cli writes to standard error; false at its end.
    bool ReadStderr()
    {
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        while ((got = ::read(stderr_, buffer.data(), buffer.size())) < 0 && errno == EINTR) { }
        if (got <= 0)
            return false;
        stderrText_.append(buffer.data(), static_cast<std::size_t>(got));
        return true;
    }

    // Waits until count fakes have started; false when gatecalc-cli ended first.
    bool WaitForStarts(std::size_t count)
    {
        while (Started().size() < count) {
            std::array<pollfd, 2> fds{{{inotify_, POLLIN, 0}, {stderr_, POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                ADD_FAILURE() << "poll: " << std::strerror(errno);
                return false;
            }
            if (fds[0].revents != 0) {
                std::array<char, 4096> events{};
                if (::read(inotify_, events.data(), events.size()) < 0 && errno != EAGAIN && errno != EINTR)
                    return false;
            }
            if (fds[1].revents != 0 && !ReadStderr())
                return false;
        }
        return true;
    }

    // Standard error to its end, then the death of gatecalc-cli.
    int WaitForEnd()
    {
        while (ReadStderr()) { }
        int status = 0;
        while (::waitpid(cli_, &status, 0) < 0 && errno == EINTR) { }
        cli_ = -1;
        return status;
    }

    // The pids of started that are still there, zombies too.
    static std::vector<pid_t> StillThere(const std::vector<pid_t>& started)
    {
        std::vector<pid_t> there;
        for (const pid_t pid : started) {
            if (::kill(pid, 0) == 0 || errno != ESRCH)
                there.push_back(pid);
        }
        return there;
    }

    // Whether the test has a child, running or not yet waited for: as a
    // subreaper it is the parent of every process that gatecalc-cli left.
    static bool AnyChild()
    {
        siginfo_t child{};
        return ::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) == 0;
    }

    std::vector<std::string> TmpEntries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Tmp()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ScratchFolder root_{"gatecalc-signal-test-"};
    fs::path flock_;
    int hold_ = -1;
    int inotify_ = -1;
    int stderr_ = -1;
    pid_t cli_ = -1;
    std::string stderrText_;
};

TEST_P(CliSignal, EndsItsProgramsRemovesItsFoldersAndDiesOfTheSignal)
{
    const SignalCase& test = GetParam();
    // TrialsWait: up to four trials' gpasm waiting at once, as many as the
    // measurement runs side by side.
    const std::size_t waiting = test.Tools == Fakes::AllWait ? 1 : std::min(4u, cli::UsableCores());
    Start(test.Args);
    ASSERT_TRUE(WaitForStarts(waiting)) << "gatecalc-cli ended before " << waiting
                                        << " gpasm or gpsim started; standard error:\n"
                                        << stderrText_;
    ASSERT_EQ(::kill(test.To == Aim::Group ? -cli_ : cli_, test.Signal), 0) << std::strerror(errno);
    const int status = WaitForEnd();

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == test.Signal)
        << StatusText(status) << ", not death by " << ::strsignal(test.Signal) << "; standard error:\n"
        << stderrText_;
    const std::vector<pid_t> started = Started();
    EXPECT_EQ(StillThere(started), std::vector<pid_t>{})
        << "of the programs started: " << ::testing::PrintToString(started);
    EXPECT_FALSE(AnyChild()) << "gatecalc-cli left a process";
    EXPECT_EQ(TmpEntries(), std::vector<std::string>{});
}

std::vector<SignalCase> Cases()
{
    return {
        {"MeasureTerminated", kMeasure, SIGTERM, Aim::Process, Fakes::AllWait},
        {"MeasureCtrlCOnTheJob", kMeasure, SIGINT, Aim::Group, Fakes::AllWait},
        {"VerifyHungUp", kVerify, SIGHUP, Aim::Process, Fakes::AllWait},
        {"MeasureTrialsTerminated", kMeasure, SIGTERM, Aim::Process, Fakes::TrialsWait},
        {"MeasureTrialsCtrlCOnTheJob", kMeasure, SIGINT, Aim::Group, Fakes::TrialsWait},
    };
}

INSTANTIATE_TEST_SUITE_P(Group, CliSignal, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<SignalCase>& row) { return row.param.Name; });

} // namespace
} // namespace gatecalc::testing
