/*
 * Runs the Calculate command against a fake window and a scratch directory and checks what it
 * leaves behind: the outcome, the window's log of actions in order, the result fields and the
 * bytes of the include files. The command can end in three ways: it returns AllFound or NotFound
 * after searching, returns Refused after a message, or throws CalcFailure. Expected logs are built
 * from the shared opening steps plus what the case itself adds. Loops over case tables replace the
 * window each time, because its fields and log would otherwise carry over into the next case.
 */
#include "calculate.h"
#include "failure.h"
#include "fake_window.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace gatecalc {
namespace {

using testing::FakeWindow;
using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;
using Log = std::vector<std::string>;

// What a run logs first, even one that is then refused: the busy cursor, the five result fields
// cleared, a repaint.
const Log kStart{"cursor hourglass", "T1=", "T2=", "T3=", "T4=", "Z=", "repaint"};

const char* const kLedFound
    = "Calculation was completed, include files were created...\n            Now you can start compilation.";
const char* const kLedNotFound
    = "Calculation was completed, but solution as NOT found...\n"
      "            Try different parameters (lower Xtal frequency), please.";
const char* const kHfFound
    = "Calculation for HF was completed, include files were created...\n            Now it will start UHF calculation.";
const char* const kUhfFound
    = "Calculation for UHF was completed, include files are created...\n              You can start the compillation.";
const char* const kUhfNotFound
    = "Calculation for UHF was completed, but solution as NOT found...\n              Try slower Xtal, please.";

Log Concat(Log first, const Log& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class CalculateCommand : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    FakeWindow window;

    void Crystal(std::string text) { window.Set(InputField::Crystal, std::move(text)); }

    // Returns the failure so that a test can go on to inspect the window and files afterwards. A
    // run that returns normally, Refused included, gives nullopt, so callers assert has_value()
    // before reading it; other exception types pass through to the test framework.
    std::optional<CalcFailure> RunExpectingFailure()
    {
        try {
            RunCalculate(window);
        } catch (const CalcFailure& failure) {
            return failure;
        }
        return std::nullopt;
    }
};

TEST_F(CalculateCommand, LedRowFoundShowsWritesAndReports)
{
    Crystal("4");
    window.Set(InputField::If, "10.7");
    EXPECT_EQ(RunCalculate(window), CalcOutcome::AllFound);
    // A repaint entry gives the size of each file at that moment. iftable.inc is complete at 101
    // bytes: 17 for the IF line and 3 * 28 for the retlw lines. t1234led.inc at 0 shows that the
    // values are displayed after the file is created but before its text arrives.
    EXPECT_EQ(window.log,
        Concat(kStart,
            {"T1=41", "T2=182", "T3=29", "Z=1",
                "repaint iftable.inc:101 t1234led.inc:0", // open, still empty
                std::string("message: ") + kLedFound, "cursor normal"}));
    EXPECT_EQ(ReadFile("t1234led.inc"),
        "T1          equ       .41\r\nT2          equ       .182\r\nT3          equ       .29\r\n");
    EXPECT_EQ(ReadFile("z4led.inc"), "          nop\r\n");
    EXPECT_EQ(ReadFile("iftable.inc"),
        "; IF: 10.700000\r\n           retlw      010h\r\n"
        "           retlw      053h\r\n           retlw      0B0h\r\n");
    // T1 to T4 and Z joined by blanks; T4 is empty with three loops, hence the two blanks in a
    // row.
    EXPECT_EQ(window.Results(), "41 182 29  1");
}

TEST_F(CalculateCommand, VhfUhfRowRunsBothPasses)
{
    window.row = 1;
    Crystal("4");
    EXPECT_EQ(RunCalculate(window), CalcOutcome::AllFound);
    // The opening steps occur once, so the fields are not cleared between the passes. At the
    // second repaint t1234led.inc has all of its 85 bytes: the first pass completes its files
    // before the UHF values are shown.
    EXPECT_EQ(window.log,
        Concat(kStart,
            {"T1=41", "T2=182", "T3=29", "Z=1", "repaint iftable.inc:101 t1234led.inc:0",
                std::string("message: ") + kHfFound, "T1=71", "T2=128", "T3=9", "Z=1",
                "repaint iftable.inc:101 t1234led.inc:85 z4led.inc:15 t123uled.inc:0",
                std::string("message: ") + kUhfFound, "cursor normal"}));
    EXPECT_EQ(ReadFile("t1234led.inc"),
        "XT1          equ       .41\r\nXT2          equ       .182\r\nXT3          equ       .29\r\n");
    EXPECT_EQ(ReadFile("t123uled.inc"),
        "AT1          equ       .71\r\nAT2          equ       .128\r\nAT3          equ       .9\r\n");
    EXPECT_EQ(ReadFile("z4led.inc"), "          nop\r\n");
    EXPECT_EQ(window.Results(), "71 128 9  1");
}

TEST_F(CalculateCommand, UhfPassRunsAfterAFirstPassWithoutSolution)
{
    window.row = 2;
    Crystal("20"); // first pass 500,000 is beyond the largest count; UHF 320,000 fits
    // AllFound needs a solution in both passes; the UHF success alone still yields NotFound.
    EXPECT_EQ(RunCalculate(window), CalcOutcome::NotFound);
    EXPECT_EQ(window.Messages(), (std::vector<std::string>{kLedNotFound, kUhfFound}));
    EXPECT_FALSE(std::filesystem::exists("t1234led.inc"));
    EXPECT_TRUE(std::filesystem::exists("t123uled.inc"));
}

TEST_F(CalculateCommand, UhfPassWithoutSolutionKeepsTheFirstPassValues)
{
    window.row = 3;
    Crystal("4");
    window.Set(InputField::ExpectedU, "10000000"); // UHF ratio 10: 1,280,000 cycles, beyond reach
    EXPECT_EQ(RunCalculate(window), CalcOutcome::NotFound);
    EXPECT_EQ(window.Messages(), (std::vector<std::string>{kHfFound, kUhfNotFound}));
    // The fields still show the first pass, since the failed UHF search neither clears nor
    // replaces them.
    EXPECT_EQ(window.Results(), "41 182 29  1");
    EXPECT_FALSE(std::filesystem::exists("t123uled.inc"));
}

TEST_F(CalculateCommand, LcdRowFoundIsOnlyShown)
{
    window.row = 10;
    Crystal("4");
    EXPECT_EQ(RunCalculate(window), CalcOutcome::AllFound);
    // There is no message entry: a found four-loop row is reported by the fields alone. Z=3
    // becomes three nop lines in z4lcd.inc.
    EXPECT_EQ(window.log,
        Concat(kStart,
            {"T1=11", "T2=4", "T3=235", "T4=248", "Z=3", "repaint iftable.inc:101 t1234lcd.inc:0", "cursor normal"}));
    EXPECT_EQ(ReadFile("t1234lcd.inc"),
        "T1          equ       .11\r\nT2          equ       .4\r\n"
        "T3          equ       .235\r\nT4          equ       .248\r\n");
    EXPECT_EQ(ReadFile("z4lcd.inc"), "          nop\r\n          nop\r\n          nop\r\n");
}

TEST_F(CalculateCommand, TargetsComeFromTheExtendedProduct)
{
    struct Case {
        int row;
        const char* crystal;
        const char* expected;
        const char* observed;
        const char* predivider;
        const char* results;
    };
    // Row 0 takes 25000 cycles per MHz, so 4.00002 gives 100000.5 in decimal, right on a rounding
    // boundary. Ratio 1.0001 gives 100010: compared with 100000, T3 gains 3 counts of 3 cycles and
    // Z gains 1, together the 10 extra. With Observed 0 the ratio is not formed, so an Expected of
    // 2500000 passes that would be refused against 1000000. Crystals of 0.5 and 20 are still
    // within the limits, but their 12500 and 500000 cycles have no solution and the fields stay
    // empty.
    for (const Case& c : {
             Case{0, "4.00002", "1000000", "1000000", "1", "41 182 29  2"}, // 100,001 cycles
             Case{0, "4", "1000100", "1000000", "1", "41 182 32  2"}, // ratio 1.0001
             Case{0, "4", "2500000", "0", "1", "41 182 29  1"}, // observed 0: ratio 1
             Case{9, "4", "1000000", "1000000", "2", "121 178 2  2"},
             Case{11, "4", "1000000", "1000000", "2", "11 8 239 233 6"},
             Case{2, "4", "1000000", "1000000", "64", "11 14 89  1"}, // UHF pass: 16000 cycles per MHz
             Case{0, "0.5", "1000000", "1000000", "1", "    "},
             Case{0, "20", "1000000", "1000000", "1", "    "},
         }) {
        window = FakeWindow();
        window.row = c.row;
        Crystal(c.crystal);
        window.Set(InputField::Expected, c.expected);
        window.Set(InputField::Observed, c.observed);
        window.Set(InputField::Predivider, c.predivider);
        RunCalculate(window);
        EXPECT_EQ(window.Results(), c.results) << c.row << " " << c.crystal;
    }
}

TEST_F(CalculateCommand, RefusalsEndTheCommandAfterTheirMessage)
{
    struct Case {
        const char* name;
        InputField field;
        const char* text;
        int row;
        const char* message;
        // True for the refusals of the ratio check, which comes after iftable.inc has been
        // written; the other checks come before it.
        bool writesIfTable;
    };
    // The two blanks before the 4 match the crystal field, which is set to " 4" below; the leading
    // blank does not get it refused.
    const std::string ratio = "Do you really have  4 MHz Xtal?\nSomething is wrong... Change your selection, please.";
    for (const Case& c : {
             Case{"empty crystal", InputField::Crystal, "", 0, "Xtal frequency cant be empty!", false},
             Case{"empty predivider", InputField::Predivider, "", 0, "Predivision factor cant be empty!", false},
             Case{"predivider", InputField::Predivider, "1,5", 0, "Predivision factor must be valid number!", false},
             Case{"low crystal", InputField::Crystal, "0.49", 0,
                 "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!", false},
             Case{"high crystal", InputField::Crystal, "20.01", 10,
                 "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!", false},
             Case{"blank crystal", InputField::Crystal, "   ", 0,
                 "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!", false},
             Case{"no row", InputField::Crystal, "4", -1, "Select a project from the list, please.", false},
             Case{"ratio 2.5", InputField::Expected, "2500000", 0, ratio.c_str(), true},
             Case{"expected 0", InputField::Expected, "0", 1, ratio.c_str(), true},
         }) {
        // A directory for each case, since an iftable.inc left by an earlier one would falsify the
        // existence checks.
        const ScratchDirectory fresh;
        window = FakeWindow();
        Crystal(" 4");
        window.row = c.row;
        window.Set(c.field, c.text);
        EXPECT_EQ(RunCalculate(window), CalcOutcome::Refused) << c.name;
        EXPECT_EQ(window.log, Concat(kStart, {std::string("message: ") + c.message, "cursor normal"})) << c.name;
        EXPECT_EQ(std::filesystem::exists("iftable.inc"), c.writesIfTable) << c.name;
        EXPECT_FALSE(std::filesystem::exists("t1234led.inc")) << c.name;
    }
}

TEST_F(CalculateCommand, NotFoundLeavesTheFilesOfAnEarlierRun)
{
    WriteFile("t1234led.inc", "earlier");
    WriteFile("z4led.inc", "earlier");
    Crystal("20");
    EXPECT_EQ(RunCalculate(window), CalcOutcome::NotFound);
    EXPECT_EQ(window.Messages(), std::vector<std::string>{kLedNotFound});
    EXPECT_EQ(ReadFile("t1234led.inc"), "earlier");
    EXPECT_EQ(ReadFile("z4led.inc"), "earlier");

    window = FakeWindow();
    window.row = 11;
    // A predivider of 0 is not refused; it ends as NotFound, and the four-loop message lacks the
    // hint about the crystal.
    window.Set(InputField::Predivider, "0");
    EXPECT_EQ(RunCalculate(window), CalcOutcome::NotFound);
    EXPECT_EQ(window.Messages(),
        std::vector<std::string>{"Calculation was completed, but solution as NOT found...\n"
                                 "            Try different parameters, please."});
}

TEST_F(CalculateCommand, FailuresPropagateWithTheCursorRestored)
{
    struct Case {
        const char* name;
        int row;
        InputField field;
        std::string text;
        FailureKind kind;
        std::string failureText;
    };
    // The predivider is multiplied by 25000 in signed 32 bits: 85900 gives 2147500000, above the
    // limit of 2147483647. 85899 gives 2147475000, which still fits, but times 10 MHz the target
    // is beyond 32 bits and fails the range check instead.
    const Case cases[] = {
        {"predivider 1.5 before the crystal check", 0, InputField::Predivider, "1.5", FailureKind::Conversion,
            "'1.5' is not a valid integer value"},
        {"predivider overflow", 9, InputField::Predivider, "85900", FailureKind::IntegerOverflow, "Integer overflow"},
        {"four-loop coarse overflow", 11, InputField::Predivider, "14131", FailureKind::IntegerOverflow,
            "Integer overflow"},
        {"long field", 0, InputField::Expected, std::string(256, '1'), FailureKind::RangeCheck, "Range check error"},
        {"target above 32 bits", 11, InputField::Predivider, "85899", FailureKind::RangeCheck, "Range check error"},
        {"huge IF", 0, InputField::If, "100000000000000", FailureKind::InvalidOperation,
            "Invalid floating point operation"},
        {"ratio beyond double", 0, InputField::Observed, "0." + std::string(250, '0') + "1", FailureKind::FloatOverflow,
            "Floating point overflow"},
    };
    for (const Case& c : cases) {
        window = FakeWindow();
        window.row = c.row;
        // Compares pointers, not text: c refers to the array element itself, so only the first
        // case matches. Its 0.1 MHz would be refused, so getting the conversion failure proves
        // that the predivider is converted before the crystal is checked.
        Crystal(c.name == cases[0].name ? "0.1" : "10");
        // Equal values keep the ratio at 1 unless the case replaces one of them, which is why its
        // own field is set last. The tiny Observed is 10^-251, so the ratio becomes 10^311, beyond
        // the largest double of about 1.8 * 10^308.
        window.Set(InputField::Expected, "1" + std::string(60, '0'));
        window.Set(InputField::Observed, "1" + std::string(60, '0'));
        window.Set(c.field, c.text);
        const std::optional<CalcFailure> failure = RunExpectingFailure();
        ASSERT_TRUE(failure.has_value()) << c.name;
        EXPECT_EQ(failure->kind(), c.kind) << c.name;
        EXPECT_EQ(failure->text(), c.failureText) << c.name;
        EXPECT_EQ(window.log.back(), "cursor normal") << c.name;
        EXPECT_TRUE(window.Messages().empty()) << c.name;
    }
}

TEST_F(CalculateCommand, AbsurdUhfRatioFailsAfterTheFirstPass)
{
    window.row = 1;
    Crystal("4");
    // 10^250 still fits a double, so this does not end as the floating point overflow above; it
    // fails as an invalid operation, once the first pass has been reported.
    window.Set(InputField::ExpectedU, "1" + std::string(250, '0'));
    const std::optional<CalcFailure> failure = RunExpectingFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->text(), "Invalid floating point operation");
    EXPECT_EQ(window.Messages(), std::vector<std::string>{kHfFound});
    EXPECT_EQ(window.log.back(), "cursor normal");
}

TEST_F(CalculateCommand, WriteFailuresKeepWhatWasShown)
{
    GATECALC_SKIP_ON_WINDOWS("Windows has no /dev/full");
    Crystal("4");
    // Opening /dev/full succeeds but writing to it fails with error 28, no space left. The failure
    // therefore comes at z4led.inc, after the values were shown and t1234led.inc was finished.
    std::filesystem::create_symlink("/dev/full", "z4led.inc");
    const std::optional<CalcFailure> failure = RunExpectingFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->text(), "I/O error 28");
    EXPECT_EQ(window.Results(), "41 182 29  1");
    EXPECT_EQ(ReadFile("t1234led.inc").size(), 82U); // finished before the failure
    EXPECT_EQ(window.log.back(), "cursor normal");

    window = FakeWindow();
    // The finished file has to go before a directory can take its name. Error 21, is a directory,
    // shows that the run now stops at t1234led.inc and never gets to the link, which is still in
    // place.
    std::filesystem::remove("t1234led.inc");
    std::filesystem::create_directory("t1234led.inc");
    const std::optional<CalcFailure> openFailure = RunExpectingFailure();
    ASSERT_TRUE(openFailure.has_value());
    EXPECT_EQ(openFailure->text(), "I/O error 21");
    EXPECT_EQ(window.Results(), "    "); // the values are not shown when the file cannot be created
}

TEST_F(CalculateCommand, TheRegionalDecimalSymbolDecidesThePredividerCheck)
{
    // With a comma as decimal symbol "1,5" passes as a number and then fails as an integer, while
    // "1.5" is no number and is refused with a message; with a point the two change places.
    window.decimalSymbol = ',';
    window.Set(InputField::Predivider, "1,5");
    const std::optional<CalcFailure> failure = RunExpectingFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->text(), "'1,5' is not a valid integer value");
    window = FakeWindow();
    window.decimalSymbol = ',';
    window.Set(InputField::Predivider, "1.5");
    EXPECT_EQ(RunCalculate(window), CalcOutcome::Refused);
}

} // namespace
} // namespace gatecalc
