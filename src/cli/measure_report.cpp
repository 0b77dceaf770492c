#include "measure_report.h"

#include "project.h"

#include <nlohmann/json.hpp>

namespace gatecalc::cli {

namespace {

using json = nlohmann::ordered_json;

std::string PassName(const ProjectPass& pass)
{
    std::string name = std::to_string(pass.Row) + " " + std::string(RowName(pass.Row));
    if (IsVhfUhfRow(pass.Row))
        name += pass.Uhf ? " UHF pass" : " VHF pass";
    return name;
}

std::string ReferenceName(const MeasureReport& report)
{
    return report.ReferenceIsProject ? "the project's formula" : "the --formula";
}

std::string ReferenceHeading(const MeasureReport& report, std::size_t pass)
{
    if (!report.ReferenceIsProject)
        return "the --formula";
    return "project " + PassName({report.Row, pass == 1});
}

std::vector<std::string> Differences(const MeasureReport& report, std::size_t pass)
{
    return FormulaDifferences(report.Result.Passes[pass].Formula, report.References.at(pass), ReferenceName(report));
}

} // namespace

LoopFormula MeasureReference(const OwnFormula& formula)
{
    return formula.Formula;
}

std::vector<ProjectPass> EqualProjectPasses(const LoopFormula& formula)
{
    std::vector<ProjectPass> equal;
    const CountPolynomial count = TermsOf(formula);
    for (int row = 0; row < kRowCount; ++row) {
        for (const bool uhf : {false, true}) {
            if (uhf && !IsVhfUhfRow(row))
                continue;
            if (TermsOf(ProjectLoopFormula(row, uhf)) == count)
                equal.push_back({row, uhf});
        }
    }
    return equal;
}

std::string MeasureText(const MeasureReport& report)
{
    std::string text;
    for (std::size_t i = 0; i < report.Result.Passes.size(); ++i) {
        const MeasuredPass& pass = report.Result.Passes[i];
        text += "gate " + pass.Gate.from + ".." + pass.Gate.to + ": " + std::to_string(pass.Trials)
            + " trials in gpsim, every one exact (random counters from seed " + std::to_string(report.Seed + i) + ")\n";
        text += "  formula:   " + LoopFormulaText(pass.Formula) + "\n";
        text += "  --formula: " + LoopFormulaArgument(pass.Formula) + "\n";
        if (pass.Uhf)
            text += "  Z:         in no file: the nops at the gate's end are counted in the formula's "
                + std::string(pass.Formula.Kind == FormulaKind::Led ? "G" : "constant") + "\n";
        std::string equals;
        for (const ProjectPass& project : EqualProjectPasses(pass.Formula))
            equals += (equals.empty() ? "" : ", ") + PassName(project);
        text += "  equals:    " + (equals.empty() ? std::string("no project's formula") : equals) + "\n";
        const std::vector<std::string> differences = Differences(report, i);
        if (differences.empty()) {
            text += "  the same count as " + ReferenceHeading(report, i) + "\n";
        } else {
            text += "  differs from " + ReferenceHeading(report, i) + ":\n";
            for (const std::string& difference : differences)
                text += "    " + difference + "\n";
        }
    }
    return text;
}

std::string MeasureJson(const MeasureReport& report)
{
    json passes = json::array();
    for (std::size_t i = 0; i < report.Result.Passes.size(); ++i) {
        const MeasuredPass& pass = report.Result.Passes[i];
        json equals = json::array();
        for (const ProjectPass& project : EqualProjectPasses(pass.Formula))
            equals.push_back(
                {{"row", project.Row}, {"name", RowName(project.Row)}, {"pass", project.Uhf ? "uhf" : "first"}});
        passes.push_back({
            {"gate", {{"from", pass.Gate.from}, {"to", pass.Gate.to}}},
            {"pass", pass.Uhf ? "uhf" : "first"},
            {"kind", pass.Formula.Kind == FormulaKind::Led ? "led" : "lcd"},
            {"trials", pass.Trials},
            {"every_trial_exact", true},
            {"seed", report.Seed + i},
            {"formula", LoopFormulaText(pass.Formula)},
            {"formula_argument", LoopFormulaArgument(pass.Formula)},
            {"z_in_file", !pass.Uhf},
            {"equals", equals},
            {"compared_with", report.ReferenceIsProject ? "project" : "formula"},
            {"differences", Differences(report, i)},
        });
    }
    const bool failed = report.Result.Status != MeasureStatus::Measured;
    return json{{"passes", passes}, {"failure", failed ? json(report.Result.Failure) : json(nullptr)}}.dump(2);
}

} // namespace gatecalc::cli
