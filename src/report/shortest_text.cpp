#include "shortest_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gatecalc::report {

namespace {

// "%.*e" with the fewest digits that read back as the value: the closest
// decimal of that length, which is what to_chars's shortest form holds.
std::string ShortestScientific(double value)
{
    std::array<char, 40> buffer{};
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buffer.data(), buffer.size(), "%.*e", precision, value);
        if (std::strtod(buffer.data(), nullptr) == value)
            return buffer.data();
    }
    std::snprintf(buffer.data(), buffer.size(), "%.16e", value);
    return buffer.data();
}

// The same digits written without an exponent. A whole number is written
// with all its digits, as "%.0f" writes it: to_chars does the same, since the
// shortest fixed form of a whole number has no digit after the point.
std::string Fixed(double value, const std::string& sign, const std::string& digits, int exponent)
{
    const int count = static_cast<int>(digits.size());
    if (exponent < 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (exponent + 1 >= count) {
        std::array<char, 320> buffer{};
        std::snprintf(buffer.data(), buffer.size(), "%.0f", value);
        return buffer.data();
    }
    const auto point = static_cast<std::size_t>(exponent + 1);
    return sign + digits.substr(0, point) + "." + digits.substr(point);
}

} // namespace

std::string ShortestTextByPrintf(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    // d.ddde±XX: split into sign, digits and exponent.
    const std::string scientific = ShortestScientific(value);
    const std::size_t e = scientific.find('e');
    const std::string sign = scientific[0] == '-' ? "-" : "";
    std::string digits;
    for (std::size_t i = sign.size(); i < e; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const std::string fixed = Fixed(value, sign, digits, exponent);
    // The shorter of the two forms; fixed where they are as long.
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::string ShortestText(double value)
{
#if defined(__cpp_lib_to_chars)
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string("?");
#else
    return ShortestTextByPrintf(value);
#endif
}

} // namespace gatecalc::report
