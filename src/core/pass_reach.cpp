#include "pass_reach.h"

namespace gatecalc {

PassReach ReachOf(const PassRecord& pass)
{
    const ReachableCycles cycles = pass.Kind == PassKind::Lcd ? FourLoopReachable() : ThreeLoopReachable(pass.Led);
    const TargetCount highest = cycles.Gap ? *cycles.Gap - 1 : cycles.Max;
    return {cycles, CrystalsWithTargets(pass.CyclesPerMHz, pass.Ratio, cycles.Min, highest)};
}

} // namespace gatecalc
