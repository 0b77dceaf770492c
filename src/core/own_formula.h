#pragma once

#include "loop_formula.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace gatecalc {

// A delay-loop formula of changed firmware instead of one of the twelve rows,
// of either kind, with its own cycles per MHz. A run with it behaves as row 0
// (LED) or row 10 (LCD) does: same checks, messages, labels and files.
struct OwnFormula {
    LoopFormula Formula{};
    std::int32_t CyclesPerMHz = 0;
};

// Reads a cycles-per-MHz value, a whole number from 1 to 2,147,483,647.
std::variant<std::int32_t, std::string> ParseCyclesPerMHz(std::string_view text);

// Reads a formula and its cycles per MHz as typed (gatecalc-cli --formula and
// --cycles-per-mhz, the page's two fields); nullopt for an empty formula. A
// problem is worded as gatecalc-cli words it: "--formula 'lcd:x': ...".
std::variant<std::optional<OwnFormula>, std::string> ReadOwnFormula(
    std::string_view formulaText, std::string_view cyclesText);

// The row whose checks, labels and files a run with the formula takes.
int StandInRow(FormulaKind kind);

} // namespace gatecalc
