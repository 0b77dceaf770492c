#include "process_runner.h"
#include "scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace gatecalc::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// A child that cannot be started is a failure with its reason, not an exit
// status of -1 and empty output that a test would take for the program's own.
TEST(ProcessRunner, NamesTheCommandAndTheReasonWhenAProgramCannotStart)
{
    ScratchFolder folder{"gatecalc-runner-test-"};
    ASSERT_EQ(folder.Failure(), "");
    const std::string missing = (folder.Path() / "no-such-program").string();
#ifdef _WIN32
    const auto reason = HasSubstr("error 2");
    const std::vector<std::vector<std::string>> commands{{GATECALC_CLI_PATH, "--version"}, {missing, "--list"}};
    EXPECT_THAT([&] { RunProcessesTogether(commands, folder.Path()); },
        ::testing::ThrowsMessage<std::runtime_error>(AllOf(HasSubstr(missing), HasSubstr("--list"), reason)));
#else
    const auto reason = HasSubstr("No such file or directory");
#endif
    EXPECT_THAT([&] { RunProcess(missing, {"--list"}, folder.Path()); },
        ::testing::ThrowsMessage<std::runtime_error>(AllOf(HasSubstr(missing + " --list"), reason)));
    EXPECT_THAT([&] { RunProcess(GATECALC_CLI_PATH, {"--list"}, folder.Path() / "gone"); },
        ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("gone")));
}

} // namespace
} // namespace gatecalc::testing
