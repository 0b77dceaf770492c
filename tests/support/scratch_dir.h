#pragma once

// Test helpers for code that writes include files into the current directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace gatecalc::testing {

// Creates a new, empty directory in the temporary folder, named prefix and a
// random number. create_directory fails for a name that exists, so no two
// tests or processes get the same one.
inline std::filesystem::path CreateUniqueDirectory(const std::string& prefix)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate
            = std::filesystem::temp_directory_path() / (prefix + std::to_string(random() % 1000000000));
        if (std::filesystem::create_directory(candidate))
            return candidate;
    }
    throw std::runtime_error("cannot create a scratch directory");
}

// A fresh directory that is the current directory for the life of the object.
class ScratchDirectory {
public:
    ScratchDirectory()
        : previous_(std::filesystem::current_path())
    {
        path_ = CreateUniqueDirectory("gatecalc-test-");
        std::filesystem::permissions(path_,
            std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
                | std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            std::filesystem::permissions(
                entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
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
