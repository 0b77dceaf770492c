#pragma once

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
// cursor it found at the start is restored on every path.
CalcOutcome RunCalculate(WindowServices& window);

} // namespace gatecalc
