#pragma once

#include "reachable.h"

#include <algorithm>
#include <vector>

namespace gatecalc::testing {

// The figures of a set of met counts, read off count by count.
inline ReachableCycles FiguresOf(const std::vector<bool>& met)
{
    const auto first = std::find(met.begin(), met.end(), true);
    const auto last = std::find(met.rbegin(), met.rend(), true).base() - 1;
    const auto hole = std::find(first, last, false);
    ReachableCycles figures{
        static_cast<TargetCount>(first - met.begin()), static_cast<TargetCount>(last - met.begin()), std::nullopt};
    if (hole != last)
        figures.Gap = static_cast<TargetCount>(hole - met.begin());
    return figures;
}

} // namespace gatecalc::testing
