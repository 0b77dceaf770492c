#pragma once

// The cycle count of a gate worked out from trials: the counters of a delay
// loop enter the count as a multilinear polynomial (every loop's turns
// multiply the turns of the loops around it), which the counts at the corners
// of the box {1, 2}^n determine exactly. The polynomial is then held against
// the form of its kind and written as a LoopFormula.

#include "loop_formula.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gatecalc::cli {

// The counters of one trial; the LED kind leaves T4 at 1.
struct TrialCounters {
    int T1 = 1;
    int T2 = 1;
    int T3 = 1;
    int T4 = 1;
    int Z = 0;

    int Counter(int index) const; // 0..3: T1..T4
    void SetCounter(int index, int value);
    friend bool operator==(const TrialCounters&, const TrialCounters&) = default;
};

// The loop counters a kind's count depends on: T1 to T3, or T1 to T4.
int LoopCounters(FormulaKind kind);

// "T1=41 T2=182 T3=29 Z=1" (with T4 for the LCD kind).
std::string CountersText(FormulaKind kind, const TrialCounters& counters);

// A counter's name, "T1".."T4", or "Z" for index 4.
std::string CounterName(int index);

// The count as a sum of terms: Terms[mask] cycles times the product of the
// counters whose bits are set in mask (bit 0 T1 .. bit 3 T4), plus PerZ * Z.
struct CountPolynomial {
    FormulaKind Kind = FormulaKind::Led;
    std::array<std::int64_t, 16> Terms{};
    std::int64_t PerZ = 1;

    std::int64_t Count(const TrialCounters& counters) const;
    friend bool operator==(const CountPolynomial&, const CountPolynomial&) = default;
};

// The fit's trials: the box's corners, corner mask with the counters of its
// bits at 2 and the others at 1, all with Z = 0; then, when the firmware
// takes Z from a file, the all-1 corner with Z = 8.
std::vector<TrialCounters> FitTrials(FormulaKind kind, bool zFromFile);

// The polynomial through the fit trials' counts (in FitTrials' order). Z's
// cycles are 1 when Z is not from a file; nullopt when the Z trial's extra
// cycles are not a multiple of 8.
std::optional<CountPolynomial> FitPolynomial(
    FormulaKind kind, bool zFromFile, const std::vector<std::uint64_t>& counts);

// The terms of a formula, for comparing counts rather than coefficients.
CountPolynomial TermsOf(const LoopFormula& formula);

struct FormulaReading {
    std::optional<LoopFormula> Formula;
    std::string Problem; // otherwise why the count is not of the kind's form
    std::optional<TrialCounters> ShownBy; // the fit trial that shows the problem
};

// The polynomial as a formula of its kind. The LED kind's A, B and C, E, G
// can be split in more than one way: the reference's A and B are kept where
// the count allows them, and its C, E, G changed by the least in front (C
// first, then E, then G); otherwise the loops take 3 cycles a turn where they
// can, or A is the largest factor the T1 and T2 terms share.
FormulaReading ReadFormula(const CountPolynomial& count, const LoopFormula& reference);

// What differs between measured and reference in the firmware's terms, one
// sentence each ("the T1 loop takes 4 cycles a turn, the project's formula
// 3"); referenceName stands for the reference in them. Empty when their
// counts are equal.
std::vector<std::string> FormulaDifferences(
    const LoopFormula& measured, const LoopFormula& reference, const std::string& referenceName);

} // namespace gatecalc::cli
