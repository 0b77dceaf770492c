#include "calculate.h"

#include "extended.h"
#include "folder_lock.h"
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

void NoteFile(CalcObserver* observer, const char* name)
{
    if (observer != nullptr)
        observer->FileWritten(name);
}

TimingResult Searched(CalcObserver* observer, PassRecord record)
{
    record.Result
        = record.Kind == PassKind::Lcd ? SearchFourLoop(record.Target) : SearchThreeLoop(record.Target, record.Led);
    if (observer != nullptr)
        observer->PassSearched(record);
    return record.Result;
}

// Shows and writes a found result; returns the message that ends the pass
// (nullptr for none), which the caller shows once the files are closed.
const char* FinishPass(WindowServices& window, const TimingResult& result, const Pass& pass, CalcObserver* observer)
{
    if (!result.Found)
        return pass.notFoundMessage;
    IncludeFile constants = OpenConstantsFile(pass.constantsFile);
    ShowResult(window, result, pass.withT4);
    window.Repaint();
    WriteConstantsAndClose(constants, pass.labels, pass.withT4, result);
    NoteFile(observer, pass.constantsFile);
    if (pass.nopFile != nullptr) {
        WriteNopFile(pass.nopFile, result.Z);
        NoteFile(observer, pass.nopFile);
    }
    return pass.foundMessage;
}

void ShowIfAny(WindowServices& window, const char* message)
{
    if (message != nullptr)
        window.ShowMessage(message);
}

CalcOutcome Refuse(WindowServices& window, std::string_view message)
{
    window.ShowMessage(message);
    return CalcOutcome::Refused;
}

} // namespace

CalcOutcome RunCalculate(WindowServices& window)
{
    return RunCalculate(window, CalcExtras{});
}

CalcOutcome RunCalculate(WindowServices& window, const CalcExtras& extras)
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

    const OwnFormula* formula = extras.Formula;
    const int row = formula != nullptr ? StandInRow(formula->Kind) : window.SelectedRow();
    if (row < 0 || row >= kRowCount)
        return Refuse(window, kNoRowSelected);
    const std::int32_t cyclesPerMHz = formula != nullptr ? formula->CyclesPerMHz : CyclesPerMHzFor(row, predivider);

    // Held from before the first file is opened until the last one is closed.
    FolderLock folderLock(!extras.FolderLockedByCaller);
    WriteIfTable(ifMHz, row);
    NoteFile(extras.Observer, "iftable.inc");

    if (vhfRatio < kLowestRatio || vhfRatio > kHighestRatio) {
        folderLock.Release();
        return Refuse(window,
            "Do you really have " + crystalText + " MHz Xtal?\nSomething is wrong... Change your selection, please.");
    }

    const TargetCount target = CycleTarget(cyclesPerMHz, crystal, vhfRatio);
    if (IsLcdRow(row)) {
        const Pass lcd{"t1234lcd.inc", LabelSet::T, true, "z4lcd.inc", nullptr, kLcdNotFound};
        const TimingResult result
            = Searched(extras.Observer, {PassKind::Lcd, cyclesPerMHz, crystal, vhfRatio, target, {}, {}});
        const char* message = FinishPass(window, result, lcd, extras.Observer);
        folderLock.Release();
        ShowIfAny(window, message);
        return result.Found ? CalcOutcome::AllFound : CalcOutcome::NotFound;
    }

    const ProjectRow& project = Row(row);
    const LedCoefficients& coefficients = formula != nullptr ? formula->Led : project.Led;
    const bool vhfUhf = IsVhfUhfRow(row);
    const Pass first{"t1234led.inc", vhfUhf ? LabelSet::XT : LabelSet::T, false, "z4led.inc",
        vhfUhf ? kHfFound : kLedFound, kLedNotFound};
    const TimingResult firstResult
        = Searched(extras.Observer, {PassKind::Led, cyclesPerMHz, crystal, vhfRatio, target, coefficients, {}});
    const char* firstMessage = FinishPass(window, firstResult, first, extras.Observer);
    if (!vhfUhf) {
        folderLock.Release();
        ShowIfAny(window, firstMessage);
        return firstResult.Found ? CalcOutcome::AllFound : CalcOutcome::NotFound;
    }
    ShowIfAny(window, firstMessage);

    const UhfCoefficients& uhf = *project.Uhf;
    const TargetCount uhfTarget = CycleTarget(uhf.UhfCyclesPerMHz, crystal, uhfRatio);
    const Pass second{"t123uled.inc", LabelSet::AT, false, nullptr, kUhfFound, kUhfNotFound};
    const TimingResult uhfResult = Searched(extras.Observer,
        {PassKind::Uhf, uhf.UhfCyclesPerMHz, crystal, uhfRatio, uhfTarget, UhfPassCoefficients(uhf), {}});
    const char* uhfMessage = FinishPass(window, uhfResult, second, extras.Observer);
    folderLock.Release();
    ShowIfAny(window, uhfMessage);
    return firstResult.Found && uhfResult.Found ? CalcOutcome::AllFound : CalcOutcome::NotFound;
}

} // namespace gatecalc
