#pragma once

#include "loop_formula.h"
#include "search.h"

namespace gatecalc {

// Where the fine phase starts for a formula of either kind: the coarse phase
// of its kind with the counters at 255 and Z left out, T1 stepping by ten
// (the LCD kind raises "Integer overflow" when T1 would pass 255).
int LoopFormulaT1Start(TargetCount target, const LoopFormula& f);

// The first exact hit of the firmware's enumeration order for the formula's
// kind (LED: T1 from T1start down, T2 and T3 from 255 down, Z up; LCD: T1 from
// T1start down, T2, T3, T4 from 1 up, Z up). The projects' shapes (the LED
// kind with 3 cycles a turn, the LCD projects' formula) take SearchThreeLoop
// and SearchFourLoop; every other formula SearchOwnLoopFormula. The formula's
// largest count must fit 32 bits (ParseLoopFormula checks it).
TimingResult SearchLoopFormula(TargetCount target, const LoopFormula& f);

// The same order for any formula, with the inner counters solved by
// division: at most 255 steps for each T1 (LED) or each T1 and T2 (LCD).
TimingResult SearchOwnLoopFormula(TargetCount target, const LoopFormula& f);

} // namespace gatecalc
