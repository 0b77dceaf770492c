#pragma once

#include "lines.h"
#include "own_formula.h"
#include "search.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gatecalc {

enum class InputField { Crystal, If, Expected, Observed, ExpectedU, ObservedU, Predivider };
enum class ResultField { T1, T2, T3, T4, Z };
enum class Cursor { Normal, Hourglass };

// What the Calculate command needs from its front end, and nothing more.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    virtual std::string FieldText(InputField field) const = 0;
    // The selector's item index, -1 when no row is selected.
    virtual int SelectedRow() const = 0;
    virtual void SetResultField(ResultField field, std::string_view text) = 0;
    // Processes the pending window events once.
    virtual void Repaint() = 0;
    virtual Cursor CurrentCursor() const = 0;
    virtual void SetCursor(Cursor cursor) = 0;
    // A plain modal message box; returns when the user has closed it.
    virtual void ShowMessage(std::string_view text) = 0;
    // The first character of the user's regional decimal symbol.
    virtual char DecimalSymbol() const = 0;
};

// How a run ended, for front ends that report it (the window does not).
enum class CalcOutcome {
    AllFound, // every search the run started found a solution
    Refused, // an input check ended the run with a message
    NotFound, // at least one search found nothing
};

// The Calculate command: checks the fields, writes "iftable.inc", runs the
// searches the selected project needs, shows the counters and writes the
// include files. A CalcFailure ends it and propagates to the caller; the
// cursor it found at the start is restored on every path. The folder is
// locked (FolderLock) from before "iftable.inc" is opened until the last
// include file of the run is closed.
CalcOutcome RunCalculate(WindowServices& window);

enum class PassKind { Led, Uhf, Lcd };

// The two readings of a correction ratio as typed: expected / observed, or 1
// where the observed reading is 0.
struct CalibrationReadings {
    DecimalReading Expected;
    DecimalReading Observed;
};

// One search of a run, as a report shows it.
struct PassRecord {
    PassKind Kind = PassKind::Led;
    std::int32_t CyclesPerMHz = 0;
    double Crystal = 0; // as read from the crystal field
    DecimalReading CrystalReading; // the same, exactly as typed
    double Ratio = 0; // the correction ratio the target was formed with
    CalibrationReadings RatioReadings; // the readings it was formed from, exactly as typed
    TargetCount Target = 0;
    LoopFormula Formula{}; // the formula searched
    TimingResult Result;
};

// Watches a run for a front end that reports it; the window has none.
class CalcObserver {
public:
    virtual ~CalcObserver() = default;
    // After each search, before its files are written.
    virtual void PassSearched(const PassRecord& pass) = 0;
    // After each include file of the run has been written and closed.
    virtual void FileWritten(std::string_view name) = 0;
};

// What a front end may add to a run.
struct CalcExtras {
    // A formula of one's own in place of the selected row's: the run takes its
    // cycles per MHz and coefficients and behaves as its stand-in row
    // (StandInRow) in everything else; the selector is not read.
    const OwnFormula* Formula = nullptr;
    CalcObserver* Observer = nullptr;
    // The caller holds the folder's FolderLock itself, past the end of the run
    // (gatecalc-cli --verify assembles the files after it): the run takes none.
    bool FolderLockedByCaller = false;
};

CalcOutcome RunCalculate(WindowServices& window, const CalcExtras& extras);

} // namespace gatecalc
