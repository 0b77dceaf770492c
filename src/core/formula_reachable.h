#pragma once

#include "loop_formula.h"
#include "reachable.h"

namespace gatecalc {

// The targets the search of a formula of either kind meets (see
// ReachableCycles): the projects' shapes as ThreeLoopReachable and
// FourLoopReachable work them out, every other formula by SweepReachable.
ReachableCycles LoopFormulaReachable(const LoopFormula& f);

// The same for any formula, of the search SearchLoopFormula runs for it (the
// projects' with their coarse phase, or the own formula's with every T1), by
// a sweep up through the counts, window by window, from the least count any T1 can meet to the first count not met.
// Its work grows with the counts before that gap; an innermost loop of more
// than 9 cycles a turn leaves holes in each block of counts, which makes the
// blocks many times more.
ReachableCycles SweepReachable(const LoopFormula& f);

} // namespace gatecalc
