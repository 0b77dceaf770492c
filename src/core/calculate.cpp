#include "calculate.h"

#include "extended.h"
#include "lines.h"
#include "output.h"
#include "predivider.h"
#include "project.h"
#include "search.h"

namespace gatecalc {

namespace {

constexpr const char* kCrystalEmpty = "Xtal frequency cant be empty!";
constexpr const char* kPredividerEmpty = "Predivision factor cant be empty!";
constexpr const char* kPredividerInvalid = "Predivision factor must be valid number!";
constexpr const char* kCrystalOutOfRange = "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!";
constexpr const char* kNoRowSelected = "Select a project from the list, please.";

constexpr const char* kHfFound
    = "Calculation for HF was completed, include files were created...\n"
      "            Now it will start UHF calculation.";
constexpr const char* kLedFound
    = "Calculation was completed, include files were created...\n"
      "            Now you can start compilation.";
constexpr const char* kLedNotFound
    = "Calculation was completed, but solution as NOT found...\n"
      "            Try different parameters (lower Xtal frequency), please.";
constexpr const char* kUhfFound
    = "Calculation for UHF was completed, include files are created...\n"
      "              You can start the compillation.";
constexpr const char* kUhfNotFound
    = "Calculation for UHF was completed, but solution as NOT found...\n"
      "              Try slower Xtal, please.";
constexpr const char* kLcdNotFound
    = "Calculation was completed, but solution as NOT found...\n"
      "            Try different parameters, please.";

constexpr double kLowestCrystal = 0.5;
constexpr double kHighestCrystal = 20.0;
constexpr double kLowestRatio = 0.5;
constexpr double kHighestRatio = 2.0;

// Puts back the cursor found at the start, whichever way the command ends.
class CursorRestorer {
public:
    explicit CursorRestorer(WindowServices& window)
        : window_(window)
        , saved_(window.CurrentCursor())
    {
    }
    ~CursorRestorer() { window_.SetCursor(saved_); }
    CursorRestorer(const CursorRestorer&) = delete;
    CursorRestorer& operator=(const CursorRestorer&) = delete;

private:
    WindowServices& window_;
    Cursor saved_;
};

// How one search's result is shown and written.
struct Pass {
    const char* constantsFile;
    LabelSet labels;
    bool withT4;
    const char* nopFile; // nullptr: the pass writes no nop file
    const char* foundMessage; // nullptr: a found result is only shown
    const char* notFoundMessage;
};

double Ratio(double expected, double observed)
{
    return observed == 0.0 ? 1.0 : StoredQuotient(expected, observed);
}

void ShowResult(WindowServices& window, const TimingResult& result, bool withT4)
{
    window.SetResultField(ResultField::T1, std::to_string(result.T1));
    window.SetResultField(ResultField::T2, std::to_string(result.T2));
    window.SetResultField(ResultField::T3, std::to_string(result.T3));
    if (withT4)
        window.SetResultField(ResultField::T4, std::to_string(result.T4));
    window.SetResultField(ResultField::Z, std::to_string(result.Z));
}

// Returns whether the search found a solution.
bool FinishPass(WindowServices& window, const TimingResult& result, const Pass& pass)
{
    if (!result.Found) {
        window.ShowMessage(pass.notFoundMessage);
        return false;
    }
    IncludeFile constants = OpenConstantsFile(pass.constantsFile);
    ShowResult(window, result, pass.withT4);
    window.Repaint();
    WriteConstantsAndClose(constants, pass.labels, pass.withT4, result);
    if (pass.nopFile != nullptr)
        WriteNopFile(pass.nopFile, result.Z);
    if (pass.foundMessage != nullptr)
        window.ShowMessage(pass.foundMessage);
    return true;
}

CalcOutcome Refuse(WindowServices& window, std::string_view message)
{
    window.ShowMessage(message);
    return CalcOutcome::Refused;
}

} // namespace

CalcOutcome RunCalculate(WindowServices& window)
{
    const CursorRestorer cursorRestorer(window);
    window.SetCursor(Cursor::Hourglass);
    for (ResultField field : {ResultField::T1, ResultField::T2, ResultField::T3, ResultField::T4, ResultField::Z})
        window.SetResultField(field, "");
    window.Repaint();

    const std::string crystalText = window.FieldText(InputField::Crystal);
    if (crystalText.empty())
        return Refuse(window, kCrystalEmpty);
    const std::string predividerText = window.FieldText(InputField::Predivider);
    if (predividerText.empty())
        return Refuse(window, kPredividerEmpty);
    if (!IsValidNumber(predividerText, window.DecimalSymbol()))
        return Refuse(window, kPredividerInvalid);
    const std::int32_t predivider = StrictTextToInteger(predividerText);

    const double crystal = TextToNumber(crystalText);
    const double ifMHz = TextToNumber(window.FieldText(InputField::If));
    if (crystal < kLowestCrystal || crystal > kHighestCrystal)
        return Refuse(window, kCrystalOutOfRange);

    const double expected = TextToNumber(window.FieldText(InputField::Expected));
    const double observed = TextToNumber(window.FieldText(InputField::Observed));
    const double expectedU = TextToNumber(window.FieldText(InputField::ExpectedU));
    const double observedU = TextToNumber(window.FieldText(InputField::ObservedU));
    const double vhfRatio = Ratio(expected, observed);
    const double uhfRatio = Ratio(expectedU, observedU);

    const int row = window.SelectedRow();
    if (row < 0 || row >= kRowCount)
        return Refuse(window, kNoRowSelected);
    const std::int32_t cyclesPerMHz = CyclesPerMHzFor(row, predivider);

    WriteIfTable(ifMHz, row);

    if (vhfRatio < kLowestRatio || vhfRatio > kHighestRatio) {
        return Refuse(window,
            "Do you really have " + crystalText + " MHz Xtal?\nSomething is wrong... Change your selection, please.");
    }

    const TargetCount target = CycleTarget(cyclesPerMHz, crystal, vhfRatio);
    if (IsLcdRow(row)) {
        const Pass lcd{"t1234lcd.inc", LabelSet::T, true, "z4lcd.inc", nullptr, kLcdNotFound};
        return FinishPass(window, SearchFourLoop(target), lcd) ? CalcOutcome::AllFound : CalcOutcome::NotFound;
    }

    const ProjectRow& project = Row(row);
    const bool vhfUhf = IsVhfUhfRow(row);
    const Pass first{"t1234led.inc", vhfUhf ? LabelSet::XT : LabelSet::T, false, "z4led.inc",
        vhfUhf ? kHfFound : kLedFound, kLedNotFound};
    bool allFound = FinishPass(window, SearchThreeLoop(target, project.Led), first);

    if (vhfUhf) {
        const UhfCoefficients& uhf = *project.Uhf;
        const TargetCount uhfTarget = CycleTarget(uhf.UhfCyclesPerMHz, crystal, uhfRatio);
        const Pass second{"t123uled.inc", LabelSet::AT, false, nullptr, kUhfFound, kUhfNotFound};
        allFound = FinishPass(window, SearchThreeLoop(uhfTarget, UhfPassCoefficients(uhf)), second) && allFound;
    }
    return allFound ? CalcOutcome::AllFound : CalcOutcome::NotFound;
}

} // namespace gatecalc
