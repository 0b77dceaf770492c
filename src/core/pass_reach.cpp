#include "pass_reach.h"

#include "formula_reachable.h"

namespace gatecalc {

PassReach ReachOf(const PassRecord& pass)
{
    const ReachableCycles cycles = LoopFormulaReachable(pass.Formula);
    const TargetCount highest = cycles.Gap ? *cycles.Gap - 1 : cycles.Max;
    return {cycles, CrystalsWithTargets(pass.CyclesPerMHz, pass.Ratio, cycles.Min, highest)};
}

} // namespace gatecalc
