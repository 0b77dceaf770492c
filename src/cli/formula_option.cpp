/*
 * Turns the digits of an option's text into a positive 32-bit number, or into the wording of its
 * refusal.
 */
#include "formula_option.h"

#include <algorithm>
#include <charconv>

namespace gatecalc::cli {

std::variant<std::int32_t, std::string> ParseCyclesPerMHz(std::string_view text)
{
    const std::string problem = "must be a whole number from 1 to 2147483647";
    // Refuses "", "-5" and " 5"; from_chars below refuses 2147483648, and value < 1 refuses "0".
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return problem;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1)
        return problem;
    return value;
}

} // namespace gatecalc::cli
