#include "pass_reach.h"

#include "formula_reachable.h"

#include <algorithm>

namespace gatecalc {

PassReach ReachOf(const PassRecord& pass)
{
    const ReachableCycles cycles = LoopFormulaReachable(pass.Formula);
    const TargetCount highest = cycles.Gap ? *cycles.Gap - 1 : cycles.Max;
    return {cycles, CrystalsWithTargets(pass.CyclesPerMHz, pass.Ratio, cycles.Min, highest)};
}

PassReach ReachCache::Of(const PassRecord& pass)
{
    const auto same = [&pass](const Entry& entry) {
        return entry.Pass.Kind == pass.Kind && entry.Pass.CyclesPerMHz == pass.CyclesPerMHz
            && entry.Pass.Ratio == pass.Ratio && entry.Pass.Formula == pass.Formula;
    };
    const auto found = std::find_if(entries_.begin(), entries_.end(), same);
    if (found != entries_.end())
        return found->Reach;
    entries_.push_back({pass, ReachOf(pass)});
    return entries_.back().Reach;
}

} // namespace gatecalc
