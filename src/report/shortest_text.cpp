#include "shortest_text.h"

#include <fmt/compile.h>

#include <cmath>
#include <cstddef>

namespace gatecalc::report {

namespace {

// A positive number as d.ddd * 10^Exponent.
struct Decimal {
    std::string Digits; // no leading or trailing zero
    int Exponent = 0;
};

// The shortest digits of a positive finite double, taken from {fmt}'s
// shortest text in whichever notation it chose ("0.1", "1e+22", "100").
Decimal ShortestDigits(double magnitude)
{
    const std::string text = fmt::format(FMT_COMPILE("{}"), magnitude);
    const std::size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    Decimal decimal;
    decimal.Exponent = (e == std::string::npos ? 0 : std::stoi(text.substr(e + 1)))
        + static_cast<int>(point == std::string::npos ? mantissa.size() : point) - 1;
    for (const char c : mantissa) {
        if (c != '.')
            decimal.Digits += c;
    }
    const std::size_t first = decimal.Digits.find_first_not_of('0');
    decimal.Digits.erase(0, first);
    decimal.Exponent -= static_cast<int>(first);
    decimal.Digits.erase(decimal.Digits.find_last_not_of('0') + 1);
    return decimal;
}

std::string Scientific(const Decimal& d)
{
    std::string text = d.Digits.substr(0, 1);
    if (d.Digits.size() > 1)
        text += "." + d.Digits.substr(1);
    return text + fmt::format(FMT_COMPILE("e{:+03d}"), d.Exponent);
}

// The length of the same digits written without an exponent.
std::size_t FixedLength(const Decimal& d)
{
    const std::size_t count = d.Digits.size();
    if (d.Exponent < 0)
        return 1 + static_cast<std::size_t>(-d.Exponent) + count; // "0.", zeros, the digits
    const auto whole = static_cast<std::size_t>(d.Exponent) + 1;
    return whole >= count ? whole : count + 1; // a whole number, or the digits around a point
}

// The same digits without an exponent. A whole number is written with all
// its digits, exactly, as to_chars does: the shortest fixed form of a whole
// number has no digit after the point.
std::string Fixed(double magnitude, const Decimal& d)
{
    const int count = static_cast<int>(d.Digits.size());
    if (d.Exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + d.Digits;
    if (d.Exponent + 1 >= count)
        return fmt::format(FMT_COMPILE("{:.0f}"), magnitude);
    const auto point = static_cast<std::size_t>(d.Exponent + 1);
    return d.Digits.substr(0, point) + "." + d.Digits.substr(point);
}

} // namespace

std::string ShortestText(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    const std::string sign = value < 0 ? "-" : "";
    const double magnitude = std::fabs(value);
    const Decimal digits = ShortestDigits(magnitude);
    const std::string scientific = Scientific(digits);
    // The shorter of the two forms; fixed where they are as long.
    return sign + (FixedLength(digits) <= scientific.size() ? Fixed(magnitude, digits) : scientific);
}

} // namespace gatecalc::report
