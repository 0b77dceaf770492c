#pragma once

#include "loop_formula.h"
#include "search.h"

namespace gatecalc {

// Where the fine phase starts for a formula of either kind: the coarse phase
// of its kind with the counters at 255 and Z left out, T1 stepping by ten
// (the LCD kind raises "Integer overflow" when T1 would pass 255).
int LoopFormulaT1Start(TargetCount target, const LoopFormula& f);

// The last T1 a formula of one's own is searched with: the most the coarse
// phase hands on.
inline constexpr int LastLoopFormulaT1 = 251;

// Whether SearchLoopFormula hands the formula to the projects' searches: the
// LED kind with 3 cycles a turn in every loop, and the LCD projects' formula.
bool TakesProjectSearch(const LoopFormula& f);

// The first exact hit for the formula. The projects' shapes (see
// TakesProjectSearch) take SearchThreeLoop and SearchFourLoop, in the
// firmware's order; every other formula SearchOwnLoopFormula. The formula's
// largest count must fit 32 bits (ParseLoopFormula checks it).
TimingResult SearchLoopFormula(TargetCount target, const LoopFormula& f);

// The first exact hit of the formula's order, with the inner counters solved
// by division (at most 255 steps for each T1 (LED) or each T1 and T2 (LCD)):
//   T1 from T1start down to 1, then, for a formula that is no project's
//   shape, from 251 down to T1start + 1;
//   for each T1, LED: T2 and T3 from 255 down, Z up; LCD: T2, T3, T4 from 1
//   up, Z up.
// Its first part is the firmware's fine phase. The coarse phase judges T1 by
// the counts of T1 alone, and a formula whose T1 loop adds little to the
// count (loops nested the other way round) can need a T1 above T1start; the
// second part finds it, so that each count of the counters T1 1 to 251, T2,
// T3 (T4) 1 to 255 and Z 0 to 8 is met. The projects' shapes keep the
// firmware's order: the LED kind's with 3 cycles a turn needs no more (below
// the largest count of the coarse phase's last T1, a hit's turns of T1 above
// it fit into turns of T2 and T3 there, B turns of T2 or A*B of T3 each), and
// the LCD projects' formula is the firmware's own, though a T1 above T1start
// meets some targets it misses (row 10, 35026341: T1 = 251).
TimingResult SearchOwnLoopFormula(TargetCount target, const LoopFormula& f);

} // namespace gatecalc
