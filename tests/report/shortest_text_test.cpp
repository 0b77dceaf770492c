// The shortest text of a double: that it reads back, that no text with fewer
// digits does, and that of the shortest it is the closest, on every build;
// and, where the C++ library has floating-point to_chars, that it is
// to_chars's text. The doubles are every power of two, those around the
// powers of ten and a million drawn at random.

#include "shortest_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv> // __cpp_lib_to_chars
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace gatecalc::report {
namespace {

// The reference reading and writing are correctly rounded: std::from_chars
// and std::to_chars where the C++ library has them, since the C library of
// MinGW's runtime misreads some texts near powers of two; the C library's
// strtod and printf (musl's) elsewhere.
double Read(const std::string& text)
{
#if defined(__cpp_lib_to_chars)
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
#else
    return std::strtod(text.c_str(), nullptr);
#endif
}

// The value correctly rounded to that many digits after the first, in
// scientific notation, or to a whole number in fixed notation.
std::string Written(double value, bool scientific, int precision)
{
    std::array<char, 400> buffer{};
#if defined(__cpp_lib_to_chars)
    const auto format = scientific ? std::chars_format::scientific : std::chars_format::fixed;
    return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision).ptr};
#else
    std::snprintf(buffer.data(), buffer.size(), scientific ? "%.*e" : "%.*f", precision, value);
    return buffer.data();
#endif
}

// A double's bits; std::bit_cast is missing from emscripten's C++ library.
std::uint64_t BitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double WithBits(std::uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ReadsBackAs(const std::string& text, double value)
{
    return BitsOf(Read(text)) == BitsOf(value);
}

// A text's significant digits and the power of ten of its last one.
struct Digits {
    std::string Value;
    int LastExponent = 0;
};

Digits SignificantDigits(const std::string& text)
{
    const std::size_t e = text.find('e');
    int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    std::string digits;
    bool afterPoint = false;
    for (std::size_t i = 0; i < std::min(e, text.size()); ++i) {
        if (text[i] == '.')
            afterPoint = true;
        else if (text[i] >= '0' && text[i] <= '9') {
            digits += text[i];
            exponent -= afterPoint ? 1 : 0;
        }
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return {digits, exponent};
}

// A run of digits plus one, "199" to "200".
std::string Incremented(std::string digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// The closest decimal of that many significant digits.
Digits ClosestOfLength(double value, std::size_t count)
{
    return SignificantDigits(Written(value, true, static_cast<int>(count) - 1));
}

void ExpectShortest(double value)
{
    const std::string text = ShortestText(value);
    ASSERT_TRUE(ReadsBackAs(text, value)) << text;
    if (value == 0 || std::isinf(value))
        return;
    const std::string sign = value < 0 ? "-" : "";
    // A whole number written without exponent carries all its digits, as to_chars writes them.
    if (text.find_first_of(".e") == std::string::npos) {
        ASSERT_EQ(text, Written(value, false, 0));
        return;
    }
    const Digits digits = SignificantDigits(text);
    // No decimal of one digit less reads back: neither neighbour of the value.
    if (digits.Value.size() > 1) {
        const std::string shorter = digits.Value.substr(0, digits.Value.size() - 1);
        const std::string power = "e" + std::to_string(digits.LastExponent + 1);
        ASSERT_FALSE(ReadsBackAs(sign + shorter + power, value)) << text;
        ASSERT_FALSE(ReadsBackAs(sign + Incremented(shorter) + power, value)) << text;
    }
    // Of that length, the closest where it reads back; at a power of two the
    // other neighbour may be the only one that does.
    const Digits closest = ClosestOfLength(value, digits.Value.size());
    if (ReadsBackAs(sign + closest.Value + "e" + std::to_string(closest.LastExponent), value)) {
        ASSERT_EQ(digits.Value, closest.Value) << text;
        ASSERT_EQ(digits.LastExponent, closest.LastExponent) << text;
    }
#if defined(__cpp_lib_to_chars)
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    ASSERT_EQ(text, std::string(buffer.data(), written.ptr));
#endif
}

TEST(ShortestText, WritesTheUsualForms)
{
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {4, "4"},
        {0.1, "0.1"},
        {1.0001, "1.0001"},
        {1e-05, "1e-05"},
        {0.001, "0.001"},
        {100, "100"},
        {1e+22, "1e+22"},
        {123456789012345683968.0, "123456789012345683968"},
        {-12.5, "-12.5"},
        {0.10000038146972656, "0.10000038146972656"},
        {std::ldexp(1.0, -24), "5.960464477539063e-08"},
        {std::ldexp(1.0, -44), "5.684341886080802e-14"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortestText(c.Value), c.Text);
}

TEST(ShortestText, IsShortestAtEveryPowerOfTwo)
{
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        SCOPED_TRACE(exponent);
        ExpectShortest(std::ldexp(1.0, exponent));
        ExpectShortest(-std::ldexp(1.0, exponent));
    }
    ExpectShortest(std::numeric_limits<double>::max());
}

TEST(ShortestText, IsShortestAroundThePowersOfTen)
{
    for (int exponent = -323; exponent <= 308; ++exponent) {
        const double power = Read("1e" + std::to_string(exponent));
        SCOPED_TRACE(exponent);
        // Where the fixed form gives way to the exponent, and back.
        for (const double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power),
                 9.5 * power / 10, 9.999999999999999 * power})
            ExpectShortest(value);
    }
}

TEST(ShortestText, IsShortestForAMillionRandomDoubles)
{
    // Random bit patterns: every exponent, subnormals among them.
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 1000000; ++i) {
        const double value = WithBits(random());
        if (std::isnan(value))
            continue;
        ExpectShortest(value);
        if (::testing::Test::HasFatalFailure())
            FAIL() << BitsOf(value);
    }
}

} // namespace
} // namespace gatecalc::report
