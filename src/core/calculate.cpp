/*
 * Carries out one calculation for a window: it clears the results, checks the inputs, writes the
 * IF table, then searches one or two passes and shows and writes what they found. FinishPass
 * handles the files of a pass and hands its closing message back, so that RunCalculate can show it
 * after the files are closed. The folder lock spans the file work and is released before the
 * message that ends the run.
 */
#include "calculate.h"

#include "calc_steps.h"
#include "folder_lock.h"
#include "output.h"
#include "project.h"

#include <variant>

namespace gatecalc {

namespace {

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

void ShowResult(WindowServices& window, const TimingResult& result, bool withT4)
{
    window.SetResultField(ResultField::T1, std::to_string(result.T1));
    window.SetResultField(ResultField::T2, std::to_string(result.T2));
    window.SetResultField(ResultField::T3, std::to_string(result.T3));
    // Without T4 the field keeps the empty text it was given at the start of the run.
    if (withT4)
        window.SetResultField(ResultField::T4, std::to_string(result.T4));
    window.SetResultField(ResultField::Z, std::to_string(result.Z));
}

// The observer is optional. Callers note a file after it has been written, so a write that throws
// leaves it out of the record.
void NoteFile(CalcObserver* observer, const char* name)
{
    if (observer != nullptr)
        observer->FileWritten(name);
}

void NotePass(CalcObserver* observer, const PassRecord& pass)
{
    if (observer != nullptr)
        observer->PassSearched(pass);
}

// Shows and writes a found result; returns the message that ends the pass
// (nullptr for none), which the caller shows once the files are closed.
const char* FinishPass(WindowServices& window, const TimingResult& result, const Pass& pass, CalcObserver* observer)
{
    // Returns before any file is opened, so files from an earlier run stay as they are and the
    // result fields are not touched.
    if (!result.Found)
        return pass.notFoundMessage;
    // Opened before the result is shown: if opening throws, the fields do not show numbers that
    // were never written.
    IncludeFile constants = OpenConstantsFile(pass.constantsFile);
    ShowResult(window, result, pass.withT4);
    window.Repaint();
    WriteConstantsAndClose(constants, pass.labels, pass.withT4, result);
    NoteFile(observer, pass.constantsFile);
    // Z goes into a file of its own, written after the constants file is closed.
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
    // Must be built before the hourglass is set, or the hourglass would be the cursor it puts
    // back.
    const CursorRestorer cursorRestorer(window);
    window.SetCursor(Cursor::Hourglass);
    for (ResultField field : {ResultField::T1, ResultField::T2, ResultField::T3, ResultField::T4, ResultField::Z})
        window.SetResultField(field, "");
    window.Repaint();

    const std::string crystalText = window.FieldText(InputField::Crystal);
    // CheckInputs needs a text that is not empty, so this case is settled first. The same text is
    // quoted later if the ratio is refused.
    if (crystalText.empty())
        return Refuse(window, RefusalMessage(Refusal::CrystalEmpty, crystalText));
    // The IF is asked for here because the IF table below needs it.
    const auto checked = CheckInputs(window, extras.Formula, crystalText, true);
    if (const Refusal* refusal = std::get_if<Refusal>(&checked))
        return Refuse(window, RefusalMessage(*refusal, crystalText));
    const CheckedInputs& inputs = std::get<CheckedInputs>(checked);
    const int row = inputs.Row;

    // Held from before the first file is opened until the last one is closed.
    FolderLock folderLock(!extras.FolderLockedByCaller);
    // Written before the ratio is judged, so a run refused for its ratio has already replaced
    // iftable.inc, while one refused by CheckInputs has written nothing.
    WriteIfTable(inputs.IfMHz, row);
    NoteFile(extras.Observer, "iftable.inc");

    if (!RatioAccepted(inputs.VhfRatio)) {
        // Let go first, so that the folder is not held while the message is shown.
        folderLock.Release();
        return Refuse(window, RefusalMessage(Refusal::Ratio, crystalText));
    }

    const PassRecord firstPass = SearchFirstPass(inputs);
    // Noted whether or not a solution was found, so the observer sees the target of a failed
    // search too.
    NotePass(extras.Observer, firstPass);
    if (IsLcdRow(row)) {
        // An LCD row has one pass, with T4 and a nop file. It has no message for success, so a
        // found result is just shown in the fields.
        const Pass lcd{"t1234lcd.inc", LabelSet::T, true, "z4lcd.inc", nullptr, kLcdNotFound};
        const char* message = FinishPass(window, firstPass.Result, lcd, extras.Observer);
        folderLock.Release();
        ShowIfAny(window, message);
        return firstPass.Result.Found ? CalcOutcome::AllFound : CalcOutcome::NotFound;
    }

    const bool vhfUhf = IsVhfUhfRow(row);
    // When a UHF pass follows, the constants get the XT labels and the message announces the next
    // step; a single pass uses T. Both cases write the same two files.
    const Pass first{"t1234led.inc", vhfUhf ? LabelSet::XT : LabelSet::T, false, "z4led.inc",
        vhfUhf ? kHfFound : kLedFound, kLedNotFound};
    const char* firstMessage = FinishPass(window, firstPass.Result, first, extras.Observer);
    if (!vhfUhf) {
        folderLock.Release();
        ShowIfAny(window, firstMessage);
        return firstPass.Result.Found ? CalcOutcome::AllFound : CalcOutcome::NotFound;
    }
    // Shown with the lock still held, because the UHF pass writes into the same folder. A first
    // pass without a solution does not stop the second.
    ShowIfAny(window, firstMessage);

    const PassRecord uhfPass = SearchUhfPass(inputs);
    NotePass(extras.Observer, uhfPass);
    // Has its own constants file and labels, so the first pass's file is kept. No nop file is
    // named: Z is shown in its field only.
    const Pass second{"t123uled.inc", LabelSet::AT, false, nullptr, kUhfFound, kUhfNotFound};
    const char* uhfMessage = FinishPass(window, uhfPass.Result, second, extras.Observer);
    folderLock.Release();
    ShowIfAny(window, uhfMessage);
    // Both passes have to succeed. If the first is found and the UHF pass is not, the outcome is
    // NotFound although t1234led.inc and z4led.inc were written.
    return firstPass.Result.Found && uhfPass.Result.Found ? CalcOutcome::AllFound : CalcOutcome::NotFound;
}

} // namespace gatecalc
