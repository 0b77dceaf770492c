// The portable extended type's values outside the normal range in integer
// arithmetic, as the x87 unit gives them with its exceptions masked:
// subnormal results rounded once on the subnormal grid, overflow to
// infinity, signed zeros, and its NaNs: an invalid operation gives the
// negative "indefinite" NaN, a NaN operand comes out as it went in, and of
// two the one with the larger significand (the positive one of two equal).

#include "extended_portable.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace gatecalc {

class IntegerForm {
public:
    using X = PortableExtended;
    using Kind = X::Kind;

    static X Infinity(bool negative) { return X::Special(Kind::Infinity, negative, X::kTopBit); }
    static X Zero(bool negative) { return X::Special(Kind::Zero, negative); }
    static X Indefinite() { return X::Special(Kind::NaN, true, X::kTopBit | (X::kTopBit >> 1)); }

    // The NaN an operation with a NaN operand gives.
    static X PropagatedNaN(const X& a, const X& b)
    {
        if (a.kind_ != Kind::NaN)
            return b;
        if (b.kind_ != Kind::NaN)
            return a;
        if (a.significand_ != b.significand_)
            return a.significand_ > b.significand_ ? a : b;
        return a.negative_ ? b : a;
    }

    // A finite value that is not zero, rounded to the format wherever it lies.
    static X Rounded(X::Unrounded value)
    {
        X::Normalize(value);
        X result;
        if (X::RoundedInNormalRange(value, result))
            return result;
        if (value.exponent >= X::kLowestNormalExponent)
            return Infinity(value.negative);
        // Below the normal range the value keeps its bits down to the
        // smallest subnormal's, 2^(kLowestExponent - 1): at most 63 of them,
        // all within the top 64 bits of wide.
        const int bits = value.exponent - X::kLowestExponent + 1;
        const auto top = static_cast<std::uint64_t>(value.wide >> 64);
        const bool sticky = value.sticky || static_cast<std::uint64_t>(value.wide) != 0;
        const std::uint64_t units = X::RoundedToBits(top, sticky, bits);
        if (units == 0)
            return Zero(value.negative);
        const int zeros = std::countl_zero(units);
        return X::Make(value.negative, X::kLowestExponent - 1 + 64 - zeros, units << zeros);
    }

    static bool IsNaN(const X& x) { return x.kind_ == Kind::NaN; }
};

PortableExtended PortableExtended::SumOther(const PortableExtended& a, const PortableExtended& b, bool subtract)
{
    const bool bNegative = b.negative_ != subtract;
    if (IntegerForm::IsNaN(a) || IntegerForm::IsNaN(b))
        return IntegerForm::PropagatedNaN(a, b);
    if (a.kind_ == Kind::Infinity)
        return b.kind_ == Kind::Infinity && bNegative != a.negative_ ? IntegerForm::Indefinite() : a;
    if (b.kind_ == Kind::Infinity)
        return IntegerForm::Infinity(bNegative);
    if (a.kind_ == Kind::Zero && b.kind_ == Kind::Zero)
        return IntegerForm::Zero(a.negative_ && bNegative);
    if (a.kind_ == Kind::Zero) {
        PortableExtended result = b;
        result.negative_ = bNegative;
        return result;
    }
    if (b.kind_ == Kind::Zero)
        return a;
    Unrounded sum{};
    if (!UnroundedSum(a, b, subtract, sum))
        return IntegerForm::Zero(false);
    return IntegerForm::Rounded(sum);
}

PortableExtended PortableExtended::ProductOther(const PortableExtended& a, const PortableExtended& b)
{
    const bool negative = a.negative_ != b.negative_;
    if (IntegerForm::IsNaN(a) || IntegerForm::IsNaN(b))
        return IntegerForm::PropagatedNaN(a, b);
    if (a.kind_ == Kind::Infinity || b.kind_ == Kind::Infinity)
        return a.kind_ == Kind::Zero || b.kind_ == Kind::Zero ? IntegerForm::Indefinite()
                                                              : IntegerForm::Infinity(negative);
    if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero)
        return IntegerForm::Zero(negative);
    return IntegerForm::Rounded(UnroundedProduct(a, b));
}

PortableExtended PortableExtended::QuotientOther(const PortableExtended& a, const PortableExtended& b)
{
    const bool negative = a.negative_ != b.negative_;
    if (IntegerForm::IsNaN(a) || IntegerForm::IsNaN(b))
        return IntegerForm::PropagatedNaN(a, b);
    if (a.kind_ == Kind::Infinity)
        return b.kind_ == Kind::Infinity ? IntegerForm::Indefinite() : IntegerForm::Infinity(negative);
    if (b.kind_ == Kind::Infinity)
        return IntegerForm::Zero(negative);
    if (b.kind_ == Kind::Zero)
        return a.kind_ == Kind::Zero ? IntegerForm::Indefinite() : IntegerForm::Infinity(negative);
    if (a.kind_ == Kind::Zero)
        return IntegerForm::Zero(negative);
    return IntegerForm::Rounded(UnroundedQuotient(a, b));
}

std::partial_ordering PortableExtended::CompareOther(const PortableExtended& a, const PortableExtended& b)
{
    if (IntegerForm::IsNaN(a) || IntegerForm::IsNaN(b))
        return std::partial_ordering::unordered;
    // At least one infinity: it lies beyond every other value.
    const int aSide = a.kind_ == Kind::Infinity ? (a.negative_ ? -1 : 1) : 0;
    const int bSide = b.kind_ == Kind::Infinity ? (b.negative_ ? -1 : 1) : 0;
    return aSide <=> bSide;
}

PortableExtended PortableExtended::FromOtherDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (((bits >> 52) & 0x7FF) == 0) {
        // A subnormal double: fraction * 2^-1074, normal here.
        const int zeros = std::countl_zero(fraction);
        return Make(negative, -1074 + 64 - zeros, fraction << zeros);
    }
    if (fraction == 0)
        return IntegerForm::Infinity(negative);
    // A NaN, made quiet as it is loaded.
    return Special(Kind::NaN, negative, kTopBit | (kTopBit >> 1) | (fraction << 11));
}

double PortableExtended::ToOtherDouble() const
{
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    const std::uint64_t sign = std::uint64_t{negative_} << 63;
    constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
    std::uint64_t bits = sign | kInfinityBits;
    if (kind_ == Kind::NaN) {
        // The top of the significand, quiet.
        bits |= (std::uint64_t{1} << 51) | ((significand_ >> 11) & kFraction);
    } else if (kind_ == Kind::Regular && exponent_ < -1021) {
        // The double's subnormal grid, 2^-1074, rounded once; its largest
        // result, 2^52 units, is the bits of the smallest normal double.
        bits = sign | RoundedToBits(significand_, false, exponent_ + 1074);
    }
    // Anything else left here is too large for a double: infinity.
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<std::int64_t> PortableExtended::RoundOtherToInt64() const
{
    if (kind_ != Kind::Regular)
        return std::nullopt; // infinity or NaN (zeros are not left here)
    constexpr std::uint64_t kMagnitudeOfLowest = std::uint64_t{1} << 63; // of -2^63
    std::uint64_t magnitude = 0;
    if (exponent_ <= 63)
        magnitude = RoundedToBits(significand_, false, exponent_);
    else if (exponent_ == 64 && significand_ == kTopBit)
        magnitude = kMagnitudeOfLowest;
    else
        return std::nullopt;
    if (magnitude < kMagnitudeOfLowest)
        return negative_ ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (negative_)
        return std::numeric_limits<std::int64_t>::min();
    return std::nullopt;
}

long double PortableExtended::ToLongDouble() const
{
    if constexpr (LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384) {
        // The x87 format's own bits: 64 significand bits with the integer
        // bit, then the sign and a biased exponent of 15 bits.
        std::uint16_t signAndExponent = negative_ ? 0x8000 : 0;
        std::uint64_t significand = significand_;
        if (kind_ == Kind::NaN || kind_ == Kind::Infinity) {
            signAndExponent |= 0x7FFF;
        } else if (kind_ == Kind::Regular) {
            const std::int32_t biased = exponent_ + 16382;
            if (biased > 0)
                signAndExponent |= static_cast<std::uint16_t>(biased);
            else
                significand >>= 1 - biased; // a subnormal: exact, on its grid
        }
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &significand, sizeof significand);
        std::memcpy(bytes + sizeof significand, &signAndExponent, sizeof signAndExponent);
        long double value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    } else {
        switch (kind_) {
        case Kind::Zero:
            return negative_ ? -0.0L : 0.0L;
        case Kind::Infinity:
            return negative_ ? -HUGE_VALL : HUGE_VALL;
        case Kind::NaN:
            return std::copysign(std::numeric_limits<long double>::quiet_NaN(), negative_ ? -1.0L : 1.0L);
        case Kind::Regular:
            break;
        }
        return std::ldexp(static_cast<long double>(significand_), exponent_ - 64) * (negative_ ? -1.0L : 1.0L);
    }
}

} // namespace gatecalc
