#include "survey.h"

#include "calc_steps.h"
#include "failure.h"
#include "lines.h"
#include "project.h"

#include <algorithm>
#include <variant>

namespace gatecalc {

namespace {

struct DryRun {
    std::optional<Refusal> Refused;
    std::optional<std::string> Failure;
    std::vector<PassRecord> Passes;
};

// A Calculate run at the crystal text up to its last search, without its effects.
DryRun RunAt(const WindowServices& window, const OwnFormula* formula, const std::string& crystalText)
{
    DryRun run;
    try {
        const auto checked = CheckInputs(window, formula, crystalText, false);
        if (const Refusal* refusal = std::get_if<Refusal>(&checked)) {
            run.Refused = *refusal;
            return run;
        }
        const CheckedInputs& inputs = std::get<CheckedInputs>(checked);
        if (!RatioAccepted(inputs.VhfRatio)) {
            run.Refused = Refusal::Ratio;
            return run;
        }
        run.Passes.push_back(SearchFirstPass(inputs));
        if (IsVhfUhfRow(inputs.Row))
            run.Passes.push_back(SearchUhfPass(inputs));
    } catch (const CalcFailure& failure) {
        run.Failure = failure.text();
    }
    return run;
}

SurveyCrystal Surveyed(std::string text, std::optional<double> mhz, bool typed, DryRun run, std::string_view typedText,
    ReachCache& reaches)
{
    SurveyCrystal crystal{std::move(text), mhz, typed, std::nullopt, std::move(run.Failure), {}};
    for (const PassRecord& pass : run.Passes)
        crystal.Passes.push_back(FindingsOf(pass, reaches));
    if (run.Refused)
        crystal.Refusal = RefusalMessage(*run.Refused, typedText);
    return crystal;
}

bool ByFrequency(const SurveyCrystal& a, const SurveyCrystal& b)
{
    // A crystal that cannot be read goes last.
    if (!a.MHz || !b.MHz)
        return a.MHz.has_value() && !b.MHz.has_value();
    return *a.MHz < *b.MHz;
}

} // namespace

Survey RunSurvey(const WindowServices& window, const OwnFormula* formula)
{
    const std::string typedText = window.FieldText(InputField::Crystal);
    const std::string quoted = typedText.empty()
        ? std::string(kStandardCrystals.front()) + " to " + std::string(kStandardCrystals.back())
        : typedText;
    const std::optional<double> typedMHz = typedText.empty() ? std::nullopt : FieldNumber(typedText);

    Survey survey;
    ReachCache reaches;
    bool typedListed = false;
    for (const std::string_view standard : kStandardCrystals) {
        const std::string text(standard);
        DryRun run = RunAt(window, formula, text);
        // Every standard crystal lies in the accepted range: a refusal of one
        // is a refusal of all of them.
        if (run.Refused) {
            survey.Refusal = RefusalMessage(*run.Refused, quoted);
            survey.Crystals.clear();
            return survey;
        }
        const double mhz = TextToNumber(text);
        const bool typed = typedMHz && *typedMHz == mhz;
        typedListed = typedListed || typed;
        survey.Crystals.push_back(Surveyed(text, mhz, typed, std::move(run), quoted, reaches));
    }
    if (!typedText.empty() && !typedListed)
        survey.Crystals.push_back(
            Surveyed(typedText, typedMHz, true, RunAt(window, formula, typedText), quoted, reaches));
    std::stable_sort(survey.Crystals.begin(), survey.Crystals.end(), ByFrequency);
    return survey;
}

} // namespace gatecalc
