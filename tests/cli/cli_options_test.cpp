#include "cli_options.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gatecalc::cli {
namespace {

using Args = std::vector<std::string_view>;
using Fields = std::map<InputField, std::string>;

// The texts the window starts with, as row 0 shows them.
const Fields kStartTexts{
    {InputField::Crystal, "10"},
    {InputField::If, "10"},
    {InputField::Expected, "1000000"},
    {InputField::Observed, "1000000"},
    {InputField::ExpectedU, "1000000"},
    {InputField::ObservedU, "1000000"},
    {InputField::Predivider, "1"},
};

struct ParseCase {
    const char* Name;
    Args Arguments;
    CliCommand Command;
    int Row;
    Fields Changed; // the fields that differ from kStartTexts
    std::optional<std::string> Directory = std::nullopt;
};

class ParsesOptions : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParsesOptions, GivesCommandRowAndFieldTexts)
{
    const ParseCase& c = GetParam();
    const auto parsed = ParseCliOptions(c.Arguments);
    const auto* options = std::get_if<CliOptions>(&parsed);
    ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).Message;
    EXPECT_EQ(options->Command, c.Command);
    if (c.Command != CliCommand::Calculate)
        return;
    EXPECT_EQ(options->Row, c.Row);
    EXPECT_EQ(options->Directory, c.Directory);
    Fields expected = kStartTexts;
    for (const auto& [field, text] : c.Changed)
        expected[field] = text;
    for (const auto& [field, text] : expected)
        EXPECT_EQ(options->FieldText(field), text) << "field " << static_cast<int>(field);
}

INSTANTIATE_TEST_SUITE_P(Table, ParsesOptions,
    ::testing::Values(ParseCase{"NoArgumentsIsTheStartUpWindow", {}, CliCommand::Calculate, 0, {}},
        ParseCase{"EveryFieldBySeparateValue",
            {"--xtal", "4", "--if", "10.7", "--expected", "1000100", "--observed", "999", "--expected-uhf", "5",
                "--observed-uhf", "6", "--predivider", "2"},
            CliCommand::Calculate, 0,
            {{InputField::Crystal, "4"}, {InputField::If, "10.7"}, {InputField::Expected, "1000100"},
                {InputField::Observed, "999"}, {InputField::ExpectedU, "5"}, {InputField::ObservedU, "6"},
                {InputField::Predivider, "2"}}},
        ParseCase{"EqualsFormKeepsEverythingAfterTheFirstEquals", {"--xtal=4", "--if=a=b", "--project=3"},
            CliCommand::Calculate, 3,
            {{InputField::Crystal, "4"}, {InputField::If, "a=b"}, {InputField::Predivider, "128"}}},
        ParseCase{"EmptyValuesInBothForms", {"--xtal=", "--predivider", ""}, CliCommand::Calculate, 0,
            {{InputField::Crystal, ""}, {InputField::Predivider, ""}}},
        ParseCase{"TextKeptExactlyWithBlanks", {"--xtal", "  4 MHz "}, CliCommand::Calculate, 0,
            {{InputField::Crystal, "  4 MHz "}}},
        ParseCase{
            "DashValueOnlyInEqualsForm", {"--xtal=--4"}, CliCommand::Calculate, 0, {{InputField::Crystal, "--4"}}},
        ParseCase{
            "LastValueWins", {"--xtal", "4", "--xtal", "8"}, CliCommand::Calculate, 0, {{InputField::Crystal, "8"}}},
        ParseCase{"PredividerDefaultFollowsRow1", {"--project", "1"}, CliCommand::Calculate, 1,
            {{InputField::Predivider, "256"}}},
        ParseCase{"PredividerDefaultFollowsRow2", {"--project", "2"}, CliCommand::Calculate, 2,
            {{InputField::Predivider, "64"}}},
        ParseCase{
            "PredividerDefaultFollowsLastProject", {"--project", "3", "--project", "9"}, CliCommand::Calculate, 9, {}},
        ParseCase{"GivenPredividerBeatsRowDefault", {"--predivider", "7", "--project", "1"}, CliCommand::Calculate, 1,
            {{InputField::Predivider, "7"}}},
        ParseCase{"ProjectByNameAnyCase", {"--project", "lcd:N"}, CliCommand::Calculate, 11, {}},
        ParseCase{"ProjectNameWithBlank", {"--project", "8 DIGIT led"}, CliCommand::Calculate, 4, {}},
        ParseCase{"ProjectIndexWithLeadingZero", {"--project", "011"}, CliCommand::Calculate, 11, {}},
        ParseCase{"List", {"--list"}, CliCommand::List, 0, {}}, ParseCase{"Help", {"--help"}, CliCommand::Help, 0, {}},
        ParseCase{"ShortHelp", {"-h"}, CliCommand::Help, 0, {}},
        ParseCase{"Version", {"--version"}, CliCommand::Version, 0, {}},
        ParseCase{"ShortVersion", {"-V"}, CliCommand::Version, 0, {}},
        ParseCase{"DirectoryShortSeparate", {"-C", "fw", "--xtal", "4"}, CliCommand::Calculate, 0,
            {{InputField::Crystal, "4"}}, "fw"},
        ParseCase{"DirectoryShortJoined", {"-Cfw/out"}, CliCommand::Calculate, 0, {}, "fw/out"},
        ParseCase{
            "DirectoryLongBothForms", {"--directory", "a", "--directory=b c"}, CliCommand::Calculate, 0, {}, "b c"},
        ParseCase{"DirectoryMayBeginWithOneDash", {"-C", "-build"}, CliCommand::Calculate, 0, {}, "-build"},
        ParseCase{
            "NegativeLookingFieldIsAValue", {"--xtal", "-4"}, CliCommand::Calculate, 0, {{InputField::Crystal, "-4"}}},
        ParseCase{
            "DoubleDashEndsOptions", {"--xtal", "4", "--"}, CliCommand::Calculate, 0, {{InputField::Crystal, "4"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& testCase) { return std::string(testCase.param.Name); });

struct UsageCase {
    const char* Name;
    Args Arguments;
    const char* MessagePart;
};

class RejectsUsage : public ::testing::TestWithParam<UsageCase> { };

TEST_P(RejectsUsage, WithAMessageNamingTheProblem)
{
    const UsageCase& c = GetParam();
    const auto parsed = ParseCliOptions(c.Arguments);
    const auto* error = std::get_if<UsageError>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->Message.find(c.MessagePart), std::string::npos) << error->Message;
}

INSTANTIATE_TEST_SUITE_P(Table, RejectsUsage,
    ::testing::Values(UsageCase{"UnknownOption", {"--crystal", "4"}, "'--crystal'"},
        UsageCase{"SingleDashOption", {"-x"}, "'-x'"}, UsageCase{"StrayArgument", {"--xtal", "4", "8"}, "'8'"},
        UsageCase{"MissingValueAtEnd", {"--if"}, "--if needs a value"},
        UsageCase{"OptionTakenForValue", {"--xtal", "--if", "10"}, "--xtal needs a value"},
        UsageCase{"ProjectIndexTooLarge", {"--project", "12"}, "'12'"},
        UsageCase{"ProjectIndexNegative", {"--project=-1"}, "'-1'"},
        UsageCase{"ProjectIndexHuge", {"--project", "99999999999999999999"}, "unknown project"},
        UsageCase{"ProjectFullCaptionIsNoName", {"--project", "All LED     :"}, "unknown project"},
        UsageCase{"ProjectEmpty", {"--project="}, "unknown project"},
        UsageCase{"HelpWithValue", {"--help=yes"}, "takes no value"},
        UsageCase{"ListWithOtherOption", {"--list", "--xtal", "4"}, "stands alone"},
        UsageCase{"HelpAfterOtherOption", {"--xtal", "4", "--help"}, "stands alone"},
        UsageCase{"ShortHelpWithOtherOption", {"-h", "--list"}, "-h stands alone"},
        UsageCase{"VersionWithValue", {"--version=1"}, "takes no value"},
        UsageCase{"ShortVersionJoined", {"-Vx"}, "-V takes no value"},
        UsageCase{"UnknownShortOptionNamedWhole", {"-Xfoo"}, "'-Xfoo'"},
        UsageCase{"LoneDash", {"-"}, "unexpected argument '-'"},
        UsageCase{"DirectoryMissingAtEnd", {"-C"}, "-C needs a value"},
        UsageCase{"DirectoryTakesNextOption", {"--directory", "--xtal", "4"}, "--directory needs a value"},
        UsageCase{"ShortOptionIsNoFieldValue", {"--if", "-C", "fw"}, "--if needs a value"},
        UsageCase{"NothingAfterDoubleDash", {"--", "--xtal", "4"}, "unexpected argument '--xtal'"}),
    [](const ::testing::TestParamInfo<UsageCase>& testCase) { return std::string(testCase.param.Name); });

} // namespace
} // namespace gatecalc::cli
