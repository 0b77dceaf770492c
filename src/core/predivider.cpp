#include "predivider.h"

#include "failure.h"

#include <limits>

namespace gatecalc {

namespace {

bool IsControlOrBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool IsValidNumber(std::string_view text, char decimalSymbol)
{
    while (!text.empty() && IsControlOrBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsControlOrBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return false;
    bool seenSymbol = false;
    for (char c : text) {
        if (c == decimalSymbol && !seenSymbol)
            seenSymbol = true;
        else if (!IsDigit(c))
            return false;
    }
    return true;
}

std::int32_t StrictTextToInteger(std::string_view text)
{
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty())
        throw CalcFailure::Conversion(text);
    std::int64_t value = 0;
    for (char c : rest) {
        if (!IsDigit(c))
            throw CalcFailure::Conversion(text);
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            throw CalcFailure::Conversion(text);
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> PredividerValue(std::string_view text, char decimalSymbol)
{
    if (text.empty() || !IsValidNumber(text, decimalSymbol))
        return std::nullopt;
    try {
        return StrictTextToInteger(text);
    } catch (const CalcFailure&) {
        return std::nullopt;
    }
}

} // namespace gatecalc
