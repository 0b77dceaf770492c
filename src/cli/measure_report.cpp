#include "measure_report.h"

#include "project.h"
#include "trial_files.h"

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

// "T1, T2 and T3"
std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// What the proof covers: the pass's own counters, and the rest whatever they are.
std::string ProvenText(const MeasureReport& report, std::size_t pass, const MeasuredPass& measured)
{
    const std::vector<std::string> symbols = CounterSymbols(report.Row);
    std::vector<std::string> own;
    std::vector<std::string> others;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        (PassOfSymbol(report.Row, i) == static_cast<int>(pass) ? own : others).push_back(symbols[i]);
    std::string text = "proven for every " + Listed(own) + " from 1 to 255";
    if (pass == 0)
        text += " and Z from 0 to 8";
    else
        others.push_back("Z");
    if (!others.empty())
        text += ", whatever " + Listed(others) + (others.size() == 1 ? " is" : " are");
    return text + " (" + std::to_string(measured.Programs) + " programs, " + std::to_string(measured.Trials)
        + " runs in the simulator)";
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
        text += "gate " + pass.Gate.from + ".." + pass.Gate.to + ": "
            + (pass.Proven
                    ? ProvenText(report, i, pass)
                    : std::to_string(pass.Trials) + " trials in gpsim, every one exact (random counters from seed "
                        + std::to_string(report.Seed + i) + "; sampled, not proven)")
            + "\n";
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
            {"proven", pass.Proven},
            {"seed", pass.Proven ? json(nullptr) : json(report.Seed + i)},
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
