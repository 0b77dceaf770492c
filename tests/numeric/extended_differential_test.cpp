// The portable extended type against the x87 unit, bit for bit: every
// operation the core uses, on random operands of every size and on the
// corners where rounding decides (ties, 2^63 and 2^64, long digit runs,
// powers of ten, quotients at the edge of the double range). Built once for
// each of the type's forms: outside the normal range on MPFR, or in integer
// arithmetic.

#include "extended_native.h"
#include "extended_portable.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace gatecalc {
namespace {

constexpr int kOperandsPerOperation = 1'000'000;

// Sign, exponent and significand: the ten bytes of the x87 format.
std::array<unsigned char, 10> Bits(long double value)
{
    std::array<unsigned char, 10> bits{};
    std::memcpy(bits.data(), &value, bits.size());
    return bits;
}

std::string Describe(long double value)
{
    std::ostringstream text;
    text << std::hexfloat << value;
    return text.str();
}

// The same value in both implementations, built by the same operations.
struct Both {
    NativeExtended native;
    PortableExtended portable;

    explicit Both(double value)
        : native(value)
        , portable(value)
    {
    }
    Both(NativeExtended n, PortableExtended p)
        : native(n)
        , portable(p)
    {
    }
};

Both operator+(const Both& a, const Both& b)
{
    return {a.native + b.native, a.portable + b.portable};
}
Both operator-(const Both& a, const Both& b)
{
    return {a.native - b.native, a.portable - b.portable};
}
Both operator*(const Both& a, const Both& b)
{
    return {a.native * b.native, a.portable * b.portable};
}
Both operator/(const Both& a, const Both& b)
{
    return {a.native / b.native, a.portable / b.portable};
}

// MPFR has a single NaN, without sign or payload; the core only ever asks
// whether a value is one (a failed comparison), so there NaNs match as a
// class. The integer form has the x87 unit's NaNs, bit for bit.
constexpr bool kNaNsAsAClass = GATECALC_EXTENDED_MPFR != 0;

::testing::AssertionResult SameValue(const Both& x)
{
    const long double n = x.native.ToLongDouble();
    const long double p = x.portable.ToLongDouble();
    if (kNaNsAsAClass && std::isnan(n) && std::isnan(p))
        return ::testing::AssertionSuccess();
    if (Bits(n) == Bits(p))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "native " << Describe(n) << ", portable " << Describe(p);
}

// What the core reads from a value: its double, its rounded integer, its
// binary exponent.
::testing::AssertionResult SameReadings(const Both& x)
{
    const double n = static_cast<double>(x.native);
    const double p = static_cast<double>(x.portable);
    if (!(std::memcmp(&n, &p, sizeof n) == 0 || (kNaNsAsAClass && std::isnan(n) && std::isnan(p))))
        return ::testing::AssertionFailure() << "double: native " << n << ", portable " << p;
    if (x.native.RoundToInt64() != x.portable.RoundToInt64())
        return ::testing::AssertionFailure() << "rounded integer differs for " << Describe(x.native.ToLongDouble());
    if (x.native.BinaryExponent() != x.portable.BinaryExponent())
        return ::testing::AssertionFailure() << "binary exponent differs for " << Describe(x.native.ToLongDouble());
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameOrder(const Both& a, const Both& b)
{
    const bool nativeLess = a.native < b.native;
    const bool nativeEqual = a.native == b.native;
    const bool nativeAtLeast = a.native >= b.native;
    if (nativeLess == (a.portable < b.portable) && nativeEqual == (a.portable == b.portable)
        && nativeAtLeast == (a.portable >= b.portable))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "comparison differs";
}

// Random operands, built in both implementations from doubles by exact
// operations where the value is in range: a 64-bit significand as a 53-bit
// and an 11-bit part, scaled by powers of two.
class Operands {
public:
    Both Next()
    {
        switch (Pick(12)) {
        case 0:
            return Scaled(Significand(64), Pick(33000) - 16500); // the whole range, subnormals and overflow included
        case 1:
            return Scaled(Significand(1 + Pick(64)), Pick(140) - 70); // few significand bits: exact results and ties
        case 2:
            return NearPowerOfTwo(63);
        case 3:
            return NearPowerOfTwo(64);
        case 4:
            return Special();
        case 5:
            return Scaled(Significand(1 + Pick(64)), Pick(140) - 16382 - 70); // about the subnormal range
        case 6:
            return Scaled(Significand(1 + Pick(64)), Pick(140) + 16384 - 70); // about the largest values
        default:
            return Scaled(Significand(64), Pick(140) - 70);
        }
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    std::uint64_t Bits64() { return random_(); }

private:
    // A random significand with its top bit set and random bits below it.
    std::uint64_t Significand(int bits)
    {
        const std::uint64_t top = std::uint64_t{1} << 63;
        const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> bits);
        return top | (random_() & mask);
    }

    // significand * 2^(exponent - 63), negative half of the time.
    Both Scaled(std::uint64_t significand, int exponent)
    {
        const double high = std::ldexp(static_cast<double>(significand >> 11), 11);
        const double low = static_cast<double>(significand & 0x7FF);
        const Both value = Both(high) + Both(low); // exact: 64 bits
        // Whole thousands of the shift from the table (exact), the rest in one
        // step that rounds only where the result leaves the normal range.
        const int shift = exponent - 63;
        const int thousands = shift / 1000;
        const Both scaled = value * powers_.at(static_cast<std::size_t>(thousands + kMaxThousands))
            * Both(std::ldexp(1.0, shift - 1000 * thousands));
        return Pick(2) == 0 ? scaled : Both(0.0) - scaled;
    }

    // 2^exponent plus or minus a few units of the last place, or a half.
    Both NearPowerOfTwo(int exponent)
    {
        const Both power = Both(std::ldexp(1.0, exponent));
        const Both offset = Both(std::ldexp(static_cast<double>(Pick(9) - 4), exponent - 64 + Pick(3)));
        return power + offset;
    }

    Both Special()
    {
        // NaNs of either sign, with payloads, quiet and signalling.
        const auto nan = [](std::uint64_t bits) {
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        };
        const std::array<double, 17> values{0.0, -0.0, 0.5, 1.5, 2.5, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
            -3 * DBL_TRUE_MIN, DBL_MIN / 3, HUGE_VAL, -HUGE_VAL, std::nan(""), nan(0xFFF8000000000000),
            nan(0x7FF8000000012345), nan(0xFFF4000000000001)};
        return Both(values.at(static_cast<std::size_t>(Pick(static_cast<int>(values.size())))));
    }

    static constexpr int kMaxThousands = 16;

    // 2^(1000 k) for k = -16 to 16, all normal in the extended range.
    static std::vector<Both> PowersOfTwoByThousands()
    {
        std::vector<Both> powers;
        for (int k = -kMaxThousands; k <= kMaxThousands; ++k) {
            Both power = Both(1.0);
            for (int i = 0; i < (k < 0 ? -k : k); ++i)
                power = power * Both(k < 0 ? std::ldexp(1.0, -1000) : std::ldexp(1.0, 1000));
            powers.push_back(power);
        }
        return powers;
    }

    std::vector<Both> powers_ = PowersOfTwoByThousands();
    std::mt19937_64 random_{20240915};
};

using Operation = std::function<Both(const Both&, const Both&)>;

void ExpectSameOnRandomOperands(const Operation& operation)
{
    Operands operands;
    int failures = 0;
    for (int i = 0; i < kOperandsPerOperation && failures < 10; ++i) {
        const Both a = operands.Next();
        const Both b = operands.Next();
        const Both result = operation(a, b);
        const bool same = SameValue(a) && SameValue(b) && SameValue(result) && SameReadings(result) && SameOrder(a, b)
            && SameOrder(result, a);
        if (!same) {
            ++failures;
            ADD_FAILURE() << Describe(a.native.ToLongDouble()) << " and " << Describe(b.native.ToLongDouble()) << ": "
                          << SameValue(result).message() << SameReadings(result).message();
        }
    }
}

TEST(ExtendedDifferential, Addition)
{
    ExpectSameOnRandomOperands([](const Both& a, const Both& b) { return a + b; });
}

TEST(ExtendedDifferential, Subtraction)
{
    ExpectSameOnRandomOperands([](const Both& a, const Both& b) { return a - b; });
}

TEST(ExtendedDifferential, Multiplication)
{
    ExpectSameOnRandomOperands([](const Both& a, const Both& b) { return a * b; });
}

TEST(ExtendedDifferential, Division)
{
    ExpectSameOnRandomOperands([](const Both& a, const Both& b) { return a / b; });
}

TEST(ExtendedDifferential, ConversionsFromIntegersAndDoubles)
{
    Operands operands;
    for (int i = 0; i < kOperandsPerOperation; ++i) {
        const auto bits = operands.Bits64();
        const auto integer = static_cast<std::int64_t>(bits >> operands.Pick(64));
        ASSERT_TRUE(SameValue({NativeExtended(integer), PortableExtended(integer)})) << integer;
        ASSERT_TRUE(SameValue({NativeExtended(-integer), PortableExtended(-integer)})) << integer;
        double fromBits = 0.0;
        std::memcpy(&fromBits, &bits, sizeof fromBits);
        ASSERT_TRUE(SameValue(Both(fromBits)) && SameReadings(Both(fromBits))) << fromBits;
    }
}

TEST(ExtendedDifferential, TiesAndTheEdgesOfTheIntegerRange)
{
    const Both half = Both(0.5);
    const Both twoTo63 = Both(std::ldexp(1.0, 63));
    const Both twoTo64 = Both(std::ldexp(1.0, 64));
    const Both ulpAt63 = Both(1.0);
    const Both cases[] = {
        Both(100000.5),
        Both(100001.5),
        Both(-2.5),
        twoTo63 - half, // rounds to 2^63: out of range
        twoTo63 - ulpAt63,
        twoTo63,
        Both(0.0) - twoTo63,
        Both(0.0) - twoTo63 - ulpAt63,
        twoTo64 - ulpAt63, // above 2^63 the significand steps by 1 only up to 2^64
        twoTo64 - ulpAt63 - ulpAt63 - ulpAt63 + half, // a tie in the addition itself
        twoTo64 + ulpAt63, // a tie, to even: 2^64
        twoTo64 + ulpAt63 + ulpAt63 + ulpAt63, // a tie, to even: 2^64 + 4
        Both(4294967295.5),
        Both(4294967296.5),
    };
    for (const Both& value : cases)
        EXPECT_TRUE(SameValue(value) && SameReadings(value)) << Describe(value.native.ToLongDouble());
}

// The accumulation of a field's digits (all digits as one integer), divided
// by ten to the power of the decimals and stored as a double.
TEST(ExtendedDifferential, DigitRunsUpTo255DigitsAndPowersOfTen)
{
    Both power = Both(1.0);
    for (int k = 0; k <= 255; ++k) {
        ASSERT_TRUE(SameValue(power) && SameReadings(power)) << "10^" << k;
        power = power * Both(10.0);
    }

    Operands operands;
    for (int text = 0; text < 2000; ++text) {
        const int length = 1 + operands.Pick(255);
        Both digits = Both(0.0);
        for (int i = 0; i < length; ++i) {
            digits = digits * Both(10.0) + Both(static_cast<double>(operands.Pick(10)));
            ASSERT_TRUE(SameValue(digits)) << "digit " << i << " of text " << text;
        }
        const int decimals = operands.Pick(length + 1);
        Both divisor = Both(1.0);
        for (int i = 0; i < decimals; ++i)
            divisor = divisor * Both(10.0);
        const Both value = digits / divisor;
        ASSERT_TRUE(SameValue(value) && SameReadings(value)) << length << " digits, " << decimals << " decimals";
    }
}

TEST(ExtendedDifferential, QuotientsAtTheEdgeOfTheDoubleRange)
{
    Operands operands;
    for (int i = 0; i < 100000; ++i) {
        const double denominator = std::ldexp(1.0 + operands.Pick(1 << 20) / 1048576.0, operands.Pick(8) - 4);
        const double nudge = std::ldexp(static_cast<double>(operands.Pick(2001) - 1000), -60);
        const Both numerator = Both(DBL_MAX) * Both(denominator) * (Both(1.0) + Both(nudge));
        const Both quotient = numerator / Both(denominator);
        ASSERT_TRUE(SameValue(quotient) && SameReadings(quotient)) << denominator << " " << nudge;
    }
}

} // namespace
} // namespace gatecalc
