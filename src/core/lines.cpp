#include "lines.h"

#include "extended.h"
#include "failure.h"

#include <algorithm>
#include <cstdint>

namespace gatecalc {

namespace {

constexpr std::size_t kMaxFieldLength = 255;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string CleanNumberText(std::string_view text)
{
    if (text.size() > kMaxFieldLength)
        throw CalcFailure::RangeCheck();
    std::string cleaned;
    for (char c : text) {
        if (c == '.' || IsDigit(c))
            cleaned += c;
    }
    if (cleaned.empty())
        return " ";
    if (cleaned.front() == '.')
        cleaned.insert(cleaned.begin(), '0');
    return cleaned;
}

DecimalReading ReadDecimal(std::string_view text)
{
    // The reading of CleanNumberText(text), taken from the text itself a run
    // of digits at a time. All digits form one integer; the first point only
    // records how many digits follow it, and before any digit it reads as
    // "0.". A second point ends the reading, and the digits so far count as
    // one integer with the first point ignored.
    if (text.size() > kMaxFieldLength)
        throw CalcFailure::RangeCheck();
    DecimalReading reading;
    bool seenPoint = false;
    for (std::size_t pos = 0; pos < text.size();) {
        if (IsDigit(text[pos])) {
            std::size_t end = pos + 1;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            reading.Digits.append(text.substr(pos, end - pos));
            if (seenPoint)
                reading.Decimals += static_cast<int>(end - pos);
            pos = end;
            continue;
        }
        if (text[pos] == '.') {
            if (seenPoint) {
                reading.Decimals = 0;
                return reading;
            }
            if (reading.Digits.empty())
                reading.Digits.push_back('0');
            seenPoint = true;
        }
        ++pos;
    }
    return reading;
}

double ReadingToNumber(const DecimalReading& reading)
{
    // The digits accumulate in extended precision, times ten plus the next
    // one: exact, and so the same as in whole numbers, while the value stays
    // below 2^64, which any 19 digits do.
    constexpr std::size_t kExactDigits = 19;
    const std::string_view digits = reading.Digits;
    const std::size_t exact = std::min(digits.size(), kExactDigits);
    std::uint64_t whole = 0;
    for (const char c : digits.substr(0, exact))
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    Extended value(whole);
    for (const char c : digits.substr(exact))
        value = value * 10.0 + Extended(c - '0');
    return static_cast<double>(value / PowerOfTen(reading.Decimals));
}

double TextToNumber(std::string_view text)
{
    return ReadingToNumber(ReadDecimal(text));
}

std::optional<double> FieldNumber(std::string_view text)
{
    try {
        return TextToNumber(text);
    } catch (const CalcFailure&) {
        return std::nullopt;
    }
}

} // namespace gatecalc
