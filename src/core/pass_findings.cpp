#include "pass_findings.h"

namespace gatecalc {

namespace {

double GateSeconds(TargetCount cycles, double crystalMHz)
{
    constexpr double kClocksPerCycle = 4;
    constexpr double kHzPerMHz = 1e6;
    return static_cast<double>(cycles) * kClocksPerCycle / (crystalMHz * kHzPerMHz);
}

PassFindings Findings(const PassRecord& pass, PassReach reach)
{
    const TimingResult& r = pass.Result;
    std::optional<std::int64_t> count;
    if (r.Found)
        count = LoopFormulaCount(pass.Formula, r.T1, r.T2, r.T3, r.T4, r.Z);
    return {pass, GateErrorOf(pass), GateSeconds(pass.Target, pass.Crystal), count, std::move(reach)};
}

} // namespace

PassFindings FindingsOf(const PassRecord& pass)
{
    return Findings(pass, ReachOf(pass));
}

PassFindings FindingsOf(const PassRecord& pass, ReachCache& reaches)
{
    return Findings(pass, reaches.Of(pass));
}

} // namespace gatecalc
