// The module's entry points for the page's script. Each runs to its end at
// once, gatecalc_page_calculate included: the page plays back what the run
// showed afterwards. The include files of a run go to the page's own folder
// (page_folder.cpp); the module has no main.

#include "calculate.h"
#include "failure.h"
#include "own_formula.h"
#include "page_window.h"
#include "project.h"
#include "run_record.h"
#include "run_report.h"
#include "survey.h"
#include "survey_report.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>

namespace {

// What the last run left for the page; the pointers handed out stay valid
// until the next call.
struct LastRun {
    std::string FailureText; // as the failure box shows it, empty when none
    std::string ExplainText;
    int FilesWritten = 0;
    std::string FileNames; // of the files written, in order, each ended by a line feed
};

LastRun& Last()
{
    static LastRun run;
    return run;
}

const char* Handed(std::string text)
{
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

// The formula of one's own the page's fields hold, none for the project's.
std::optional<gatecalc::OwnFormula>& PageFormula()
{
    static std::optional<gatecalc::OwnFormula> formula;
    return formula;
}

const gatecalc::OwnFormula* PageFormulaOrNull()
{
    return PageFormula() ? &*PageFormula() : nullptr;
}

enum class PageOutcome { Found = 0, Refused = 1, NotFound = 2, Failure = 3 };

PageOutcome OutcomeOf(gatecalc::CalcOutcome outcome)
{
    switch (outcome) {
    case gatecalc::CalcOutcome::AllFound:
        return PageOutcome::Found;
    case gatecalc::CalcOutcome::Refused:
        return PageOutcome::Refused;
    case gatecalc::CalcOutcome::NotFound:
        return PageOutcome::NotFound;
    }
    return PageOutcome::Failure;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int gatecalc_page_row_count()
{
    return gatecalc::kRowCount;
}

EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_caption(int row)
{
    return row >= 0 && row < gatecalc::kRowCount ? Handed(std::string(gatecalc::Row(row).Caption)) : "";
}

// The project's short name, as the selector's caption begins.
EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_row_name(int row)
{
    return row >= 0 && row < gatecalc::kRowCount ? Handed(std::string(gatecalc::RowName(row))) : "";
}

EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_predivider_text(int row)
{
    return Handed(std::string(gatecalc::PredividerTextFor(row)));
}

// Takes the formula fields' texts for the runs and surveys that follow: an
// empty formula is the project's. Returns "" or the problem, worded as
// gatecalc-cli words it; a formula with a problem leaves none set.
EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_set_formula(const char* formula, const char* cyclesPerMHz)
{
    auto read = gatecalc::ReadOwnFormula(formula, cyclesPerMHz);
    PageFormula().reset();
    if (auto* problem = std::get_if<std::string>(&read))
        return Handed(std::move(*problem));
    PageFormula() = std::get<std::optional<gatecalc::OwnFormula>>(read);
    return "";
}

// One press of Calculate, with the page's top-level handler for a failure:
// its text is kept for the failure box, which the page shows once the run has
// ended. Returns a PageOutcome.
EMSCRIPTEN_KEEPALIVE int gatecalc_page_calculate()
{
    LastRun& last = Last();
    last = LastRun{};
    gatecalc::web::PageWindow window;
    gatecalc::report::RunRecord record;
    gatecalc::CalcExtras extras;
    extras.Observer = &record;
    extras.Formula = PageFormulaOrNull();
    PageOutcome outcome = PageOutcome::Failure;
    try {
        outcome = OutcomeOf(gatecalc::RunCalculate(window, extras));
    } catch (const gatecalc::CalcFailure& failure) {
        last.FailureText = gatecalc::FailureMessageText(failure.text());
    }
    last.ExplainText = gatecalc::report::ExplainText(record.Passes());
    last.FilesWritten = static_cast<int>(record.Files().size());
    for (const std::string& name : record.Files())
        last.FileNames += name + '\n';
    return static_cast<int>(outcome);
}

// The crystal survey for the page's fields as they stand, as the JSON text
// that gatecalc-cli --survey --json prints: read through the page's services
// like a run, but nothing is shown, written or waited for.
EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_survey()
{
    const gatecalc::web::PageWindow window;
    return Handed(gatecalc::report::SurveyJson(gatecalc::RunSurvey(window, PageFormulaOrNull())));
}

EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_failure_text()
{
    return Last().FailureText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_explain_text()
{
    return Last().ExplainText.c_str();
}

EMSCRIPTEN_KEEPALIVE int gatecalc_page_files_written()
{
    return Last().FilesWritten;
}

// The names of the files the last run wrote, each ended by a line feed.
EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_written_file_names()
{
    return Last().FileNames.c_str();
}

// A failure the page met itself (writing into the user's folder), worded as
// the failure box words the core's.
EMSCRIPTEN_KEEPALIVE const char* gatecalc_page_failure_message(const char* text)
{
    return Handed(gatecalc::FailureMessageText(text));
}

} // extern "C"
