#pragma once

#include "extended.h"
#include "project.h"

#include <optional>

namespace gatecalc {

// The targets a search meets (finds a solution for) with one coefficient set,
// counted as the search itself goes: only the T1 values its coarse phase lets
// the fine phase reach for that target, and the counters' own ranges. Every
// target from Min to Max is met, or, where Gap is set, every target from Min
// to Gap - 1 and not Gap; Min - 1 and Max + 1 are not met.
struct ReachableCycles {
    TargetCount Min = 0;
    TargetCount Max = 0;
    std::optional<TargetCount> Gap;

    friend bool operator==(const ReachableCycles&, const ReachableCycles&) = default;
};

// For the three-loop search with these coefficients (non-negative, with
// counts that fit 32 bits, as SearchThreeLoop needs them); a few hundred steps.
ReachableCycles ThreeLoopReachable(const LedCoefficients& c);

// For the four-loop search, whose formula has no coefficients: worked out on
// the first call and kept. Max is at most 141,302,644, the largest target
// whose coarse phase does not overflow.
const ReachableCycles& FourLoopReachable();

// The same worked out afresh on every call (a few milliseconds).
ReachableCycles WorkOutFourLoopReachable();

} // namespace gatecalc
