// Runs started together into one folder, as make -j starts them.

#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace gatecalc::testing {
namespace {

#if defined(_WIN32)
constexpr int kRounds = 100; // each process starts far slower under wine
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 60; // each process starts far slower under the sanitizers
#else
constexpr int kRounds = 400;
#endif
// The rounds are shared out among tests of their own, which run side by side.
constexpr int kGroups = 4;

using FileSet = std::map<std::string, std::string>;

// Three runs of one VHF/UHF project (four files and two searches each) whose
// files all differ: crystal and IF.
const std::vector<std::vector<std::string>> kRuns{
    {"--project", "1", "--xtal", "4", "--if", "10.7"},
    {"--project", "1", "--xtal", "8", "--if", "0.455"},
    {"--project", "1", "--xtal", "10", "--if", "21.4"},
};

#ifdef _WIN32

// The three runs are created suspended and all resumed at once.
class StartingLine {
public:
    explicit StartingLine(const fs::path& directory)
        : directory_(directory)
    {
    }

    // One round: the runs' exit statuses ("0 0 0\n") and their standard error.
    ProcessResult Round() const
    {
        std::vector<std::vector<std::string>> commands;
        for (const std::vector<std::string>& args : kRuns) {
            commands.push_back(CliCommand());
            commands.back().insert(commands.back().end(), args.begin(), args.end());
        }
        ProcessResult together;
        for (const ProcessResult& run : RunProcessesTogether(commands, directory_)) {
            together.Stdout += (together.Stdout.empty() ? "" : " ") + std::to_string(run.ExitStatus);
            together.Stderr += run.Stderr;
        }
        together.Stdout += "\n";
        return together;
    }

private:
    fs::path directory_;
};

#else

// One shell starts the three runs together: each waits at a starting line (a
// FIFO) after saying it is ready, and all are let go at once. The starting
// line keeps the runs' file writes overlapping far more often than starting
// them one after the other would.
class StartingLine {
public:
    explicit StartingLine(const fs::path& directory)
        : directory_(directory)
        , go_(directory.string() + "-go")
        , ready_(directory.string() + "-ready")
    {
        if (::mkfifo(go_.c_str(), 0600) != 0 || ::mkfifo(ready_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        script_ = "exec 3<>'" + go_ + "' 4<>'" + ready_ + "'\n";
        for (std::size_t i = 0; i < kRuns.size(); ++i) {
            script_ += "( echo >&4; read x <&3; exec \"$@\"";
            for (const std::string& arg : kRuns[i])
                script_ += " '" + arg + "'";
            script_ += " >/dev/null 3>&- 4>&- ) & p" + std::to_string(i) + "=$!\n";
        }
        script_ += "read x <&4; read x <&4; read x <&4; printf '\\n\\n\\n' >&3\n"
                   "wait $p0; a=$?; wait $p1; b=$?; wait $p2; c=$?; echo $a $b $c\n";
    }
    ~StartingLine()
    {
        std::error_code ignored;
        fs::remove(go_, ignored);
        fs::remove(ready_, ignored);
    }
    StartingLine(const StartingLine&) = delete;
    StartingLine& operator=(const StartingLine&) = delete;

    // One round: the runs' exit statuses ("0 0 0\n") and their standard error.
    ProcessResult Round() const
    {
        std::vector<std::string> shellArgs{"-c", script_, "sh"};
        for (const std::string& word : CliCommand())
            shellArgs.push_back(word);
        return RunProcess("/bin/sh", shellArgs, directory_);
    }

private:
    fs::path directory_;
    std::string go_;
    std::string ready_;
    std::string script_;
};

#endif

class CliParallel : public CliProcess, public ::testing::WithParamInterface<int> {
protected:
    FileSet Contents() const
    {
        FileSet files;
        for (const std::string& name : Files())
            files[name] = FileText(name);
        return files;
    }

    void RemoveFiles() const
    {
        for (const std::string& name : Files())
            fs::remove(directory_ / name);
    }
};

// Every round ends with the set of files that one of the runs writes when it runs alone.
TEST_P(CliParallel, EachRoundLeavesTheSetOfOneRun)
{
    std::vector<FileSet> alone;
    for (const std::vector<std::string>& args : kRuns) {
        RemoveFiles();
        ASSERT_EQ(Run(args).ExitStatus, 0);
        alone.push_back(Contents());
    }
    ASSERT_NE(alone[0], alone[1]);
    ASSERT_NE(alone[1], alone[2]);

    const StartingLine startingLine(directory_);
    int mixed = 0;
    const int rounds = kRounds / kGroups;
    for (int round = 0; round < rounds; ++round) {
        RemoveFiles();
        const ProcessResult result = startingLine.Round();
        ASSERT_EQ(result.Stdout, "0 0 0\n") << "round " << round << ": " << result.Stderr;
        const FileSet left = Contents();
        if (left != alone[0] && left != alone[1] && left != alone[2])
            ++mixed;
    }
    EXPECT_EQ(mixed, 0) << "rounds out of " << rounds << " whose files came from more than one run";
}

INSTANTIATE_TEST_SUITE_P(Group, CliParallel, ::testing::Range(0, kGroups));

} // namespace
} // namespace gatecalc::testing
