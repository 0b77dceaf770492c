#include "lines.h"
#include "pass_findings.h"
#include "pass_json.h"
#include "predivider.h"
#include "project.h"
#include "run_report.h"

namespace gatecalc::report {

namespace {

struct FieldKeys {
    InputField Field;
    const char* TextKey;
    const char* NumberKey;
};

constexpr std::array<FieldKeys, 6> kRealFields{{
    {InputField::Crystal, "xtal", "xtal_mhz"},
    {InputField::If, "if", "if_mhz"},
    {InputField::Expected, "expected", "expected_reading"},
    {InputField::Observed, "observed", "observed_reading"},
    {InputField::ExpectedU, "expected_uhf", "expected_uhf_reading"},
    {InputField::ObservedU, "observed_uhf", "observed_uhf_reading"},
}};

template <typename Value> json OrNull(const std::optional<Value>& value)
{
    return value ? json(*value) : json(nullptr);
}

json Inputs(const RunReport& report)
{
    json inputs = json::object();
    for (const FieldKeys& keys : kRealFields) {
        const std::string text = report.Window.FieldText(keys.Field);
        inputs[keys.TextKey] = text;
        inputs[keys.NumberKey] = OrNull(FieldNumber(text));
    }
    const std::string predivider = report.Window.FieldText(InputField::Predivider);
    inputs["predivider"] = predivider;
    inputs["predivider_ratio"] = OrNull(PredividerValue(predivider, report.Window.DecimalSymbol()));
    return inputs;
}

json Project(const RunReport& report)
{
    const int row = report.Window.SelectedRow();
    json project{{"row", row}};
    const OwnFormula* formula = report.Formula;
    if (formula == nullptr) {
        project["name"] = RowName(row);
        project["formula"] = nullptr;
        return project;
    }
    project["name"] = nullptr;
    const LoopFormula& f = formula->Formula;
    json own{{"kind", f.Kind == FormulaKind::Led ? "led" : "lcd"}, {"cycles_per_mhz", formula->CyclesPerMHz}};
    if (f.Kind == FormulaKind::Led) {
        own["outer_factor"] = f.Led.OuterFactor;
        own["middle_factor"] = f.Led.MiddleFactor;
        own["inner_offset"] = f.Led.InnerOffset;
        own["middle_offset"] = f.Led.MiddleOffset;
        own["outer_offset"] = f.Led.OuterOffset;
        own["cycles_a_turn"] = {{"T1", f.Turns.T1}, {"T2", f.Turns.T2}, {"T3", f.Turns.T3}};
    } else {
        own["inner_offset"] = f.Lcd.InnerOffset;
        own["middle_offset"] = f.Lcd.MiddleOffset;
        own["outer_offset"] = f.Lcd.OuterOffset;
        own["cycles_a_turn"] = {{"T1", f.Turns.T1}, {"T4", f.Turns.T4}};
    }
    own["text"] = LoopFormulaText(f);
    own["argument"] = LoopFormulaArgument(f);
    project["formula"] = own;
    return project;
}

const char* OutcomeName(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Found:
        return "found";
    case RunOutcome::Refused:
        return "refused";
    case RunOutcome::NotFound:
        return "not-found";
    case RunOutcome::Failure:
        return "failure";
    }
    return "failure";
}

} // namespace

std::string JsonReport(const RunReport& report)
{
    json passes = json::array();
    for (const PassRecord& pass : report.Record.Passes()) {
        json object = PassJson(FindingsOf(pass));
        if (report.Verify) {
            const std::size_t index = passes.size();
            const bool measured = index < report.MeasuredCycles.size() && report.MeasuredCycles[index];
            object["measured_cycles"] = measured ? json(*report.MeasuredCycles[index]) : json(nullptr);
        }
        passes.push_back(object);
    }
    const auto& results = report.Results;
    const json fields{{"T1", results.at(0)}, {"T2", results.at(1)}, {"T3", results.at(2)}, {"T4", results.at(3)},
        {"Z", results.at(4)}};

    const json object{
        {"inputs", Inputs(report)},
        {"project", Project(report)},
        {"outcome", OutcomeName(report.Outcome)},
        {"failure", report.FailureText ? json(*report.FailureText) : json(nullptr)},
        {"messages", report.Messages},
        {"passes", passes},
        {"fields", fields},
        {"files", report.Record.Files()},
    };
    // Field texts are bytes as typed; a byte that is not UTF-8 becomes U+FFFD
    // instead of making the report unwritable.
    return object.dump(2, ' ', false, json::error_handler_t::replace);
}

} // namespace gatecalc::report
