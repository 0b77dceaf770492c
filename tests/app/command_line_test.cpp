/*
 * Checks how a list of start arguments is turned into a StartRequest, and what the help and
 * version texts contain. Every row of the table becomes a test of its own, which hands the row's
 * args to ParseStartArguments and compares action, folder and problem with the row. The two texts
 * have a separate plain test.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace gatecalc {
namespace {

using Action = StartRequest::Action;

struct ArgumentsCase {
    const char* name;
    std::vector<std::string_view> args;
    Action action;
    // nullopt stands for no folder at all and differs from an empty one: {} must give nullopt,
    // while {""} must give "".
    std::optional<std::string> folder;
    // Compared for every row, so a row that is not refused demands an empty problem.
    const char* problem;
};

const ArgumentsCase kArgumentsCases[] = {
    {"NoArgumentKeepsTheCurrentDirectory", {}, Action::OpenWindow, std::nullopt, ""},
    {"OneFolder", {"/home/me/counter"}, Action::OpenWindow, "/home/me/counter", ""},
    {"EmptyFolderIsStillAFolderToCheck", {""}, Action::OpenWindow, "", ""},
    {"LoneDashIsAFolder", {"-"}, Action::OpenWindow, "-", ""},
    {"DoubleDashLetsAFolderStartWithADash", {"--", "-fw"}, Action::OpenWindow, "-fw", ""},
    {"HelpAfterDoubleDashIsAFolder", {"--", "--help"}, Action::OpenWindow, "--help", ""},
    {"LongHelp", {"--help"}, Action::PrintHelp, std::nullopt, ""},
    {"ShortHelp", {"-h"}, Action::PrintHelp, std::nullopt, ""},
    {"HelpWinsOverAFolder", {"fw", "--help"}, Action::PrintHelp, std::nullopt, ""},
    {"LongVersion", {"--version"}, Action::PrintVersion, std::nullopt, ""},
    {"ShortVersion", {"-V"}, Action::PrintVersion, std::nullopt, ""},
    {"UnknownOption", {"--verbose"}, Action::Refuse, std::nullopt, "unknown option '--verbose'"},
    {"QtOptionsAreNotTaken", {"-platform", "xcb"}, Action::Refuse, std::nullopt, "unknown option '-platform'"},
    {"TwoFolders", {"a", "b"}, Action::Refuse, std::nullopt, "more than one FOLDER: 'a' and 'b'"},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the raw bytes.
void PrintTo(const ArgumentsCase& row, std::ostream* out)
{
    *out << row.name;
}

class StartArguments : public ::testing::TestWithParam<ArgumentsCase> { };

TEST_P(StartArguments, AreRead)
{
    const ArgumentsCase& row = GetParam();
    const StartRequest request = ParseStartArguments(row.args);
    EXPECT_EQ(request.action, row.action);
    EXPECT_EQ(request.folder, row.folder);
    EXPECT_EQ(request.problem, row.problem);
}

INSTANTIATE_TEST_SUITE_P(Table, StartArguments, ::testing::ValuesIn(kArgumentsCases),
    [](const ::testing::TestParamInfo<ArgumentsCase>& row) { return std::string(row.param.name); });

TEST(StartTexts, HelpNamesEveryOptionAndVersionTheBuild)
{
    const std::string help = StartHelpText();
    // The comma in "-h," matters: a bare "-h" would also be found inside "--help".
    for (const char* option : {"Usage: gatecalc [FOLDER]", "--help", "-h,", "--version", "-V,", "\n  2  "})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_EQ(StartVersionText(), "gatecalc " GATECALC_VERSION "\n");
}

} // namespace
} // namespace gatecalc
