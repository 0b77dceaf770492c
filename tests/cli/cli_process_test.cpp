/*
 * Starts the built gatecalc-cli in an empty scratch folder and checks what a caller sees: standard
 * output, standard error, exit status and the files left behind. The fixture's Run starts the
 * program, and Files and FileText read the folder afterwards. The status is 0 for success, 1 for a
 * refusal or no solution, 2 for a failure and 64 for a usage error. A calculation that has begun
 * ends its output with the counter line even when it is refused or fails, while usage errors and
 * unusable folders leave standard output empty.
 */
#include "cli_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gatecalc::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Differs from the 1 of a refusal and the 2 of a failure, so a script can tell a wrong command
// line from a calculation that went wrong.
constexpr int kUsageStatus = 64;

// The counter line when no counter was shown. It holds its own newline, because the tests append
// it to a message as it stands.
const std::string kEmptyFields = "T1= T2= T3= T4= Z=\n";

// The counters can be checked against the formula that --list prints for row 0. At 4 MHz it has to
// give 25000 * 4 = 100000: 7*(36 + 3*41) = 1113, then 60*(1113 + 6 + 3*182) = 99900, and 99900 +
// 12 + 3*29 + 1 = 100000. The Z of 1 is the single nop in z4led.inc.
TEST_F(CliProcess, LedProjectPrintsCompletionMessageThenFieldsAndWritesItsFiles)
{
    const ProcessResult result = Run({"--project", "0", "--xtal", "4", "--if", "10.7"});
    EXPECT_EQ(result.Stdout,
        "Calculation was completed, include files were created...\n"
        "            Now you can start compilation.\n"
        "T1=41 T2=182 T3=29 T4= Z=1\n");
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(Files(), (std::set<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc"}));
    // FileText reads in binary mode, so the carriage return is visible on POSIX and Windows alike.
    EXPECT_THAT(FileText("t1234led.inc"), HasSubstr(".182\r\n"));
    EXPECT_EQ(FileText("z4led.inc"), "          nop\r\n");
}

// One run makes two passes, and each leaves a counter file of its own, told apart here by the
// labels XT1 and AT1. Standard output has a completion message for each pass but a single counter
// line at the end.
TEST_F(CliProcess, VhfUhfProjectRunsBothPassesAndEndsWithUhfCounters)
{
    const ProcessResult result = Run({"--project", "1", "--xtal", "4"});
    EXPECT_EQ(result.Stdout,
        "Calculation for HF was completed, include files were created...\n"
        "            Now it will start UHF calculation.\n"
        "Calculation for UHF was completed, include files are created...\n"
        "              You can start the compillation.\n"
        "T1=71 T2=128 T3=9 T4= Z=1\n");
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(Files(), (std::set<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc"}));
    EXPECT_THAT(FileText("t1234led.inc"), HasSubstr("XT1"));
    EXPECT_THAT(FileText("t123uled.inc"), HasSubstr("AT1"));
}

TEST_F(CliProcess, FoundLcdSolutionPrintsOnlyTheFieldsWithT4)
{
    const ProcessResult result = Run({"--project", "All LCD", "--xtal", "4"});
    // MatchesRegex has to match the whole output, so a completion message before the counter line
    // would fail here. T4 needs at least one digit, where the LED projects leave it blank.
    EXPECT_THAT(result.Stdout,
        MatchesRegex(
            "T1=" + kDigits + " T2=" + kDigits + " T3=" + kDigits + " T4=" + kDigits + " Z=" + kDigits + "\n"));
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(Files(), (std::set<std::string>{"iftable.inc", "t1234lcd.inc", "z4lcd.inc"}));
}

TEST_F(CliProcess, ProjectNameInAnyCaseMeansItsIndex)
{
    const ProcessResult byIndex = Run({"--project", "11", "--xtal", "4", "--predivider", "2"});
    const ProcessResult byName = Run({"--project=lcd:n", "--xtal", "4", "--predivider", "2"});
    // Needed besides the comparisons below: two runs that both failed in the same way would also
    // be equal.
    EXPECT_EQ(byIndex.ExitStatus, 0);
    EXPECT_EQ(byName.Stdout, byIndex.Stdout);
    EXPECT_EQ(byName.ExitStatus, byIndex.ExitStatus);
}

TEST_F(CliProcess, RefusalPrintsItsMessageExitsOneAndWritesNothing)
{
    const ProcessResult result = Run({"--xtal", ""});
    EXPECT_EQ(result.Stdout, "Xtal frequency cant be empty!\n" + kEmptyFields);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.ExitStatus, 1);
    // This refusal comes before the first file is written, unlike the ratio refusal below, which
    // leaves iftable.inc behind.
    EXPECT_TRUE(Files().empty());
}

// Observed keeps its start text of 1000000, so the expected value is 2.5 times as large. The
// refusal comes after the IF table is written, so status 1 does not promise an untouched folder.
TEST_F(CliProcess, RatioRefusalKeepsTheLineFeedInsideTheMessage)
{
    const ProcessResult result = Run({"--xtal", "4", "--expected", "2500000"});
    EXPECT_EQ(result.Stdout,
        "Do you really have 4 MHz Xtal?\n"
        "Something is wrong... Change your selection, please.\n"
            + kEmptyFields);
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(Files(), (std::set<std::string>{"iftable.inc"}));
}

// Row 0 would need 25000 * 20 = 500000 cycles. With T1 at 251, T2 and T3 at 255 and Z at 8, its
// formula reaches only 60*(7*(36 + 753) + 6 + 765) + 12 + 765 + 8 = 378425, so no counters fit.
TEST_F(CliProcess, NoSolutionExitsOneAfterWritingOnlyTheIfTable)
{
    const ProcessResult result = Run({"--project", "0", "--xtal", "20"});
    EXPECT_EQ(result.Stdout,
        "Calculation was completed, but solution as NOT found...\n"
        "            Try different parameters (lower Xtal frequency), please.\n"
            + kEmptyFields);
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(Files(), (std::set<std::string>{"iftable.inc"}));
}

struct FailureCase {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Stderr;
};

class CliFailure : public CliProcess, public ::testing::WithParamInterface<FailureCase> { };

// The message goes to standard error alone, while standard output still gets the counter line,
// blank because nothing was calculated yet. Both failures strike before the first file.
TEST_P(CliFailure, GoesToStandardErrorWithClosingRuleAndExitsTwo)
{
    const ProcessResult result = Run(GetParam().Arguments);
    EXPECT_EQ(result.Stderr, GetParam().Stderr);
    EXPECT_EQ(result.Stdout, kEmptyFields);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_TRUE(Files().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CliFailure,
    ::testing::Values(FailureCase{"Conversion", {"--predivider", "1.5"}, "'1.5' is not a valid integer value.\n"},
        FailureCase{"OverflowTextEndsInW", {"--project", "9", "--predivider", "85900"}, "Integer overflow.\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& testCase) { return std::string(testCase.param.Name); });

TEST_F(CliProcess, FailureAfterShownValuesKeepsThemInTheLastLine)
{
    // A directory in the nop file's place makes its creation fail once the counters are shown.
    fs::create_directory(directory_ / "z4led.inc");
    // The same counters as in the 4 MHz LED test, though the IF differs. The completion message is
    // absent because the run fails before reaching it.
    const ProcessResult result = Run({"--xtal", "4"});
    EXPECT_EQ(result.Stdout, "T1=41 T2=182 T3=29 T4= Z=1\n");
#ifdef _WIN32
    EXPECT_EQ(result.Stderr, "File access denied.\n"); // Windows refuses a directory as EACCES
#else
    // The error number is left open, since it belongs to the system; only the form of the text is
    // fixed.
    EXPECT_THAT(result.Stderr, MatchesRegex("I/O error [0-9]+\\.\n"));
#endif
    EXPECT_EQ(result.ExitStatus, 2);
    // The failed run must neither remove nor replace what stood in the file's place.
    EXPECT_TRUE(fs::is_directory(directory_ / "z4led.inc"));
}

// The Windows build starts no gpasm or gpsim: --measure and --hex fail
// before anything is written, and say why.
TEST_F(CliProcess, MeasureAndHexOnWindowsAreFailuresThatSaySo)
{
#ifndef _WIN32
    // GTEST_SKIP returns from the test, so the checks below run on Windows alone.
    GTEST_SKIP() << "the Windows build's behaviour";
#endif
    // No counter.asm exists in the scratch folder, so the refusal has to come before the program
    // looks for it.
    const ProcessResult measure = Run({"--measure", "counter.asm", "--gate", "a:b"});
    EXPECT_EQ(measure.ExitStatus, 2);
    EXPECT_EQ(measure.Stderr,
        "gatecalc-cli: --measure is not supported on Windows: it runs gpasm and gpsim as POSIX processes\n");
    // No counter line here, unlike a failure within a calculation.
    EXPECT_EQ(measure.Stdout, "");
    // With --hex and --verify both given, the message has to name --hex.
    const ProcessResult hex = Run({"--xtal", "4", "--verify", "counter.asm", "--gate", "a:b", "--hex", "counter.hex"});
    EXPECT_EQ(hex.ExitStatus, 2);
    EXPECT_EQ(hex.Stderr,
        "gatecalc-cli: --hex is not supported on Windows: --verify runs gpasm and gpsim as POSIX processes\n");
    EXPECT_TRUE(fs::is_empty(directory_));
}

struct UsageCase {
    const char* Name;
    std::vector<std::string> Arguments;
};

class CliUsage : public CliProcess, public ::testing::WithParamInterface<UsageCase> { };

// Many of the rows carry --xtal 4, which alone would calculate and write files. The empty folder
// therefore shows that the whole command line is judged before any work starts.
TEST_P(CliUsage, ExitsSixtyFourWithUsageOnStandardErrorAndWritesNothing)
{
    const ProcessResult result = Run(GetParam().Arguments);
    EXPECT_EQ(result.ExitStatus, kUsageStatus);
    EXPECT_EQ(result.Stdout, "");
    EXPECT_THAT(result.Stderr, HasSubstr("Usage: gatecalc-cli"));
    EXPECT_TRUE(Files().empty());
}

// In FormulaBeyondThirtyTwoBits the two factors alone multiply to 10000000000, past the 4294967295
// that 32 bits hold. The last rows keep --survey from being joined with --verify, -C, --explain or
// a value.
INSTANTIATE_TEST_SUITE_P(Table, CliUsage,
    ::testing::Values(UsageCase{"UnknownOption", {"--xtal", "4", "--bogus"}},
        UsageCase{"MissingValue", {"--xtal", "4", "--if"}},
        UsageCase{"UnknownProjectName", {"--xtal", "4", "--project", "All LCDs"}},
        UsageCase{"ProjectIndexOutOfRange", {"--xtal", "4", "--project", "12"}},
        UsageCase{"DirectoryWithoutValue", {"--xtal", "4", "-C"}},
        UsageCase{"ArgumentAfterDoubleDash", {"--xtal", "4", "--", "fw"}},
        UsageCase{"VersionWithOtherOption", {"-V", "--xtal", "4"}},
        UsageCase{"JsonWithExplain", {"--xtal", "4", "--json", "--explain"}},
        UsageCase{"FormulaWithoutCyclesPerMHz", {"--xtal", "4", "--formula", "led:60,7,36,6,12"}},
        UsageCase{"FormulaWithProject", {"--project", "0", "--formula", "lcd", "--cycles-per-mhz", "25000"}},
        UsageCase{"FormulaCoefficientZero", {"--formula", "led:60,0,36,6,12", "--cycles-per-mhz", "25000"}},
        UsageCase{"FormulaBeyondThirtyTwoBits", {"--formula", "led:100000,100000,0,0,0", "--cycles-per-mhz", "1"}},
        UsageCase{"CyclesPerMHzZero", {"--formula", "lcd", "--cycles-per-mhz", "0"}},
        UsageCase{"SurveyWithVerify", {"--survey", "--verify", "fw.asm", "--gate", "a:b"}},
        UsageCase{"SurveyWithDirectory", {"--survey", "-C", "."}},
        UsageCase{"SurveyWithExplain", {"--survey", "--explain"}}, UsageCase{"SurveyWithValue", {"--survey=1"}}),
    [](const ::testing::TestParamInfo<UsageCase>& testCase) { return std::string(testCase.param.Name); });

struct DirectoryCase {
    const char* Name;
    std::vector<std::string> Arguments;
};

class CliDirectory : public CliProcess, public ::testing::WithParamInterface<DirectoryCase> { };

TEST_P(CliDirectory, WritesTheFilesIntoTheFolderOnly)
{
    // The folder has to exist beforehand: the program reports a missing one as a failure and does
    // not create it.
    fs::create_directories(directory_ / "fw" / "out");
    std::vector<std::string> args = GetParam().Arguments;
    for (std::string& arg : args) {
        // The scratch path is known only while the test runs, so the table holds a marker that is
        // swapped here. It must be an argument of its own, since the whole text is compared.
        if (arg == "ABSOLUTE")
            arg = (directory_ / "fw" / "out").string();
    }
    args.insert(args.end(), {"--xtal", "4"});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
    // Only the folder made above may stand in the working directory; a file written beside it
    // would show up here.
    EXPECT_EQ(Files(), (std::set<std::string>{"fw"}));
    std::set<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory_ / "fw" / "out"))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc"}));
}

// In LastOneWins the folder nowhere does not exist, so the row passes only if an overridden -C is
// never opened.
INSTANTIATE_TEST_SUITE_P(Table, CliDirectory,
    ::testing::Values(DirectoryCase{"ShortSeparate", {"-C", "fw/out"}}, DirectoryCase{"ShortJoined", {"-Cfw/out"}},
        DirectoryCase{"LongSeparate", {"--directory", "fw/out"}}, DirectoryCase{"LongEquals", {"--directory=fw/out"}},
        DirectoryCase{"Absolute", {"-C", "ABSOLUTE"}} /* the folder's full path */,
        DirectoryCase{"LastOneWins", {"-C", "nowhere", "-C", "fw/out"}}),
    [](const ::testing::TestParamInfo<DirectoryCase>& testCase) { return std::string(testCase.param.Name); });

// Windows reports a path below a plain file as missing.
#ifdef _WIN32
constexpr const char* kBelowAFileReason = "No such file or directory";
#else
// POSIX systems report ENOTDIR when a part of the path before the last is a plain file.
constexpr const char* kBelowAFileReason = "Not a directory";
#endif

struct UnusableDirectoryCase {
    const char* Name;
    std::string Directory;
    const char* Reason;
};

class CliUnusableDirectory : public CliProcess, public ::testing::WithParamInterface<UnusableDirectoryCase> { };

// An unusable folder is a failure with status 2, not a usage error, and it is found before the
// calculation, so not even the counter line is printed.
TEST_P(CliUnusableDirectory, IsAFailureNamingItAndWritesNothing)
{
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the program starts.
    std::ofstream(directory_ / "plain") << "x";
    const UnusableDirectoryCase& c = GetParam();
    const ProcessResult result = Run({"-C", c.Directory, "--xtal", "4"});
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Stdout, "");
    EXPECT_EQ(result.Stderr, "gatecalc-cli: " + c.Directory + ": " + c.Reason + "\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"plain"}));
    EXPECT_EQ(FileText("plain"), "x");
}

INSTANTIATE_TEST_SUITE_P(Table, CliUnusableDirectory,
    ::testing::Values(UnusableDirectoryCase{"Missing", "missing", "No such file or directory"},
        UnusableDirectoryCase{"PlainFile", "plain", "Not a directory"},
        UnusableDirectoryCase{"BelowAPlainFile", "plain/fw", kBelowAFileReason},
        UnusableDirectoryCase{"Empty", "", "No such file or directory"}),
    [](const ::testing::TestParamInfo<UnusableDirectoryCase>& testCase) { return std::string(testCase.param.Name); });

TEST_F(CliProcess, VersionPrintsNameAndProjectVersion)
{
    for (const char* option : {"--version", "-V"}) {
        const ProcessResult result = Run({option});
        // The version comes from the build's macro, so a new version needs no change here.
        EXPECT_EQ(result.Stdout, std::string("gatecalc-cli ") + GATECALC_VERSION + "\n") << option;
        EXPECT_EQ(result.ExitStatus, 0) << option;
    }
    EXPECT_TRUE(Files().empty());
}

TEST_F(CliProcess, ShortHelpIsTheHelp)
{
    EXPECT_EQ(Run({"-h"}).Stdout, Run({"--help"}).Stdout);
}

// Every kind of output, into a device that is always full.
TEST_F(CliProcess, FullStandardOutputIsAFailureOnStandardError)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full";
#else
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const std::vector<std::string>& args :
        std::vector<std::vector<std::string>>{{"--xtal", "4"}, {"--xtal", ""}, {"--list"}, {"--help"}, {"--version"}}) {
        // The shell takes the word sh as $0 and passes the words after it on as "$@". Because of
        // exec the program replaces the shell, and the status read below is the program's own.
        std::vector<std::string> shellArgs{"-c", "exec \"$@\" >/dev/full", "sh"};
        for (const std::string& word : CliCommand())
            shellArgs.push_back(word);
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        const ProcessResult result = RunProcess("/bin/sh", shellArgs, directory_);
        // The write error outranks the calculation's own result: these runs would otherwise end
        // with 0, or with 1 for the refused one.
        EXPECT_EQ(result.ExitStatus, 2) << args.front();
        EXPECT_EQ(result.Stderr, "gatecalc-cli: cannot write to standard output: No space left on device\n")
            << args.front();
    }
#endif
}

TEST_F(CliProcess, ListPrintsTheTwelveProjectsByIndex)
{
    const ProcessResult result = Run({"--list"});
    EXPECT_EQ(result.ExitStatus, 0);
    std::vector<std::string> lines;
    std::istringstream in(result.Stdout);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 12U);
    // The text is compared to the blank, so the right-aligned index and the padded caption are
    // part of the format.
    EXPECT_EQ(lines.front(), " 0  All LED     : 25 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z");
    EXPECT_EQ(lines.back(), "11  LCD:N       : N*250(0)*Fx =  T3*[T2*(4 + 9*T1) + 4]+  5 + 9*T4 + Z");
    EXPECT_TRUE(Files().empty());
}

TEST_F(CliProcess, HelpDocumentsExitStatusesAndWritesNothing)
{
    const ProcessResult result = Run({"--help"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_THAT(result.Stdout, HasSubstr("Exit status:"));
    EXPECT_THAT(result.Stdout, HasSubstr("  64  "));
    EXPECT_EQ(result.Stderr, "");
    EXPECT_TRUE(Files().empty());
}

// With "." the predivider "1,5" fails the number check; with "," it passes
// and then fails the integer conversion.
TEST_F(CliProcess, DecimalSymbolComesFromTheNumericLocale)
{
    GATECALC_SKIP_ON_WINDOWS("the test builds a POSIX locale with localedef");
    // Without a comma locale the text is no number at all, which is a refusal with status 1. Under
    // the comma locale below it gets one step further and becomes a failure with status 2.
    const ProcessResult plain = Run({"--predivider", "1,5"});
    EXPECT_EQ(plain.Stdout, "Predivision factor must be valid number!\n" + kEmptyFields);
    EXPECT_EQ(plain.ExitStatus, 1);

    // A locale with a decimal comma, compiled for this test alone: LOCPATH
    // points the program at it, so nothing has to be installed system-wide.
    const fs::path locales = directory_.parent_path() / (directory_.filename().string() + "-locales");
    // The folder stands beside the scratch folder, not inside it, so each way out of the test has
    // to remove it by hand.
    fs::create_directories(locales);
    const std::string compile
        = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    const bool compiled = std::system(compile.c_str()) == 0;
    if (!compiled) {
        // Has to come before GTEST_SKIP, which leaves the test at once.
        fs::remove_all(locales);
        GTEST_SKIP() << "localedef cannot build a de_DE locale here (package locales missing)";
    }
    // The C library looks for a folder of this name under LOCPATH, so it must match the output
    // name given to localedef.
    const std::string commaLocale = "de_DE.UTF-8";
    const std::string locpath = "LOCPATH=" + locales.string();

    const ProcessResult comma = Run({"--predivider", "1,5"}, {locpath, "LC_NUMERIC=" + commaLocale});
    EXPECT_EQ(comma.Stderr, "'1,5' is not a valid integer value.\n");
    EXPECT_EQ(comma.ExitStatus, 2);
    // The reverse case: with a decimal comma the point is what fails the number check. The locale
    // is set through LC_ALL this time, so both variables are covered.
    const ProcessResult point = Run({"--predivider", "1.5"}, {locpath, "LC_ALL=" + commaLocale});
    EXPECT_EQ(point.Stdout, "Predivision factor must be valid number!\n" + kEmptyFields);
    fs::remove_all(locales);
}

} // namespace
} // namespace gatecalc::testing
