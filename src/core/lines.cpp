#include "lines.h"

#include "extended.h"
#include "failure.h"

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
    const std::string cleaned = CleanNumberText(text);
    std::size_t pos = cleaned.find_first_not_of(' ');
    DecimalReading reading;
    if (pos == std::string::npos)
        return reading;

    // All digits form one integer; the first point only records how many
    // digits follow it. A second point ends the reading, and the digits so
    // far count as one integer with the first point ignored.
    bool seenPoint = false;
    for (; pos < cleaned.size(); ++pos) {
        const char c = cleaned[pos];
        if (c == '.') {
            if (seenPoint) {
                reading.Decimals = 0;
                return reading;
            }
            seenPoint = true;
            continue;
        }
        reading.Digits += c;
        if (seenPoint)
            ++reading.Decimals;
    }
    return reading;
}

double ReadingToNumber(const DecimalReading& reading)
{
    Extended digits = 0.0;
    for (const char c : reading.Digits)
        digits = digits * 10.0 + Extended(c - '0');
    return static_cast<double>(digits / PowerOfTen(reading.Decimals));
}

double TextToNumber(std::string_view text)
{
    return ReadingToNumber(ReadDecimal(text));
}

} // namespace gatecalc
