#pragma once

#include "calculate.h"
#include "gate_error.h"
#include "pass_reach.h"

#include <cstdint>
#include <optional>

namespace gatecalc {

// A searched pass with what the calculation finds of it besides its
// counters: everything a report writes of a pass.
struct PassFindings {
    PassRecord Pass;
    GateError Error; // of the pass's target, whether or not its search found counters
    // The seconds a gate of the target lasts at the crystal: four clock
    // periods per instruction cycle.
    double GateSeconds = 0;
    // Where the search found counters: the count they add up to, worked out
    // afresh from the formula.
    std::optional<std::int64_t> Count;
    PassReach Reach;
};

PassFindings FindingsOf(const PassRecord& pass);
// The same with the reach taken from a cache that other passes share.
PassFindings FindingsOf(const PassRecord& pass, ReachCache& reaches);

} // namespace gatecalc
