#pragma once

#include "calculate.h"
#include "crystal_range.h"
#include "reachable.h"

#include <optional>
#include <vector>

namespace gatecalc {

// What the search of a pass meets with the pass's coefficients, and the
// crystals whose targets at the pass's cycles per MHz and ratio it meets: the
// targets from Cycles.Min up to Cycles.Max, or up to just below Cycles.Gap.
struct PassReach {
    ReachableCycles Cycles;
    std::optional<CrystalRange> Crystals;
};

PassReach ReachOf(const PassRecord& pass);

// The reach of a pass depends on its kind, cycles per MHz, ratio and
// coefficients, not on the crystal: worked out once for each, for the passes
// of a survey, whose crystals share them.
class ReachCache {
public:
    PassReach Of(const PassRecord& pass);

private:
    struct Entry {
        PassRecord Pass;
        PassReach Reach;
    };
    std::vector<Entry> entries_;
};

} // namespace gatecalc
