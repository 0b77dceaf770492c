#include "own_formula.h"

#include <algorithm>
#include <charconv>

namespace gatecalc {

std::variant<std::int32_t, std::string> ParseCyclesPerMHz(std::string_view text)
{
    const std::string problem = "must be a whole number from 1 to 2147483647";
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return problem;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1)
        return problem;
    return value;
}

std::variant<std::optional<OwnFormula>, std::string> ReadOwnFormula(
    std::string_view formulaText, std::string_view cyclesText)
{
    if (formulaText.empty())
        return std::optional<OwnFormula>();
    const auto formula = ParseLoopFormula(formulaText);
    if (const auto* problem = std::get_if<std::string>(&formula))
        return "--formula '" + std::string(formulaText) + "': " + *problem;
    const auto cycles = ParseCyclesPerMHz(cyclesText);
    if (const auto* problem = std::get_if<std::string>(&cycles))
        return "--cycles-per-mhz '" + std::string(cyclesText) + "': " + *problem;
    return std::optional<OwnFormula>(OwnFormula{std::get<LoopFormula>(formula), std::get<std::int32_t>(cycles)});
}

int StandInRow(FormulaKind kind)
{
    return kind == FormulaKind::Led ? 0 : 10;
}

} // namespace gatecalc
