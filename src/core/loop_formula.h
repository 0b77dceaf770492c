#pragma once

// The delay-loop shapes a gate can be searched for: the twelve projects'
// formulas, and those of changed firmware (other loop overheads, a loop body
// with more cycles a turn).
//
//   LED kind: A*[B*(C + P1*T1) + E + P2*T2] + G + P3*T3 + Z
//   LCD kind: T3*[T2*(C + P1*T1) + E] + G + P4*T4 + Z
//
// Text form (the value of gatecalc-cli --formula):
//   led:A,B,C,E,G            the LED kind with P1 = P2 = P3 = 3
//   led:A,B,C,E,G/P1,P2,P3   with each loop's cycles a turn
//   lcd                      the LCD projects' formula, lcd:4,4,5/9,9
//   lcd:C,E,G                with P1 = P4 = 9
//   lcd:C,E,G/P1,P4
// A and B are at least 1, C, E and G at least 0, each P at least 1.

#include "project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace gatecalc {

// Each loop's cycles a turn; a loop that is not in the kind's formula is 0.
struct LoopTurns {
    std::int32_t T1 = 0;
    std::int32_t T2 = 0;
    std::int32_t T3 = 0;
    std::int32_t T4 = 0;

    friend bool operator==(const LoopTurns&, const LoopTurns&) = default;
};

// The overheads of the LCD kind: T3*[T2*(InnerOffset + P1*T1) + MiddleOffset] + OuterOffset + ...
struct LcdCoefficients {
    std::int32_t InnerOffset = 4;
    std::int32_t MiddleOffset = 4;
    std::int32_t OuterOffset = 5;

    friend bool operator==(const LcdCoefficients&, const LcdCoefficients&) = default;
};

struct LoopFormula {
    FormulaKind Kind = FormulaKind::Led;
    LedCoefficients Led{}; // the LED kind's A, B, C, E, G; all zero for the LCD kind
    LcdCoefficients Lcd{}; // the LCD kind's C, E, G
    LoopTurns Turns{}; // LED: T1, T2, T3 (3, 3, 3 in every project); LCD: T1, T4 (9, 9)

    friend bool operator==(const LoopFormula& a, const LoopFormula& b)
    {
        return a.Kind == b.Kind && a.Turns == b.Turns
            && (a.Kind == FormulaKind::Led ? a.Led.OuterFactor == b.Led.OuterFactor
                        && a.Led.MiddleFactor == b.Led.MiddleFactor && a.Led.InnerOffset == b.Led.InnerOffset
                        && a.Led.MiddleOffset == b.Led.MiddleOffset && a.Led.OuterOffset == b.Led.OuterOffset
                                           : a.Lcd == b.Lcd);
    }
};

// The LED kind with the projects' 3 cycles a turn, and the LCD projects' formula.
LoopFormula LedLoopFormula(const LedCoefficients& c);
LoopFormula LcdLoopFormula();

// The formula of a project's pass (uhfPass: the second pass of rows 1 to 3).
LoopFormula ProjectLoopFormula(int row, bool uhfPass);

// The gate's cycles for these counters (t4 unused by the LED kind), in 64 bits;
// a count beyond 64 bits gives INT64_MAX, never a wrapped value.
std::int64_t LoopFormulaCount(const LoopFormula& f, int t1, int t2, int t3, int t4, int z);

// The largest count the search can meet: T1 = 251 (the most the coarse phase
// hands on), the other counters at 255, Z = 8; nullopt where it needs more
// than 64 bits. ParseLoopFormula refuses a formula where it passes 32 bits.
std::optional<std::uint64_t> LargestLoopFormulaCount(const LoopFormula& f);

// Reads the text form above; on failure the text names the problem.
std::variant<LoopFormula, std::string> ParseLoopFormula(std::string_view text);

// The shortest text form that reads back as f: "led:60,7,36,6,12", "lcd",
// "led:60,7,36,6,12/3,4,3".
std::string LoopFormulaArgument(const LoopFormula& f);

// The formula as --list writes a project's: "60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
// "T3*[T2*(4 + 9*T1) + 4] + 5 + 9*T4 + Z".
std::string LoopFormulaText(const LoopFormula& f);

// The same with other texts in place of the counters' names, such as their values.
struct CounterTexts {
    std::string T1 = "T1";
    std::string T2 = "T2";
    std::string T3 = "T3";
    std::string T4 = "T4";
    std::string Z = "Z";
};
std::string LoopFormulaText(const LoopFormula& f, const CounterTexts& counters);

} // namespace gatecalc
