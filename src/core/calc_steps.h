#pragma once

#include "calculate.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace gatecalc {

// The steps of a Calculate run that decide what it searches: the input
// checks, the targets and the searches. The command and the crystal survey
// both take them from here; only the command shows, writes and locks.

// The input checks that end a run with a message instead of a search.
enum class Refusal { CrystalEmpty, PredividerEmpty, PredividerInvalid, CrystalOutOfRange, NoRowSelected, Ratio };

// The message of a refusal; the ratio message quotes the crystal text as typed.
std::string RefusalMessage(Refusal refusal, std::string_view crystalText);

// The numbers a run works with once its fields have passed their checks.
struct CheckedInputs {
    double Crystal = 0;
    DecimalReading CrystalReading; // the crystal exactly as typed
    double IfMHz = 0; // 0 when the IF was not read
    double VhfRatio = 1;
    double UhfRatio = 1;
    CalibrationReadings VhfReadings; // the readings of each ratio, exactly as typed
    CalibrationReadings UhfReadings;
    int Row = 0; // the selected row, or the own formula's stand-in row
    std::int32_t CyclesPerMHz = 0;
    LoopFormula Formula{}; // the first pass's formula
};

// From the predivider's checks to the row's coefficients, in the command's
// order, with the crystal read from crystalText (which must not be empty).
// The IF is read where the command reads it when readIf is set. A failure
// (CalcFailure) propagates.
std::variant<Refusal, CheckedInputs> CheckInputs(
    const WindowServices& window, const OwnFormula* formula, const std::string& crystalText, bool readIf);

// The VHF ratio lies within 0.5 to 2.
bool RatioAccepted(double vhfRatio);

// The first pass (LED or LCD) and the UHF pass of rows 1 to 3: the target
// formed and searched. A failure of either propagates.
PassRecord SearchFirstPass(const CheckedInputs& inputs);
PassRecord SearchUhfPass(const CheckedInputs& inputs);

} // namespace gatecalc
