#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

namespace gatecalc {

// The x87 extended format without x87: a 64-bit significand, the 15-bit
// exponent range with its subnormals, and every operation rounded once to
// nearest with ties to even. The operations whose operands and result are
// finite values of the normal range (and zeros met by them) are computed
// here, inline, with integer arithmetic. Everything else (infinities, NaN,
// results outside the normal range) is computed out of line, by one of two
// forms chosen when the build is configured (GATECALC_EXTENDED_MPFR):
// extended_portable_mpfr.cpp, on GNU MPFR at precision 64, or
// extended_portable_integer.cpp, in integer arithmetic as well, with the x87
// unit's NaNs. The value lives in the object itself, so copies cost no
// allocation.
class PortableExtended {
public:
    PortableExtended() = default;
    PortableExtended(double value) // implicit: doubles mix freely with extended values
    {
        if (!FromNormalDouble(value))
            *this = FromOtherDouble(value);
    }
    template <std::integral Integer> explicit PortableExtended(Integer value)
    {
        if constexpr (std::is_signed_v<Integer>) {
            const auto wide = static_cast<std::int64_t>(value);
            *this = FromMagnitude(
                wide < 0, wide < 0 ? 0 - static_cast<std::uint64_t>(wide) : static_cast<std::uint64_t>(wide));
        } else {
            *this = FromMagnitude(false, static_cast<std::uint64_t>(value));
        }
    }

    PortableExtended& operator+=(const PortableExtended& other) { return *this = Sum(*this, other, false); }
    PortableExtended& operator-=(const PortableExtended& other) { return *this = Sum(*this, other, true); }
    PortableExtended& operator*=(const PortableExtended& other) { return *this = Product(*this, other); }
    PortableExtended& operator/=(const PortableExtended& other) { return *this = Quotient(*this, other); }
    friend PortableExtended operator+(const PortableExtended& a, const PortableExtended& b) { return Sum(a, b, false); }
    friend PortableExtended operator-(const PortableExtended& a, const PortableExtended& b) { return Sum(a, b, true); }
    friend PortableExtended operator*(const PortableExtended& a, const PortableExtended& b) { return Product(a, b); }
    friend PortableExtended operator/(const PortableExtended& a, const PortableExtended& b) { return Quotient(a, b); }

    friend bool operator==(const PortableExtended& a, const PortableExtended& b)
    {
        const std::partial_ordering order = a <=> b;
        return order == std::partial_ordering::equivalent;
    }
    friend std::partial_ordering operator<=>(const PortableExtended& a, const PortableExtended& b)
    {
        if (a.IsFinite() && b.IsFinite())
            return CompareFinite(a, b);
        return CompareOther(a, b);
    }

    // The nearest double, ties to even; infinity when too large for a double.
    explicit operator double() const
    {
        double value = 0;
        return ToNormalDouble(value) ? value : ToOtherDouble();
    }

    // The nearest integer, ties to even; none for NaN or a result outside the
    // signed 64-bit range.
    std::optional<std::int64_t> RoundToInt64() const
    {
        if (kind_ == Kind::Zero)
            return 0;
        if (kind_ != Kind::Regular || exponent_ < 0 || exponent_ > 62)
            return RoundOtherToInt64();
        const auto magnitude = static_cast<std::int64_t>(RoundedToBits(significand_, false, exponent_));
        return negative_ ? -magnitude : magnitude;
    }

    // The exponent e of value = f * 2^e with 0.5 <= |f| < 1; 0 for zero, infinity and NaN.
    int BinaryExponent() const { return kind_ == Kind::Regular ? exponent_ : 0; }

    // The value as the platform's long double (exact where that has 64
    // significand bits or more), for comparisons against other implementations.
    long double ToLongDouble() const;

private:
    friend class MpfrView;
    friend class IntegerForm;

    enum class Kind : std::uint8_t { Zero, Regular, Infinity, NaN };
    __extension__ using Wide = unsigned __int128;

    // The exponents of the format's ends, for value = significand / 2^64 *
    // 2^exponent: the largest finite value is just below 2^16384, the
    // smallest normal one 2^-16382, the smallest subnormal one 2^-16445.
    static constexpr std::int32_t kHighestExponent = 16384;
    static constexpr std::int32_t kLowestNormalExponent = -16381;
    static constexpr std::int32_t kLowestExponent = -16444;
    static constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

    // A result before its rounding: wide / 2^128 * 2^exponent (wide not
    // zero), plus a sticky bit below all of wide's bits.
    struct Unrounded {
        bool negative;
        std::int32_t exponent;
        Wide wide;
        bool sticky;
    };

    static PortableExtended Make(bool negative, std::int32_t exponent, std::uint64_t significand)
    {
        PortableExtended x;
        x.kind_ = Kind::Regular;
        x.negative_ = negative;
        x.exponent_ = exponent;
        x.significand_ = significand;
        return x;
    }

    static PortableExtended Special(Kind kind, bool negative, std::uint64_t significand = 0)
    {
        PortableExtended x;
        x.kind_ = kind;
        x.negative_ = negative;
        x.significand_ = significand;
        return x;
    }

    static PortableExtended FromMagnitude(bool negative, std::uint64_t magnitude)
    {
        if (magnitude == 0)
            return PortableExtended();
        const int zeros = std::countl_zero(magnitude);
        return Make(negative, 64 - zeros, magnitude << zeros);
    }

    bool IsFinite() const { return kind_ == Kind::Zero || kind_ == Kind::Regular; }

    // a * b in full, from 32-bit halves: WebAssembly multiplies 64 bits at
    // most, and a 128-bit product would be a call of the run-time library.
    static Wide FullProduct(std::uint64_t a, std::uint64_t b)
    {
        constexpr std::uint64_t kLow = 0xFFFFFFFF;
        const std::uint64_t lowLow = (a & kLow) * (b & kLow);
        const std::uint64_t lowHigh = (a & kLow) * (b >> 32);
        const std::uint64_t highLow = (a >> 32) * (b & kLow);
        const std::uint64_t highHigh = (a >> 32) * (b >> 32);
        const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLow) + (highLow & kLow);
        const std::uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
        return (Wide{high} << 64) | ((middle << 32) | (lowLow & kLow));
    }

    // a - b (subtract) or a + b for regular a and b; false for an exact zero.
    static bool UnroundedSum(const PortableExtended& a, const PortableExtended& b, bool subtract, Unrounded& sum)
    {
        const bool bNegative = b.negative_ != subtract;
        // x the larger magnitude, y the smaller.
        const bool aLarger
            = a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
        const PortableExtended& x = aLarger ? a : b;
        const PortableExtended& y = aLarger ? b : a;
        const auto shift = static_cast<std::uint32_t>(x.exponent_) - static_cast<std::uint32_t>(y.exponent_);

        // Both significands one bit below the top of 128 bits, room for the
        // carry; the bits of y shifted out are kept as one sticky bit at the
        // bottom, which an exact sum can never have there, so that the
        // rounding sees on which side of its half-way point the sum lies.
        const Wide xWide = Wide{x.significand_} << 63;
        Wide yWide = 1;
        if (shift < 128) {
            const Wide yFull = Wide{y.significand_} << 63;
            yWide = yFull >> shift;
            if (shift != 0 && (yFull << (128 - shift)) != 0)
                yWide |= 1;
        }
        const Wide wide = a.negative_ != bNegative ? xWide - yWide : xWide + yWide;
        sum = {aLarger ? a.negative_ : bNegative, x.exponent_ + 1, wide, false};
        return wide != 0;
    }

    static Unrounded UnroundedProduct(const PortableExtended& a, const PortableExtended& b)
    {
        return {
            a.negative_ != b.negative_, a.exponent_ + b.exponent_, FullProduct(a.significand_, b.significand_), false};
    }

    static Unrounded UnroundedQuotient(const PortableExtended& a, const PortableExtended& b)
    {
        const bool negative = a.negative_ != b.negative_;
        if (b.significand_ == kTopBit)
            return {negative, a.exponent_ - b.exponent_ + 1, Wide{a.significand_} << 64, false};
        // A first quotient of 64 bits with its top bit set, then 64 more from
        // the remainder; what remains after them is the sticky bit.
        const bool aAtLeastB = a.significand_ >= b.significand_;
        const Wide numerator = Wide{a.significand_} << (aAtLeastB ? 63 : 64);
        const Wide high = numerator / b.significand_;
        const Wide rest = (numerator % b.significand_) << 64;
        const Wide low = rest / b.significand_;
        return {
            negative, a.exponent_ - b.exponent_ + (aAtLeastB ? 1 : 0), (high << 64) | low, rest % b.significand_ != 0};
    }

    // Shifts wide up until its top bit is set.
    static void Normalize(Unrounded& value)
    {
        const auto high = static_cast<std::uint64_t>(value.wide >> 64);
        const int zeros
            = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(value.wide));
        value.wide <<= zeros;
        value.exponent -= zeros;
    }

    // A normalized value rounded to 64 bits, ties to even; false where the
    // result is not in the normal range.
    static bool RoundedInNormalRange(const Unrounded& value, PortableExtended& result)
    {
        std::int32_t exponent = value.exponent;
        if (exponent < kLowestNormalExponent)
            return false;
        auto significand = static_cast<std::uint64_t>(value.wide >> 64);
        const auto rest = static_cast<std::uint64_t>(value.wide);
        if (rest > kTopBit || (rest == kTopBit && (value.sticky || (significand & 1) != 0))) {
            if (++significand == 0) {
                significand = kTopBit;
                ++exponent;
            }
        }
        if (exponent > kHighestExponent)
            return false;
        result = Make(value.negative, exponent, significand);
        return true;
    }

    // significand (top bit set) / 2^(64 - bits), plus a sticky bit below it,
    // rounded to a whole number, ties to even; bits from 0 to 63, where 2^bits
    // is the largest result.
    static std::uint64_t RoundedToBits(std::uint64_t significand, bool sticky, int bits)
    {
        if (bits < 0)
            return 0;
        std::uint64_t whole = bits == 0 ? 0 : significand >> (64 - bits);
        const std::uint64_t rest = significand << bits;
        if (rest > kTopBit || (rest == kTopBit && (sticky || (whole & 1) != 0)))
            ++whole;
        return whole;
    }

    static PortableExtended Sum(const PortableExtended& a, const PortableExtended& b, bool subtract)
    {
        if (a.kind_ == Kind::Regular && b.kind_ == Kind::Regular) {
            Unrounded sum{};
            if (!UnroundedSum(a, b, subtract, sum))
                return PortableExtended(); // x - x is +0 when rounding to nearest
            Normalize(sum);
            PortableExtended result;
            if (RoundedInNormalRange(sum, result))
                return result;
        } else if (a.kind_ == Kind::Zero && b.kind_ == Kind::Regular) {
            PortableExtended result = b;
            result.negative_ = b.negative_ != subtract;
            return result;
        } else if (b.kind_ == Kind::Zero && a.kind_ == Kind::Regular) {
            return a;
        }
        return SumOther(a, b, subtract);
    }

    static PortableExtended Product(const PortableExtended& a, const PortableExtended& b)
    {
        if (a.kind_ == Kind::Regular && b.kind_ == Kind::Regular) {
            Unrounded product = UnroundedProduct(a, b);
            Normalize(product);
            PortableExtended result;
            if (RoundedInNormalRange(product, result))
                return result;
        } else if (a.IsFinite() && b.IsFinite()) {
            return Special(Kind::Zero, a.negative_ != b.negative_);
        }
        return ProductOther(a, b);
    }

    static PortableExtended Quotient(const PortableExtended& a, const PortableExtended& b)
    {
        if (a.kind_ == Kind::Regular && b.kind_ == Kind::Regular) {
            Unrounded quotient = UnroundedQuotient(a, b);
            Normalize(quotient);
            PortableExtended result;
            if (RoundedInNormalRange(quotient, result))
                return result;
        } else if (a.kind_ == Kind::Zero && b.kind_ == Kind::Regular) {
            return Special(Kind::Zero, a.negative_ != b.negative_);
        }
        return QuotientOther(a, b);
    }

    // Zeros and regular values.
    static std::partial_ordering CompareFinite(const PortableExtended& a, const PortableExtended& b)
    {
        const int aSign = a.kind_ == Kind::Zero ? 0 : a.negative_ ? -1 : 1;
        const int bSign = b.kind_ == Kind::Zero ? 0 : b.negative_ ? -1 : 1;
        if (aSign != bSign || aSign == 0)
            return aSign <=> bSign;
        const auto magnitude
            = a.exponent_ != b.exponent_ ? a.exponent_ <=> b.exponent_ : a.significand_ <=> b.significand_;
        return aSign > 0 ? std::partial_ordering(magnitude) : std::partial_ordering(0 <=> magnitude);
    }

    // A double of the normal range, or a zero; false for any other.
    bool FromNormalDouble(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const bool negative = (bits >> 63) != 0;
        const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased == 0 && fraction == 0) {
            *this = Special(Kind::Zero, negative);
            return true;
        }
        if (biased == 0 || biased == 0x7FF)
            return false; // subnormal, infinite, NaN
        *this = Make(negative, biased - 1022, ((std::uint64_t{1} << 52) | fraction) << 11);
        return true;
    }

    // The nearest double where that is a zero or of the double's normal
    // range; false for any other.
    bool ToNormalDouble(double& result) const
    {
        if (kind_ == Kind::Zero) {
            result = negative_ ? -0.0 : 0.0;
            return true;
        }
        // The double's normal range: 2^-1022 (exponent -1021) to below 2^1024.
        if (kind_ != Kind::Regular || exponent_ < -1021 || exponent_ > 1024)
            return false;
        std::uint64_t mantissa = RoundedToBits(significand_, false, 53);
        std::int32_t exponent = exponent_;
        if (mantissa >> 53 != 0) {
            mantissa >>= 1;
            ++exponent;
        }
        if (exponent > 1024)
            return false;
        const std::uint64_t bits = (std::uint64_t{negative_} << 63)
            | (static_cast<std::uint64_t>(exponent + 1022) << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1));
        std::memcpy(&result, &bits, sizeof result);
        return true;
    }

    // Out of line, in the form the build chose: what the functions above
    // leave, wherever an operand or the result is not a finite value of the
    // normal range.
    static PortableExtended SumOther(const PortableExtended& a, const PortableExtended& b, bool subtract);
    static PortableExtended ProductOther(const PortableExtended& a, const PortableExtended& b);
    static PortableExtended QuotientOther(const PortableExtended& a, const PortableExtended& b);
    static std::partial_ordering CompareOther(const PortableExtended& a, const PortableExtended& b);
    static PortableExtended FromOtherDouble(double value);
    double ToOtherDouble() const;
    std::optional<std::int64_t> RoundOtherToInt64() const;

    // A regular value: significand (top bit set) / 2^64 * 2^exponent; a NaN
    // keeps its x87 significand in the integer form. Never negative_ for a
    // NaN of the MPFR form, which has no sign for it.
    Kind kind_ = Kind::Zero;
    bool negative_ = false;
    std::int32_t exponent_ = 0;
    std::uint64_t significand_ = 0;
};

} // namespace gatecalc
