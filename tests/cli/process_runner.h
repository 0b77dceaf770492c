#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gatecalc::testing {

struct ProcessResult {
    int ExitStatus = -1; // -1 when the process did not exit normally
    std::string Stdout;
    std::string Stderr;
};

// Runs a program in the given directory and waits for it, capturing both
// output streams. The child sees no locale variables (LANG, LC_*) other than
// the "NAME=value" entries of localeEnvironment. A program that cannot be
// started throws std::runtime_error with the command line and the system's
// reason (errno, or GetLastError on Windows), so a test fails saying why.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
    const std::filesystem::path& workingDirectory, const std::vector<std::string>& localeEnvironment = {});

#ifdef _WIN32
// Starts each command (program and arguments) suspended in the given
// directory, lets all of them go at once and waits for every one. Where one
// cannot be started, none runs and std::runtime_error says why.
std::vector<ProcessResult> RunProcessesTogether(
    const std::vector<std::vector<std::string>>& commands, const std::filesystem::path& workingDirectory);
#endif

} // namespace gatecalc::testing
