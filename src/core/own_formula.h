#pragma once

#include "project.h"

#include <cstdint>
#include <optional>

namespace gatecalc {

// A delay-loop formula of changed firmware instead of one of the twelve rows:
// the LED formula with coefficients of its own, or the fixed four-loop (LCD)
// formula, each with its own cycles per MHz. A run with it behaves as row 0
// (LED) or row 10 (LCD) does: same checks, messages, labels and files.
struct OwnFormula {
    FormulaKind Kind = FormulaKind::Led;
    std::int32_t CyclesPerMHz = 0;
    LedCoefficients Led{}; // unused for the LCD formula
};

// The row whose checks, labels and files a run with the formula takes.
int StandInRow(FormulaKind kind);

// The largest count the three-loop search can meet with these coefficients
// (T1 = 251, T2 = T3 = 255, Z = 8), formed without overflow; nullopt when a
// coefficient is negative or the count needs more than 64 bits.
std::optional<std::uint64_t> LargestThreeLoopCount(const LedCoefficients& c);

} // namespace gatecalc
