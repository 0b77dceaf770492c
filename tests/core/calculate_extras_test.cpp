// What a front end may add to the Calculate command: an observer of the
// searches and files, and a formula of one's own.

#include "calculate.h"
#include "failure.h"
#include "fake_window.h"
#include "literal_search.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

namespace gatecalc {
namespace {

using testing::FakeWindow;
using testing::ReadFile;
using testing::ScratchDirectory;

// Keeps the callbacks in two forms: passes holds the full records for checking values, events
// holds one string per callback so that searches and file writes can be compared in their common
// order.
class RecordingObserver final : public CalcObserver {
public:
    std::vector<PassRecord> passes;
    std::vector<std::string> events;

    void PassSearched(const PassRecord& pass) override
    {
        passes.push_back(pass);
        events.push_back("searched " + std::to_string(pass.Target));
    }
    void FileWritten(std::string_view name) override { events.push_back("wrote " + std::string(name)); }
};

TEST(CalculateExtras, ObserverSeesEachSearchBeforeItsFilesAndEachFileOnceClosed)
{
    ScratchDirectory scratch;
    FakeWindow window;
    window.row = 1;
    // At 4 MHz the first pass looks for 100000 cycles and the UHF pass for 4 * 64000 * 1.0001 =
    // 256025.6, rounded to 256026.
    window.Set(InputField::Crystal, "4");
    window.Set(InputField::ExpectedU, "1000100");
    RecordingObserver observer;
    EXPECT_EQ(RunCalculate(window, {nullptr, &observer}), CalcOutcome::AllFound);
    EXPECT_EQ(observer.events,
        (std::vector<std::string>{"wrote iftable.inc", "searched 100000", "wrote t1234led.inc", "wrote z4led.inc",
            "searched 256026", "wrote t123uled.inc"}));
    // An ASSERT, because passes[1] below would be read out of bounds if the second search had not
    // been reported.
    ASSERT_EQ(observer.passes.size(), 2U);
    const PassRecord& uhf = observer.passes[1];
    EXPECT_EQ(uhf.Kind, PassKind::Uhf);
    EXPECT_EQ(uhf.CyclesPerMHz, 64000);
    EXPECT_EQ(uhf.Crystal, 4.0);
    EXPECT_EQ(uhf.Ratio, 1.0001);
    EXPECT_EQ(uhf.Formula, LedLoopFormula(UhfPassCoefficients(*Row(1).Uhf)));
    EXPECT_EQ(uhf.Result, testing::LiteralThreeLoop(256026, UhfPassCoefficients(*Row(1).Uhf)));
}

TEST(CalculateExtras, ObserverSeesTheFilesFinishedBeforeAFailure)
{
    ScratchDirectory scratch;
    // A directory under this name keeps the command from creating z4lcd.inc, the file it writes
    // after t1234lcd.inc.
    std::filesystem::create_directory("z4lcd.inc");
    FakeWindow window;
    window.row = 10;
    window.Set(InputField::Crystal, "4");
    RecordingObserver observer;
    EXPECT_THROW(RunCalculate(window, {nullptr, &observer}), CalcFailure);
    // z4lcd.inc has no entry: a file is reported only once it is finished, so the log lists what
    // was complete when the failure came.
    EXPECT_EQ(
        observer.events, (std::vector<std::string>{"wrote iftable.inc", "searched 100000", "wrote t1234lcd.inc"}));
}

// The selector is not read: a VHF/UHF row that divides nothing, and an ATV
// row that would divide the IF by 100, both give the run of row 0.
TEST(CalculateExtras, OwnLedFormulaRunsAsRowZeroWhateverIsSelected)
{
    // At 4 MHz, 26000 cycles per MHz make the target 104000.
    const OwnFormula formula{LedLoopFormula({61, 8, 37, 5, 13}), 26000};
    const TimingResult expected = testing::LiteralThreeLoop(104000, formula.Formula.Led);
    ASSERT_TRUE(expected.Found);
    // -1 is no selection, which the command refuses when it is given no formula to run.
    for (int selected : {3, 7, 10, -1}) {
        ScratchDirectory scratch;
        FakeWindow window;
        window.row = selected;
        window.Set(InputField::Crystal, "4");
        window.Set(InputField::If, "10.7");
        RecordingObserver observer;
        EXPECT_EQ(RunCalculate(window, {&formula, &observer}), CalcOutcome::AllFound) << selected;
        // One pass only: row 3 on its own would add a UHF search.
        ASSERT_EQ(observer.passes.size(), 1U) << selected;
        EXPECT_EQ(observer.passes[0].Kind, PassKind::Led);
        EXPECT_EQ(observer.passes[0].Target, 104000U);
        EXPECT_EQ(observer.passes[0].Result, expected) << selected;
        EXPECT_EQ(window.Messages().size(), 1U);
        EXPECT_EQ(ReadFile("t1234led.inc"),
            "T1          equ       ." + std::to_string(expected.T1) + "\r\nT2          equ       ."
                + std::to_string(expected.T2) + "\r\nT3          equ       ." + std::to_string(expected.T3) + "\r\n")
            << selected;
        // 17 characters are the whole first line, line end included; 10.700000 shows that the IF
        // was not divided.
        EXPECT_EQ(ReadFile("iftable.inc").substr(0, 17), "; IF: 10.700000\r\n") << selected;
        EXPECT_FALSE(std::filesystem::exists("t123uled.inc")) << selected;
    }
}

TEST(CalculateExtras, OwnLcdFormulaTakesItsCyclesPerMHzAndStillChecksThePredivider)
{
    // 50000 cycles per MHz at 4 MHz make the 200000 cycles expected below.
    const OwnFormula formula{LcdLoopFormula(), 50000};
    {
        ScratchDirectory scratch;
        FakeWindow window;
        window.Set(InputField::Crystal, "4");
        RecordingObserver observer;
        EXPECT_EQ(RunCalculate(window, {&formula, &observer}), CalcOutcome::AllFound);
        ASSERT_EQ(observer.passes.size(), 1U);
        EXPECT_EQ(observer.passes[0].Result, testing::LiteralFourLoop(200000));
        EXPECT_TRUE(std::filesystem::exists("t1234lcd.inc"));
        EXPECT_TRUE(window.Messages().empty());
    }
    {
        // A second directory, since iftable.inc from the run above would defeat the last check.
        ScratchDirectory scratch;
        FakeWindow window;
        window.Set(InputField::Crystal, "4");
        // 1.5 is a number but not an integer, so the command throws, and does so before
        // iftable.inc is written.
        window.Set(InputField::Predivider, "1.5");
        EXPECT_THROW(RunCalculate(window, {&formula, nullptr}), CalcFailure);
        EXPECT_FALSE(std::filesystem::exists("iftable.inc"));
    }
}

} // namespace
} // namespace gatecalc
