#include "process_runner.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gatecalc::testing {

namespace {

bool IsLocaleVariable(std::string_view entry)
{
    return entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=") || entry.starts_with("LC_");
}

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
    if (::pipe(outPipe.data()) != 0 || ::pipe(errPipe.data()) != 0)
        throw std::runtime_error("pipe failed");

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        if (::chdir(directory.c_str()) == 0)
            ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    ProcessResult result;
    DrainPipes(outPipe[0], errPipe[0], result);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace gatecalc::testing
