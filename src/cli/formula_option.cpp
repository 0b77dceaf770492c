#include "formula_option.h"
#include "text_case.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace gatecalc::cli {

namespace {

struct Coefficient {
    std::string_view Name;
    std::int32_t LedCoefficients::*Member;
    std::int32_t Least;
};

constexpr std::array<Coefficient, 5> kCoefficients{{
    {"A (OuterFactor)", &LedCoefficients::OuterFactor, 1},
    {"B (MiddleFactor)", &LedCoefficients::MiddleFactor, 1},
    {"C (InnerOffset)", &LedCoefficients::InnerOffset, 0},
    {"E (MiddleOffset)", &LedCoefficients::MiddleOffset, 0},
    {"G (OuterOffset)", &LedCoefficients::OuterOffset, 0},
}};

constexpr std::uint64_t kLargestTarget = std::numeric_limits<std::uint32_t>::max();

// A plain decimal number that fits a 32-bit signed integer: no sign, no blank.
std::optional<std::int32_t> WholeNumber(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::variant<FormulaText, std::string> ParseFormulaText(std::string_view text)
{
    if (EqualIgnoringCase(text, "lcd"))
        return FormulaText{FormulaKind::Lcd, {}};
    if (text.size() < 4 || !EqualIgnoringCase(text.substr(0, 4), "led:"))
        return std::string("must be led:A,B,C,E,G or lcd");

    FormulaText formula;
    std::string_view rest = text.substr(4);
    for (std::size_t i = 0; i < kCoefficients.size(); ++i) {
        const Coefficient& coefficient = kCoefficients.at(i);
        const bool last = i + 1 == kCoefficients.size();
        const std::size_t comma = rest.find(',');
        if (last != (comma == std::string_view::npos))
            return std::string("needs five numbers A,B,C,E,G");
        const std::string_view part = last ? rest : rest.substr(0, comma);
        const std::optional<std::int32_t> value = WholeNumber(part);
        if (!value)
            return std::string(coefficient.Name) + " must be a whole number up to 2147483647, not '" + std::string(part)
                + "'";
        if (*value < coefficient.Least)
            return std::string(coefficient.Name) + " must be at least " + std::to_string(coefficient.Least);
        formula.Led.*coefficient.Member = *value;
        rest = last ? std::string_view() : rest.substr(comma + 1);
    }

    const std::optional<std::uint64_t> largest = LargestThreeLoopCount(formula.Led);
    if (!largest || *largest > kLargestTarget) {
        return std::string("the largest count the search can meet (T1 = 251, T2 = T3 = 255, Z = 8) is ")
            + (largest ? std::to_string(*largest) : std::string("beyond 64 bits")) + ", more than 4294967295";
    }
    return formula;
}

std::variant<std::int32_t, std::string> ParseCyclesPerMHz(std::string_view text)
{
    const std::optional<std::int32_t> value = WholeNumber(text);
    if (!value || *value < 1)
        return std::string("must be a whole number from 1 to 2147483647");
    return *value;
}

} // namespace gatecalc::cli
