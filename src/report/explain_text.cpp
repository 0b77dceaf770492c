#include "pass_findings.h"
#include "run_report.h"
#include "shortest_text.h"

namespace gatecalc::report {

namespace {

// The pass's formula as the captions write it, with the counters put in
// where the search found them.
std::string FormulaText(const PassRecord& pass)
{
    const TimingResult& r = pass.Result;
    if (!r.Found)
        return LoopFormulaText(pass.Formula);
    const auto text = [](std::uint8_t value) { return std::to_string(value); };
    return LoopFormulaText(pass.Formula, {text(r.T1), text(r.T2), text(r.T3), text(r.T4), text(r.Z)});
}

// The gate's error after its seconds: " (+3.81 ppm)"; nothing where the
// exact count is 0 and there is no error to give.
std::string ErrorText(const GateError& error)
{
    return error.Ppm ? " (" + PpmText(error) + " ppm)" : std::string();
}

// Which side of the counts met a target that was not met lies on.
std::string TargetSide(const PassRecord& pass, const ReachableCycles& cycles)
{
    if (pass.Target < cycles.Min)
        return "the target is below the smallest count met";
    if (pass.Target > cycles.Max)
        return "the target is above the largest count met";
    return "the target is between them but not met";
}

// The counts the pass's search meets and the crystals whose targets it meets.
std::string ReachText(const PassRecord& pass, const PassReach& reach)
{
    const ReachableCycles& cycles = reach.Cycles;
    std::string text = "  reachable: " + std::to_string(cycles.Min) + " to " + std::to_string(cycles.Max) + " cycles, "
        + (cycles.Gap ? "first count not met " + std::to_string(*cycles.Gap) : std::string("every count between"));
    if (reach.Crystals)
        text += "; crystals " + MHzText(reach.Crystals->LowestHz) + " to " + MHzText(reach.Crystals->HighestHz)
            + " MHz at this ratio\n";
    else
        text += "; no crystal from 0.5 to 20 MHz at this ratio\n";
    if (!pass.Result.Found)
        text += "             " + TargetSide(pass, cycles) + "\n";
    return text;
}

} // namespace

std::string ExplainText(const std::vector<PassRecord>& passes)
{
    std::vector<PassFindings> findings;
    for (const PassRecord& pass : passes)
        findings.push_back(FindingsOf(pass));
    return ExplainText(findings);
}

std::string ExplainText(const std::vector<PassFindings>& passes)
{
    std::string text;
    for (const PassFindings& findings : passes) {
        const PassRecord& pass = findings.Pass;
        const std::string target = std::to_string(pass.Target);
        text += std::string(PassTitle(pass.Kind)) + ":\n";
        text += "  target:  " + std::to_string(pass.CyclesPerMHz) + " cycles/MHz * " + ShortestText(pass.Crystal)
            + " MHz * " + ShortestText(pass.Ratio) + " (ratio) = " + target + " cycles\n";
        if (findings.Count)
            text += "  formula: " + FormulaText(pass) + " = " + std::to_string(*findings.Count) + "\n";
        else
            text += "  formula: " + FormulaText(pass) + " = " + target + " has no solution\n";
        text += "  gate:    " + target + " cycles * 4 / " + ShortestText(pass.Crystal)
            + " MHz = " + ShortestText(findings.GateSeconds) + " s" + ErrorText(findings.Error) + "\n";
        text += ReachText(pass, findings.Reach);
    }
    return text;
}

} // namespace gatecalc::report
