#include "process_runner.h"

#include <array>
#include <stdexcept>
#include <string_view>
#ifdef _WIN32
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace gatecalc::testing {

namespace {

bool IsLocaleVariable(std::string_view entry)
{
    return entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=") || entry.starts_with("LC_");
}

} // namespace

#ifdef _WIN32

namespace {

// Quotes one argument so that the C runtime's command-line parser gives it back unchanged.
std::string QuotedArgument(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

// The environment block of the child: "NAME=value" strings, each ended by a
// NUL, the block by another.
std::string ChildEnvironmentBlock(const std::vector<std::string>& localeEnvironment)
{
    std::string block;
    char* strings = ::GetEnvironmentStringsA();
    for (const char* entry = strings; *entry != '\0'; entry += std::string_view(entry).size() + 1) {
        if (!IsLocaleVariable(entry))
            block.append(entry).push_back('\0');
    }
    ::FreeEnvironmentStringsA(strings);
    for (const std::string& entry : localeEnvironment)
        block.append(entry).push_back('\0');
    block.push_back('\0');
    return block;
}

std::string ReadAll(HANDLE pipe)
{
    std::string text;
    std::array<char, 4096> buffer{};
    DWORD got = 0;
    while (::ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
        text.append(buffer.data(), got);
    ::CloseHandle(pipe);
    return text;
}

// The C runtime ends printed lines with CR LF on Windows; the tests compare lines.
std::string WithLineFeeds(std::string text)
{
    for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos;)
        text.erase(pos, 1);
    return text;
}

// "error 2 (The system cannot find the file specified.)" for GetLastError()'s code.
std::string SystemErrorText(DWORD code)
{
    std::array<char, 512> text{};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        text.data(), static_cast<DWORD>(text.size()), nullptr);
    std::string message(text.data(), length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : " (" + message + ")");
}

void CreateChildPipe(HANDLE& readEnd, HANDLE& writeEnd)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0) || !::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0))
        throw std::runtime_error("CreatePipe failed: " + SystemErrorText(::GetLastError()));
}

// How often a child is started before wine's start-up failure (see
// StartChild) fails the test.
constexpr int kStartAttempts = 3;

std::atomic<int> startsMade{0};
std::atomic<int> startsRetried{0};

// At the end of the test program: how many of its children's starts wine
// failed and were made again.
class StartCount : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::printf("child starts retried after wine's start-up failure: %d (of %d starts)\n", startsRetried.load(),
            startsMade.load());
    }
};

[[maybe_unused]] ::testing::Environment* const kStartCount = ::testing::AddGlobalTestEnvironment(new StartCount);

// The job every child runs in. Closing its last handle ends whatever is
// still in it, so no child outlives the test program, however that ends
// (killed by ctest's timeout too).
HANDLE ChildJob()
{
    static const HANDLE job = [] {
        const HANDLE created = ::CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created == nullptr
            || !::SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits))
            throw std::runtime_error("CreateJobObject failed: " + SystemErrorText(::GetLastError()));
        return created;
    }();
    return job;
}

// A child started with its output on pipes of ours; when CreateProcess
// failed, started is false and failure says why, with the command line.
struct Child {
    bool started = false;
    std::string failure;
    PROCESS_INFORMATION process{};
    HANDLE outRead = nullptr;
    HANDLE errRead = nullptr;
};

Child StartChild(const std::string& program, const std::vector<std::string>& args,
    const std::filesystem::path& workingDirectory, const std::vector<std::string>& localeEnvironment, DWORD flags)
{
    std::string commandLine = QuotedArgument(program);
    for (const std::string& argument : args)
        commandLine += " " + QuotedArgument(argument);
    std::string environment = ChildEnvironmentBlock(localeEnvironment);
    const std::string directory = workingDirectory.string();

    Child child;
    HANDLE outWrite = nullptr;
    HANDLE errWrite = nullptr;
    CreateChildPipe(child.outRead, outWrite);
    CreateChildPipe(child.errRead, errWrite);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    // Under wine a new process now and then ends inside wine's own start-up,
    // before the program's first instruction; wine then fails CreateProcess
    // with ERROR_INTERNAL_ERROR. The program has not run, so starting it again
    // is no second run of it; each such start is counted. Any other failure,
    // or that one three times, fails the test with its reason. The child
    // starts suspended, so that it is in the job before it runs.
    DWORD error = 0;
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        child.started = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                            flags | CREATE_SUSPENDED, environment.data(), directory.c_str(), &startup, &child.process)
            != FALSE;
        error = child.started ? 0 : ::GetLastError();
        if (error != ERROR_INTERNAL_ERROR)
            break;
        ++startsRetried;
        std::fprintf(stderr, "wine could not start %s (%s), attempt %d of %d\n", commandLine.c_str(),
            SystemErrorText(error).c_str(), attempt, kStartAttempts);
    }
    ++startsMade;
    if (!child.started) {
        child.failure = "CreateProcess failed with " + SystemErrorText(error) + " for " + commandLine + " in "
            + directory + (error == ERROR_INTERNAL_ERROR ? " (" + std::to_string(kStartAttempts) + " times)" : "");
    } else if (!::AssignProcessToJobObject(ChildJob(), child.process.hProcess)) {
        child.failure
            = "AssignProcessToJobObject failed with " + SystemErrorText(::GetLastError()) + " for " + commandLine;
        ::TerminateProcess(child.process.hProcess, 1);
        ::CloseHandle(child.process.hThread);
        ::CloseHandle(child.process.hProcess);
        child.started = false;
    } else if ((flags & CREATE_SUSPENDED) == 0) {
        ::ResumeThread(child.process.hThread);
    }
    ::CloseHandle(outWrite);
    ::CloseHandle(errWrite);
    if (!child.started) {
        ::CloseHandle(child.outRead);
        ::CloseHandle(child.errRead);
    }
    return child;
}

// Reads the child's output until it closes it and waits for its end.
ProcessResult FinishChild(const Child& child)
{
    // Both pipes are read at once, so neither can fill up and block the child.
    ProcessResult result;
    std::thread errReader([&] { result.Stderr = WithLineFeeds(ReadAll(child.errRead)); });
    result.Stdout = WithLineFeeds(ReadAll(child.outRead));
    errReader.join();
    ::WaitForSingleObject(child.process.hProcess, INFINITE);
    DWORD status = 0;
    result.ExitStatus = ::GetExitCodeProcess(child.process.hProcess, &status) ? static_cast<int>(status) : -1;
    ::CloseHandle(child.process.hThread);
    ::CloseHandle(child.process.hProcess);
    return result;
}

} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
    const std::filesystem::path& workingDirectory, const std::vector<std::string>& localeEnvironment)
{
    const Child child = StartChild(program, args, workingDirectory, localeEnvironment, 0);
    if (!child.started)
        throw std::runtime_error(child.failure);
    return FinishChild(child);
}

std::vector<ProcessResult> RunProcessesTogether(
    const std::vector<std::vector<std::string>>& commands, const std::filesystem::path& workingDirectory)
{
    std::vector<Child> children;
    for (const std::vector<std::string>& command : commands)
        children.push_back(
            StartChild(command.front(), {command.begin() + 1, command.end()}, workingDirectory, {}, CREATE_SUSPENDED));
    // One that could not start fails the round: the others, still suspended,
    // are ended without running.
    for (const Child& failed : children) {
        if (failed.started)
            continue;
        for (const Child& child : children) {
            if (!child.started)
                continue;
            ::TerminateProcess(child.process.hProcess, 1);
            ::CloseHandle(child.outRead);
            ::CloseHandle(child.errRead);
            ::CloseHandle(child.process.hThread);
            ::CloseHandle(child.process.hProcess);
        }
        throw std::runtime_error(failed.failure);
    }
    for (const Child& child : children)
        ::ResumeThread(child.process.hThread);
    std::vector<ProcessResult> results(children.size());
    std::vector<std::thread> finishers;
    for (std::size_t i = 0; i < children.size(); ++i)
        finishers.emplace_back([&, i] { results[i] = FinishChild(children[i]); });
    for (std::thread& finisher : finishers)
        finisher.join();
    return results;
}

#else

namespace {

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& localeEnvironment)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!IsLocaleVariable(*entry))
            entries.emplace_back(*entry);
    }
    entries.insert(entries.end(), localeEnvironment.begin(), localeEnvironment.end());
    return entries;
}

std::vector<char*> NullTerminated(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads both pipes until both are closed, so neither stream can fill up and block the child.
void DrainPipes(int stdoutFd, int stderrFd, ProcessResult& result)
{
    std::array<pollfd, 2> fds{{{stdoutFd, POLLIN, 0}, {stderrFd, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.Stdout, &result.Stderr};
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds.at(i).fd < 0 || fds.at(i).revents == 0)
                continue;
            std::array<char, 4096> buffer{};
            const ssize_t got = ::read(fds.at(i).fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ::close(fds.at(i).fd);
                fds.at(i).fd = -1;
                --open;
                continue;
            }
            sinks.at(i)->append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
}

} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
    const std::filesystem::path& workingDirectory, const std::vector<std::string>& localeEnvironment)
{
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = ChildEnvironment(localeEnvironment);
    std::vector<char*> argv = NullTerminated(argvStrings);
    std::vector<char*> envp = NullTerminated(envStrings);
    const std::string directory = workingDirectory.string();

    std::array<int, 2> outPipe{};
    std::array<int, 2> errPipe{};
    // The child writes the errno of a failed chdir or execve here; a
    // successful execve closes it unwritten.
    std::array<int, 2> execPipe{};
    if (::pipe(outPipe.data()) != 0 || ::pipe(errPipe.data()) != 0 || ::pipe2(execPipe.data(), O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno) + " for " + program);
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        ::close(execPipe[0]);
        if (::chdir(directory.c_str()) == 0)
            ::execve(argv.front(), argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(execPipe[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(execPipe[1]);
    int execError = 0;
    ssize_t got = 0;
    while ((got = ::read(execPipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) { }
    ::close(execPipe[0]);

    ProcessResult result;
    DrainPipes(outPipe[0], errPipe[0], result);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    if (got == static_cast<ssize_t>(sizeof execError)) {
        std::string commandLine = program;
        for (const std::string& argument : args)
            commandLine += " " + argument;
        throw std::runtime_error("cannot start " + commandLine + " in " + directory + ": " + std::strerror(execError));
    }
    result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

#endif

} // namespace gatecalc::testing
