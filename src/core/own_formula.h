#pragma once

#include "loop_formula.h"

#include <cstdint>

namespace gatecalc {

// A delay-loop formula of changed firmware instead of one of the twelve rows,
// of either kind, with its own cycles per MHz. A run with it behaves as row 0
// (LED) or row 10 (LCD) does: same checks, messages, labels and files.
struct OwnFormula {
    LoopFormula Formula{};
    std::int32_t CyclesPerMHz = 0;
};

// The row whose checks, labels and files a run with the formula takes.
int StandInRow(FormulaKind kind);

} // namespace gatecalc
