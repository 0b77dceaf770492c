/*
 * Checks a run's input fields and turns them into targets for the formula search. CheckInputs
 * comes first and yields either a refusal or the numbers; the caller then asks RatioAccepted and
 * calls the search functions. Each search forms its target from cycles per MHz, crystal and ratio,
 * and returns it in one record with the formula and the result.
 */
#include "calc_steps.h"

#include "formula_search.h"
#include "lines.h"
#include "predivider.h"
#include "project.h"

namespace gatecalc {

namespace {

constexpr double kLowestCrystal = 0.5;
constexpr double kHighestCrystal = 20.0;
constexpr double kLowestRatio = 0.5;
constexpr double kHighestRatio = 2.0;

double Ratio(const CalibrationReadings& readings)
{
    const double expected = ReadingToNumber(readings.Expected);
    const double observed = ReadingToNumber(readings.Observed);
    // An observed reading of 0 gives ratio 1, which means no correction, instead of a division by
    // zero. Expected 100 against observed 50 gives 2, the highest ratio accepted.
    return observed == 0.0 ? 1.0 : StoredQuotient(expected, observed);
}

PassRecord Searched(PassRecord record)
{
    // Target and formula must be set by the caller; the result, left empty until now, is filled in
    // here.
    record.Result = SearchLoopFormula(record.Target, record.Formula);
    return record;
}

} // namespace

std::string RefusalMessage(Refusal refusal, std::string_view crystalText)
{
    switch (refusal) {
    case Refusal::CrystalEmpty:
        return "Xtal frequency cant be empty!";
    case Refusal::PredividerEmpty:
        return "Predivision factor cant be empty!";
    case Refusal::PredividerInvalid:
        return "Predivision factor must be valid number!";
    case Refusal::CrystalOutOfRange:
        return "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!";
    case Refusal::NoRowSelected:
        return "Select a project from the list, please.";
    // Leaves the switch because its message is built from the crystal text, unlike the fixed texts
    // above.
    case Refusal::Ratio:
        break;
    }
    return "Do you really have " + std::string(crystalText)
        + " MHz Xtal?\nSomething is wrong... Change your selection, please.";
}

std::variant<Refusal, CheckedInputs> CheckInputs(
    const WindowServices& window, const OwnFormula* formula, const std::string& crystalText, bool readIf)
{
    // The order of the checks decides which message appears when several fields are wrong: the
    // predivider comes before the crystal's range, and the row comes last.
    const std::string predividerText = window.FieldText(InputField::Predivider);
    if (predividerText.empty())
        return Refusal::PredividerEmpty;
    if (!IsValidNumber(predividerText, window.DecimalSymbol()))
        return Refusal::PredividerInvalid;
    const std::int32_t predivider = StrictTextToInteger(predividerText);

    // Each real field is read once; its value is the double of that reading.
    CheckedInputs inputs;
    inputs.CrystalReading = ReadDecimal(crystalText);
    inputs.Crystal = ReadingToNumber(inputs.CrystalReading);
    if (readIf)
        inputs.IfMHz = TextToNumber(window.FieldText(InputField::If));
    // Both limits are accepted: 0.5 and 20 pass, 0.4 and 21 are refused. The IF has been read by
    // then, so a failure in reading it comes before this refusal.
    if (inputs.Crystal < kLowestCrystal || inputs.Crystal > kHighestCrystal)
        return Refusal::CrystalOutOfRange;

    inputs.VhfReadings.Expected = ReadDecimal(window.FieldText(InputField::Expected));
    inputs.VhfReadings.Observed = ReadDecimal(window.FieldText(InputField::Observed));
    inputs.UhfReadings.Expected = ReadDecimal(window.FieldText(InputField::ExpectedU));
    inputs.UhfReadings.Observed = ReadDecimal(window.FieldText(InputField::ObservedU));
    inputs.VhfRatio = Ratio(inputs.VhfReadings);
    inputs.UhfRatio = Ratio(inputs.UhfReadings);

    // An own formula belongs to no project, so a row of the same kind stands in for it and later
    // tests such as IsLcdRow still work. The window's selection is then not read.
    inputs.Row = formula != nullptr ? StandInRow(formula->Formula.Kind) : window.SelectedRow();
    if (inputs.Row < 0 || inputs.Row >= kRowCount)
        return Refusal::NoRowSelected;
    // Comes after the range check, so the project lookups get a valid row. With an own formula the
    // predivider is still checked, but its value is not used.
    inputs.CyclesPerMHz = formula != nullptr ? formula->CyclesPerMHz : CyclesPerMHzFor(inputs.Row, predivider);
    inputs.Formula = formula != nullptr ? formula->Formula : ProjectLoopFormula(inputs.Row, false);
    return inputs;
}

bool RatioAccepted(double vhfRatio)
{
    return !(vhfRatio < kLowestRatio || vhfRatio > kHighestRatio);
}

PassRecord SearchFirstPass(const CheckedInputs& inputs)
{
    const PassKind kind = IsLcdRow(inputs.Row) ? PassKind::Lcd : PassKind::Led;
    const TargetCount target = CycleTarget(inputs.CyclesPerMHz, inputs.Crystal, inputs.VhfRatio);
    // The values follow the order of PassRecord's fields; the empty braces at the end are the
    // result that Searched fills in.
    return Searched({kind, inputs.CyclesPerMHz, inputs.Crystal, inputs.CrystalReading, inputs.VhfRatio,
        inputs.VhfReadings, target, inputs.Formula, {}});
}

PassRecord SearchUhfPass(const CheckedInputs& inputs)
{
    // Dereferenced unchecked, so the row must have UHF coefficients; RunCalculate comes here only
    // after IsVhfUhfRow. The formula also comes from the project and not from inputs.Formula,
    // which belongs to the first pass.
    const UhfCoefficients& uhf = *Row(inputs.Row).Uhf;
    const TargetCount target = CycleTarget(uhf.UhfCyclesPerMHz, inputs.Crystal, inputs.UhfRatio);
    return Searched({PassKind::Uhf, uhf.UhfCyclesPerMHz, inputs.Crystal, inputs.CrystalReading, inputs.UhfRatio,
        inputs.UhfReadings, target, ProjectLoopFormula(inputs.Row, true), {}});
}

} // namespace gatecalc
