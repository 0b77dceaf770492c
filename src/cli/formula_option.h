#pragma once

#include "own_formula.h"

#include <string>
#include <string_view>
#include <variant>

namespace gatecalc::cli {

// The text of --formula: "led:A,B,C,E,G" or "lcd".
struct FormulaText {
    FormulaKind Kind = FormulaKind::Led;
    LedCoefficients Led{};
};

// Reads a --formula value; an error text names the problem.
std::variant<FormulaText, std::string> ParseFormulaText(std::string_view text);

// Reads a --cycles-per-mhz value, a whole number from 1 to 2,147,483,647.
std::variant<std::int32_t, std::string> ParseCyclesPerMHz(std::string_view text);

} // namespace gatecalc::cli
