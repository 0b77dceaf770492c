#pragma once

// Test helpers for code that writes include files into the current directory.

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace gatecalc::testing {

// A scratch folder that is the current directory for the life of the object.
// Unlike the gate check's, others may enter it: the tests that drop to the
// user "nobody" must reach the files in it to be refused writing them.
class ScratchDirectory {
public:
    ScratchDirectory()
        : previous_(std::filesystem::current_path())
    {
        if (!folder_.Failure().empty())
            throw std::runtime_error("cannot create a scratch directory: " + folder_.Failure());
        std::filesystem::permissions(folder_.Path(),
            std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
                | std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        std::filesystem::current_path(folder_.Path());
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return folder_.Path(); }

private:
    std::filesystem::path previous_;
    ScratchFolder folder_{"gatecalc-test-"};
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the action as the unprivileged user "nobody" when the tests run as
// root (who may write anywhere), or directly otherwise. Returns what the
// action returned, or "crashed". On Windows no user bypasses a read-only file,
// so the action runs directly.
inline std::string AsUnprivilegedUser(const std::function<std::string()>& action)
{
#ifdef _WIN32
    return action();
#else
    if (::geteuid() != 0)
        return action();
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result = "cannot drop privileges";
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            result = action();
        const ssize_t ignored = ::write(channel[1], result.data(), result.size());
        static_cast<void>(ignored);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? result : "crashed";
#endif
}

// Tests of what only POSIX file systems offer (permission bits on folders,
// /dev/full, symbolic links without privileges) skip themselves on Windows.
#ifdef _WIN32
#define GATECALC_SKIP_ON_WINDOWS(reason) GTEST_SKIP() << (reason)
#else
#define GATECALC_SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

// AsUnprivilegedUser forks to drop root's privileges; a test program under
// node cannot start a process, so as root there the test cannot be made.
#ifdef __EMSCRIPTEN__
#define GATECALC_SKIP_WITHOUT_UNPRIVILEGED_USER()                                                                      \
    do {                                                                                                               \
        if (::geteuid() == 0)                                                                                          \
            GTEST_SKIP() << "under node, root cannot run the test as another user";                                    \
    } while (false)
#else
#define GATECALC_SKIP_WITHOUT_UNPRIVILEGED_USER() static_cast<void>(0)
#endif

} // namespace gatecalc::testing
