#pragma once

// Runs gatecalc-cli as a separate process in a scratch folder of its own.

#include "process_runner.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace gatecalc::testing {

namespace fs = std::filesystem;

// GoogleTest's regular expressions on Windows are its own simple ones, with \\d for a digit.
#ifdef _WIN32
inline const std::string kDigits = "\\d+";
#else
inline const std::string kDigits = "[0-9]+";
#endif

// The command that starts gatecalc-cli. A cross build's tests run under an
// emulator that does not follow exec (qemu-user), so the program they start
// goes through it as well.
inline std::vector<std::string> CliCommand()
{
#ifdef GATECALC_CHILD_EMULATOR
    return {GATECALC_CHILD_EMULATOR, GATECALC_CLI_PATH};
#else
    return {GATECALC_CLI_PATH};
#endif
}

// Each test runs the program in a fresh, empty directory of its own.
class CliProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(scratch_.Failure(), "");
        directory_ = scratch_.Path();
    }

    ProcessResult Run(const std::vector<std::string>& args, const std::vector<std::string>& locale = {}) const
    {
        std::vector<std::string> command = CliCommand();
        command.insert(command.end(), args.begin(), args.end());
        return RunProcess(command.front(), {command.begin() + 1, command.end()}, directory_, locale);
    }

    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory_))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string FileText(const std::string& name) const
    {
        std::ifstream in(directory_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScratchFolder scratch_{"gatecalc-cli-test-"};
    fs::path directory_;
};

} // namespace gatecalc::testing
