#pragma once

#include "calculate.h"
#include "crystal_range.h"
#include "reachable.h"

#include <optional>

namespace gatecalc {

// What the search of a pass meets with the pass's coefficients, and the
// crystals whose targets at the pass's cycles per MHz and ratio it meets: the
// targets from Cycles.Min up to Cycles.Max, or up to just below Cycles.Gap.
struct PassReach {
    ReachableCycles Cycles;
    std::optional<CrystalRange> Crystals;
};

PassReach ReachOf(const PassRecord& pass);

} // namespace gatecalc
