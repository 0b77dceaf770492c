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

double TextToNumber(std::string_view text)
{
    const std::string cleaned = CleanNumberText(text);
    std::size_t pos = cleaned.find_first_not_of(' ');
    if (pos == std::string::npos)
        return 0.0;

    // All digits accumulate into one integer; the first point only records
    // how many digits follow it. A second point ends the reading, and the
    // digits so far count as one integer with the first point ignored.
    Extended digits = 0.0;
    int decimals = 0; // at most 255
    bool seenPoint = false;
    for (; pos < cleaned.size(); ++pos) {
        const char c = cleaned[pos];
        if (c == '.') {
            if (seenPoint)
                return static_cast<double>(digits);
            seenPoint = true;
            continue;
        }
        digits = digits * 10.0 + Extended(c - '0');
        if (seenPoint)
            ++decimals;
    }
    return static_cast<double>(digits / PowerOfTen(decimals));
}

} // namespace gatecalc
