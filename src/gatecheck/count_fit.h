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

// The polynomial as a formula of its kind. The LCD kind's is its terms. The
// LED kind's can be written in more than one way for the same count; with
// K0 the constant part and K1, K2, K3 the terms in T1, T2, T3, the first of
// these that gives whole values in range (C, E, G at least 0, each P at
// least 1, none beyond 2147483647) is taken:
//   1. A and B the reference's (when it is of the LED kind), where A*B
//      divides K1 and A divides K2;
//   2. the loops at 3 cycles a turn: A = K2/3, B = K1/K2;
//   3. A the largest factor K1 and K2 share, B = 1;
// then P1 = K1/(A*B), P2 = K2/A, P3 = K3, and K0 = A*B*C + A*E + G is split
// so that G is the value in 0..K0 that agrees with K0 modulo A nearest the
// reference's G (in 1; 0 otherwise), the larger of two as near; then E, of
// the (K0 - G)/A outer turns, the value that agrees with them modulo B
// nearest the reference's E; and C the middle turns that remain. So a change
// of fewer than A/2 cycles before or after the loops shows in G, one of
// fewer than B/2 outer turns in E, and whole middle turns in C: All LED with
// a T1 loop one cycle slower and a cycle moved from the middle turn to after
// the loops reads as led:60,7,35,6,13/4,3,3.
FormulaReading ReadFormula(const CountPolynomial& count, const LoopFormula& reference);

// Why the search cannot take the formula, in one clause, as --formula
// refuses it ("the largest count the search can meet (T1 = 251, T2 = T3 =
// 255, Z = 8) is 5100377660, more than 4294967295"); empty when it takes it.
std::string SearchRefusal(const LoopFormula& formula);

// What differs between measured and reference in the firmware's terms, one
// sentence each ("the T1 loop takes 4 cycles a turn, the project's formula
// 3"); referenceName stands for the reference in them. Empty when their
// counts are equal.
std::vector<std::string> FormulaDifferences(
    const LoopFormula& measured, const LoopFormula& reference, const std::string& referenceName);

} // namespace gatecalc::cli
