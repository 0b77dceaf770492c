#include "run_program.h"

#include <cstdlib>
#include <sstream>

#ifndef _WIN32
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace gatecalc::cli {

namespace fs = std::filesystem;

std::vector<std::string> OutputLines(std::string_view output)
{
    std::vector<std::string> lines;
    std::istringstream in{std::string(output)};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

#ifdef _WIN32

std::filesystem::path FindProgram(std::string_view)
{
    return {};
}

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>&, const fs::path&)
{
    ProgramRun run;
    run.output = "cannot run " + program.string() + ": running programs is not supported on Windows";
    return run;
}

void EndRunningPrograms() { }

#else

std::filesystem::path FindProgram(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (true) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        std::error_code ignored;
        // Absolute, since the program runs in another folder.
        if (fs::is_regular_file(candidate, ignored) && ::access(candidate.c_str(), X_OK) == 0)
            return fs::absolute(candidate, ignored);
        if (colon == std::string_view::npos)
            return {};
        dirs.remove_prefix(colon + 1);
    }
}

namespace {

void ReadAll(int fd, std::string& sink)
{
    std::array<char, 4096> buffer{};
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        sink.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

// A pipe with both ends closed on exec. Where pipe2 exists the flag is set
// at once, so that a program started by another thread at the same moment
// inherits no end (the measurement starts programs from several threads);
// pipe2 is not everywhere (macOS).
bool MakePipe(std::array<int, 2>& ends)
{
#if defined(__linux__)
    return ::pipe2(ends.data(), O_CLOEXEC) == 0;
#else
    if (::pipe(ends.data()) != 0)
        return false;
    for (const int fd : ends)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

// The programs started and not yet reaped, each the leader of its process
// group. A pid stays here until it is reaped, so that no pid that the system
// may give again is ever killed.
struct RunningPrograms {
    std::mutex mutex;
    std::vector<pid_t> pids;
    bool ended = false; // EndRunningPrograms ran: no more programs
};

RunningPrograms& Running()
{
    static RunningPrograms running;
    return running;
}

// In the child between fork and exec (async-signal-safe calls only): the
// handlers this process set are put back to the default, so that a signal
// meant for the child before exec does not run the parent's handler; exec
// would reset them only then. Ignored signals stay ignored, as exec keeps
// them.
void DefaultCaughtSignals()
{
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action { };
        if (::sigaction(signal, nullptr, &action) != 0)
            continue;
        // A handler is caught whether set with sa_handler or sa_sigaction.
        const bool caught
            = (action.sa_flags & SA_SIGINFO) != 0 || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
        if (!caught)
            continue;
        struct sigaction fallback { };
        fallback.sa_handler = SIG_DFL;
        ::sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
    }
}

// Waits until the program has ended and reaps it; nullopt when
// EndRunningPrograms reaped it first.
std::optional<int> Reap(pid_t pid)
{
    // Waits without reaping (WNOWAIT): the pid stays the program's while
    // EndRunningPrograms may still kill its group.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) { }
    RunningPrograms& running = Running();
    const std::lock_guard lock(running.mutex);
    const auto entry = std::find(running.pids.begin(), running.pids.end(), pid);
    if (entry == running.pids.end())
        return std::nullopt;
    running.pids.erase(entry);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

} // namespace

void EndRunningPrograms()
{
    RunningPrograms& running = Running();
    const std::lock_guard lock(running.mutex);
    running.ended = true;
    for (const pid_t pid : running.pids) {
        if (::kill(-pid, SIGKILL) != 0)
            ::kill(pid, SIGKILL);
    }
    for (const pid_t pid : running.pids) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }
    running.pids.clear();
}

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder)
{
    // Everything the child needs is made before fork: between fork and exec
    // only async-signal-safe calls are allowed.
    std::vector<std::string> argvStrings{program.string()};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string programPath = program.string();
    const std::string directory = folder.string();

    ProgramRun run;
    // output: the child's standard output and error. failed: closed by a
    // successful exec; otherwise the child writes its errno into it.
    std::array<int, 2> output{};
    std::array<int, 2> failed{};
    if (!MakePipe(output)) {
        run.output = "cannot run " + programPath + ": " + std::strerror(errno);
        return run;
    }
    if (!MakePipe(failed)) {
        run.output = "cannot run " + programPath + ": " + std::strerror(errno);
        ::close(output[0]);
        ::close(output[1]);
        return run;
    }
    RunningPrograms& running = Running();
    pid_t pid = -1;
    int forkError = 0;
    {
        // Started and entered under the lock: EndRunningPrograms either
        // finds the program or has already ended the run.
        const std::lock_guard lock(running.mutex);
        if (running.ended) {
            forkError = ECANCELED;
        } else {
            // Every signal held back until the child has put its handlers back to the default.
            sigset_t all{};
            sigset_t previous{};
            ::sigfillset(&all);
            ::pthread_sigmask(SIG_SETMASK, &all, &previous);
            pid = ::fork();
            if (pid == 0) {
                ::setpgid(0, 0);
                DefaultCaughtSignals();
                ::sigprocmask(SIG_SETMASK, &previous, nullptr);
                const int devNull = ::open("/dev/null", O_RDONLY);
                if (devNull >= 0 && ::dup2(devNull, STDIN_FILENO) >= 0 && ::dup2(output[1], STDOUT_FILENO) >= 0
                    && ::dup2(output[1], STDERR_FILENO) >= 0 && ::chdir(directory.c_str()) == 0)
                    ::execv(programPath.c_str(), argv.data());
                const int error = errno;
                const ssize_t ignored = ::write(failed[1], &error, sizeof error);
                static_cast<void>(ignored);
                ::_exit(127);
            }
            forkError = errno;
            ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            if (pid > 0) {
                // Here too: the group must exist before anyone may kill it.
                ::setpgid(pid, pid);
                running.pids.push_back(pid);
            }
        }
    }
    ::close(output[1]);
    ::close(failed[1]);
    if (pid < 0) {
        ::close(output[0]);
        ::close(failed[0]);
        run.output = "cannot run " + programPath + ": "
            + (forkError == ECANCELED ? std::string("the run is being stopped") : std::strerror(forkError));
        return run;
    }
    ReadAll(output[0], run.output);
    ::close(output[0]);
    int childError = 0;
    const bool execFailed = ::read(failed[0], &childError, sizeof childError) == sizeof childError;
    ::close(failed[0]);

    const std::optional<int> status = Reap(pid);
    if (execFailed) {
        run.output = "cannot run " + programPath + " in " + directory + ": " + std::strerror(childError);
        return run;
    }
    run.started = true;
    if (status && WIFEXITED(*status))
        run.exitCode = WEXITSTATUS(*status);
    return run;
}

#endif

} // namespace gatecalc::cli
