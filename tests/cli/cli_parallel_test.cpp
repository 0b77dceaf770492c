// Runs started together into one folder, as make -j starts them.

#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace gatecalc::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 60; // each process starts far slower under the sanitizers
#else
constexpr int kRounds = 400;
#endif

using FileSet = std::map<std::string, std::string>;

// Three runs of one VHF/UHF project (four files and two searches each) whose
// files all differ: crystal and IF.
const std::vector<std::vector<std::string>> kRuns{
    {"--project", "1", "--xtal", "4", "--if", "10.7"},
    {"--project", "1", "--xtal", "8", "--if", "0.455"},
    {"--project", "1", "--xtal", "10", "--if", "21.4"},
};

class CliParallel : public CliProcess {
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
TEST_F(CliParallel, EachRoundLeavesTheSetOfOneRun)
{
#ifdef _WIN32
    GTEST_SKIP() << "folders are not locked on Windows";
#else
    std::vector<FileSet> alone;
    for (const std::vector<std::string>& args : kRuns) {
        RemoveFiles();
        ASSERT_EQ(Run(args).ExitStatus, 0);
        alone.push_back(Contents());
    }
    ASSERT_NE(alone[0], alone[1]);
    ASSERT_NE(alone[1], alone[2]);

    // One shell starts the three runs together: each waits at a starting line
    // (a FIFO) after saying it is ready, and all are let go at once. The
    // starting line keeps the runs' file writes overlapping far more often
    // than starting them one after the other would.
    const std::string go = directory_.string() + "-go";
    const std::string ready = directory_.string() + "-ready";
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
    std::string script = "exec 3<>'" + go + "' 4<>'" + ready + "'\n";
    for (std::size_t i = 0; i < kRuns.size(); ++i) {
        script += "( echo >&4; read x <&3; exec \"$@\"";
        for (const std::string& arg : kRuns[i])
            script += " '" + arg + "'";
        script += " >/dev/null 3>&- 4>&- ) & p" + std::to_string(i) + "=$!\n";
    }
    script += "read x <&4; read x <&4; read x <&4; printf '\\n\\n\\n' >&3\n"
              "wait $p0; a=$?; wait $p1; b=$?; wait $p2; c=$?; echo $a $b $c\n";

    int mixed = 0;
    for (int round = 0; round < kRounds; ++round) {
        RemoveFiles();
        std::vector<std::string> shellArgs{"-c", script, "sh"};
        for (const std::string& word : CliCommand())
            shellArgs.push_back(word);
        const ProcessResult result = RunProcess("/bin/sh", shellArgs, directory_);
        ASSERT_EQ(result.Stdout, "0 0 0\n") << "round " << round << ": " << result.Stderr;
        const FileSet left = Contents();
        if (left != alone[0] && left != alone[1] && left != alone[2])
            ++mixed;
    }
    EXPECT_EQ(mixed, 0) << "rounds out of " << kRounds << " whose files came from more than one run";
    fs::remove(go);
    fs::remove(ready);
#endif
}

} // namespace
} // namespace gatecalc::testing
