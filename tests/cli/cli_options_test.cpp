/*
 * Feeds argument lists straight to ParseCliOptions, with no process started, and checks which of
 * its two results comes back: CliOptions for a usable command line, UsageError for a refused one.
 * Three tables drive three parameterized tests, for plain options, for a formula given in place of
 * a project, and for refusals. Accepted lines are compared with kStartTexts, so a table row names
 * just the fields it changes. Refusals are checked by a piece of the message, which ties a row to
 * its own reason rather than to the mere fact of an error.
 */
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

// One accepted command line and what it must turn into. Row, Changed and Directory count only with
// Calculate; for List, Help and Version the test stops after the command, so their 0 and {} are
// fillers. Rows that give no folder leave Directory out, and the test then demands that none was
// set.
struct ParseCase {
    const char* Name;
    Args Arguments;
    CliCommand Command;
    int Row;
    Fields Changed; // the fields that differ from kStartTexts
    std::optional<std::string> Directory = std::nullopt;
};

class ParsesOptions : public ::testing::TestWithParam<ParseCase> { };

// Changed and unchanged fields are both compared, so an option that writes into the wrong field
// fails here. With --project 1 the expected map is the start texts with Predivider replaced by
// 256, while the other six keep their texts.
TEST_P(ParsesOptions, GivesCommandRowAndFieldTexts)
{
    const ParseCase& c = GetParam();
    const auto parsed = ParseCliOptions(c.Arguments);
    // get_if gives null when the result holds the error. The streamed std::get<UsageError> is
    // evaluated only when the assertion fails, so it does not throw for an accepted line.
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

// The rows fix how values are split and defaulted. An equals form is cut at its first '=', so
// --if=a=b yields a=b. A separate value may begin with one dash, as -4 and -build do, but --4 has
// to come in the equals form. The predivider's default follows the final row: 256, 64 and 128 for
// rows 1 to 3, and 1 for rows 4, 9 and 11. It can be settled only after the last --project, so 3
// followed by 9 ends with 1. A given predivider wins even when --project comes after it.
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

// A formula with its cycle rate takes the place of a project, yet a row is still chosen: 0 for the
// led formulas and 10 for the lcd ones.
struct FormulaCase {
    const char* Name;
    Args Arguments;
    LoopFormula Formula;
    std::int32_t CyclesPerMHz;
    int Row;
};

class ParsesFormula : public ::testing::TestWithParam<FormulaCase> { };

TEST_P(ParsesFormula, AsItsStandInRow)
{
    const FormulaCase& c = GetParam();
    const auto parsed = ParseCliOptions(c.Arguments);
    const auto* options = std::get_if<CliOptions>(&parsed);
    ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).Message;
    // Formula is optional in CliOptions, so its presence has to be asserted before the lines below
    // read through it.
    ASSERT_TRUE(options->Formula.has_value());
    EXPECT_EQ(options->Formula->Formula, c.Formula) << LoopFormulaArgument(options->Formula->Formula);
    EXPECT_EQ(options->Formula->CyclesPerMHz, c.CyclesPerMHz);
    EXPECT_EQ(options->Row, c.Row);
    EXPECT_EQ(options->FieldText(InputField::Predivider), "1");
}

// LedCyclesATurn and LcdOverheads take their expected formula from ParseLoopFormula itself: they
// prove that the option hands its text on to the same reading, not what the numbers after the
// slash mean. If that text were refused, std::get would throw. The rows also cover both ends of
// --cycles-per-mhz, 1 and 2147483647, and either order of the two options.
INSTANTIATE_TEST_SUITE_P(Table, ParsesFormula,
    ::testing::Values(FormulaCase{"Led", {"--formula", "led:60,7,36,6,12", "--cycles-per-mhz", "25000"},
                          LedLoopFormula({60, 7, 36, 6, 12}), 25000, 0},
        FormulaCase{
            "LedSmallest", {"--formula=LED:1,1,0,0,0", "--cycles-per-mhz=1"}, LedLoopFormula({1, 1, 0, 0, 0}), 1, 0},
        FormulaCase{"LedCyclesATurn", {"--formula", "led:60,7,36,6,12/3,4,3", "--cycles-per-mhz", "25000"},
            std::get<LoopFormula>(ParseLoopFormula("led:60,7,36,6,12/3,4,3")), 25000, 0},
        FormulaCase{"LcdOverheads", {"--formula", "lcd:5,4,7/9,10", "--cycles-per-mhz", "25000"},
            std::get<LoopFormula>(ParseLoopFormula("lcd:5,4,7/9,10")), 25000, 10},
        // 2 * (1 * (2147481743 + 3*251) + 0 + 3*255) + 0 + 3*255 + 8 = 4294967295: the largest count still fits.
        FormulaCase{"LedLargestCountAt32Bits", {"--formula", "led:2,1,2147481743,0,0", "--cycles-per-mhz", "1"},
            LedLoopFormula({2, 1, 2147481743, 0, 0}), 1, 0},
        FormulaCase{"Lcd", {"--cycles-per-mhz", "2147483647", "--formula", "lcd"}, LcdLoopFormula(), 2147483647, 10}),
    [](const ::testing::TestParamInfo<FormulaCase>& testCase) { return std::string(testCase.param.Name); });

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
    // A substring is enough, so the wording around it can change without touching the table. The
    // full message is printed on a mismatch.
    EXPECT_NE(error->Message.find(c.MessagePart), std::string::npos) << error->Message;
}

// Several formula rows leave out --cycles-per-mhz and still expect a complaint about the formula,
// so its text has to be judged before the check that the two options come together; a plain lcd is
// good text and gets as far as the pairing message. Numbers too large for the integer types must
// be refused, not wrapped: 99999999999999999999 is beyond 64 bits, and so is the product of three
// factors of 2147483647, about 9.9e27. An option where a value is due counts as a missing value,
// so --xtal --if 10 blames --xtal.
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
        UsageCase{"NothingAfterDoubleDash", {"--", "--xtal", "4"}, "unexpected argument '--xtal'"},
        UsageCase{"JsonWithValue", {"--json=yes"}, "--json takes no value"},
        UsageCase{"JsonAndExplain", {"--json", "--explain"}, "--json and --explain exclude each other"},
        UsageCase{"FormulaWithoutCycles", {"--formula", "lcd"}, "--formula needs --cycles-per-mhz"},
        UsageCase{"CyclesWithoutFormula", {"--cycles-per-mhz", "25000"}, "--cycles-per-mhz needs --formula"},
        UsageCase{"FormulaWithProject", {"--formula", "lcd", "--cycles-per-mhz", "1", "--project", "10"},
            "--formula and --project exclude each other"},
        UsageCase{"ProjectThenFormula", {"--project", "0", "--formula", "led:60,7,36,6,12", "--cycles-per-mhz", "1"},
            "exclude each other"},
        UsageCase{"FormulaUnknownKind", {"--formula", "lcdx"},
            "'lcdx': must be led:A,B,C,E,G[/P1,P2,P3], lcd or lcd:C,E,G[/P1,P4]"},
        UsageCase{"FormulaLcdTooFewNumbers", {"--formula", "lcd:1"}, "'lcd:1': needs three numbers C,E,G"},
        UsageCase{
            "FormulaTurnZero", {"--formula", "led:60,7,36,6,12/3,0,3"}, "P2 (cycles a turn of T2) must be at least 1"},
        UsageCase{"FormulaTooFewNumbers", {"--formula", "led:60,7,36,6"}, "needs five numbers"},
        UsageCase{"FormulaTooManyNumbers", {"--formula", "led:60,7,36,6,12,1"}, "needs five numbers"},
        UsageCase{"FormulaEmptyNumber", {"--formula", "led:60,,36,6,12"}, "B (MiddleFactor) must be a whole number"},
        UsageCase{"FormulaSign", {"--formula", "led:60,7,-1,6,12"}, "C (InnerOffset) must be a whole number"},
        UsageCase{"FormulaBlank", {"--formula", "led:60, 7,36,6,12"}, "'led:60, 7,36,6,12'"},
        UsageCase{"FormulaOuterFactorZero", {"--formula", "led:0,7,36,6,12"}, "A (OuterFactor) must be at least 1"},
        UsageCase{"FormulaMiddleFactorZero", {"--formula", "led:60,0,36,6,12"}, "B (MiddleFactor) must be at least 1"},
        UsageCase{"FormulaBeyond32BitSigned", {"--formula", "led:1,1,2147483648,0,0"}, "up to 2147483647"},
        // 2 * (1 * (2147481743 + 3*251) + 0 + 3*255) + 1 + 3*255 + 8 = 4294967296: one past 32 bits.
        UsageCase{"FormulaLargestCountOnePast32Bits", {"--formula", "led:2,1,2147481743,0,1"}, "is 4294967296"},
        UsageCase{"FormulaLargestCountBeyond64Bits", {"--formula", "led:2147483647,2147483647,2147483647,0,0"},
            "beyond 64 bits"},
        UsageCase{"CyclesZero", {"--formula", "lcd", "--cycles-per-mhz", "0"}, "'0': must be a whole number from 1"},
        UsageCase{"CyclesTooLarge", {"--formula", "lcd", "--cycles-per-mhz", "2147483648"}, "from 1 to 2147483647"},
        UsageCase{"CyclesNotANumber", {"--formula", "lcd", "--cycles-per-mhz", "25e3"}, "'25e3'"}),
    [](const ::testing::TestParamInfo<UsageCase>& testCase) { return std::string(testCase.param.Name); });

} // namespace
} // namespace gatecalc::cli
