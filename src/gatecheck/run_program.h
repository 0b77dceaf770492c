#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::cli {

// The full path of a program found on PATH; empty when it is not installed.
std::filesystem::path FindProgram(std::string_view name);

struct ProgramRun {
    bool started = false; // false: the program could not be run at all
    int exitCode = -1; // -1 when it did not exit normally
    std::string output; // standard output and standard error, interleaved
};

// The lines of a program's output, without their line ends ("\n" or "\r\n").
std::vector<std::string> OutputLines(std::string_view output);

// Runs program (a path, not looked up) with args in folder and waits for it.
// No shell is involved: each argument reaches the program as it is. Standard
// input is empty, so a tool that reads commands never waits for a terminal.
// The program leads a process group of its own: a terminal's Ctrl-C reaches
// this process alone, which then ends the program (EndRunningPrograms).
// After EndRunningPrograms no program is started (started is false).
ProgramRun RunProgram(
    const std::filesystem::path& program, const std::vector<std::string>& args, const std::filesystem::path& folder);

// For a process about to die of a signal: kills every program RunProgram has
// started and not yet waited for, with its process group (SIGKILL, which a
// stopped or blocked program cannot hold off), waits until each is gone and
// lets RunProgram start none from then on. The RunProgram calls still
// waiting return the program as not exited normally.
void EndRunningPrograms();

} // namespace gatecalc::cli
