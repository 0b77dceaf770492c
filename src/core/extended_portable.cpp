#include "extended_portable.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>

namespace gatecalc {

namespace {

constexpr mpfr_prec_t kPrecision = 64;
// MPFR writes a value as f * 2^e with 0.5 <= f < 1, so the x87 limits shift
// by one: the largest finite value is just below 2^16384, the smallest
// subnormal is 2^-16445 = 0.5 * 2^-16444.
constexpr mpfr_exp_t kMinExponent = -16444;
constexpr mpfr_exp_t kMaxExponent = 16384;
constexpr std::size_t kLimbs = 64 / GMP_NUMB_BITS;
static_assert(GMP_NUMB_BITS * kLimbs == 64 && GMP_NAIL_BITS == 0, "the significand must fill whole limbs");
static_assert(MPFR_ZERO_KIND == 2, "a default PortableExtended is a positive zero");

// Puts MPFR in the x87 exponent range for the operations in its scope. MPFR
// keeps the range per thread; nothing else in Gatecalc uses MPFR, so each
// thread sets it once and leaves it (asking MPFR every time costs more than
// the arithmetic).
class ExponentRange {
public:
    ExponentRange()
    {
        thread_local const bool set = [] {
            mpfr_set_emin(kMinExponent);
            mpfr_set_emax(kMaxExponent);
            return true;
        }();
        static_cast<void>(set);
    }
};

} // namespace

// An MPFR number over a copy of a PortableExtended's significand, or a zero
// to receive a result. Used only inside an ExponentRange.
class MpfrView {
public:
    MpfrView() { mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, kPrecision, limbs_.data()); }
    explicit MpfrView(const PortableExtended& x)
    {
        for (std::size_t i = 0; i < kLimbs; ++i)
            limbs_.at(i) = static_cast<mp_limb_t>(x.significand_ >> (i * GMP_NUMB_BITS));
        mpfr_custom_init_set(value_, x.kind_, x.exponent_, kPrecision, limbs_.data());
    }
    MpfrView(const MpfrView&) = delete;
    MpfrView& operator=(const MpfrView&) = delete;

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

    // Rounds a result to the subnormal grid where it is tiny (ternary: the
    // sign of the first rounding's error, so the value is rounded only once).
    PortableExtended Stored(int ternary)
    {
        mpfr_subnormalize(value_, ternary, MPFR_RNDN);
        PortableExtended x;
        x.kind_ = mpfr_custom_get_kind(value_);
        x.exponent_ = mpfr_regular_p(value_) ? static_cast<std::int32_t>(mpfr_custom_get_exp(value_)) : 0;
        x.significand_ = 0;
        if (mpfr_regular_p(value_)) {
            for (std::size_t i = 0; i < kLimbs; ++i)
                x.significand_ |= static_cast<std::uint64_t>(limbs_.at(i)) << (i * GMP_NUMB_BITS);
        }
        return x;
    }

private:
    std::array<mp_limb_t, kLimbs> limbs_{};
    mpfr_t value_;
};

// The same results as MPFR's, where they are in reach of plain integer
// arithmetic: regular values (and zeros) whose result is a regular value of
// the x87 normal range. Each function returns false where it does not
// apply, and the caller takes MPFR's way; nothing is rounded twice.
class SoftExtended {
public:
    static bool Add(const PortableExtended& a, const PortableExtended& b, bool subtract, PortableExtended& result)
    {
        const bool bNegative = Negative(b) != subtract;
        if (IsZero(a) && IsRegular(b)) {
            result = Make(bNegative, b.exponent_, b.significand_);
            return true;
        }
        if (IsZero(b) && IsRegular(a)) {
            result = a;
            return true;
        }
        if (!IsRegular(a) || !IsRegular(b))
            return false;
        // x the larger magnitude, y the smaller.
        const bool aLarger
            = a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
        const PortableExtended& x = aLarger ? a : b;
        const PortableExtended& y = aLarger ? b : a;
        const bool xNegative = aLarger ? Negative(a) : bNegative;
        const bool difference = Negative(a) != bNegative;
        const auto shift = static_cast<std::uint32_t>(x.exponent_) - static_cast<std::uint32_t>(y.exponent_);

        // Both significands one bit below the top of 128 bits, room for the
        // carry; the bits of y shifted out are kept as one sticky bit at the
        // bottom, which an exact sum can never have there, so that the
        // rounding below sees on which side of its half-way point the sum lies.
        const Wide xWide = Wide{x.significand_} << 63;
        Wide yWide = 0;
        if (shift < 128) {
            const Wide yFull = Wide{y.significand_} << 63;
            yWide = yFull >> shift;
            if (shift != 0 && (yFull << (128 - shift)) != 0)
                yWide |= 1;
        } else {
            yWide = 1;
        }
        const Wide sum = difference ? xWide - yWide : xWide + yWide;
        if (sum == 0) {
            result = PortableExtended(); // x - x is +0 when rounding to nearest
            return true;
        }
        return Rounded(xNegative, x.exponent_ + 1, sum, false, result);
    }

    static bool Multiply(const PortableExtended& a, const PortableExtended& b, PortableExtended& result)
    {
        const bool negative = Negative(a) != Negative(b);
        if ((IsZero(a) && (IsZero(b) || IsRegular(b))) || (IsZero(b) && IsRegular(a))) {
            result = Zero(negative);
            return true;
        }
        if (!IsRegular(a) || !IsRegular(b))
            return false;
        return Rounded(negative, a.exponent_ + b.exponent_, Product(a.significand_, b.significand_), false, result);
    }

    static bool Divide(const PortableExtended& a, const PortableExtended& b, PortableExtended& result)
    {
        const bool negative = Negative(a) != Negative(b);
        if (IsZero(a) && IsRegular(b)) {
            result = Zero(negative);
            return true;
        }
        if (!IsRegular(a) || !IsRegular(b))
            return false;
        constexpr std::uint64_t kPowerOfTwo = std::uint64_t{1} << 63;
        if (b.significand_ == kPowerOfTwo)
            return Rounded(negative, a.exponent_ - b.exponent_ + 1, Wide{a.significand_} << 64, false, result);
        // A first quotient of 64 bits with its top bit set, then 64 more from
        // the remainder; what remains after them is the sticky bit.
        const bool aAtLeastB = a.significand_ >= b.significand_;
        const Wide numerator = Wide{a.significand_} << (aAtLeastB ? 63 : 64);
        const Wide high = numerator / b.significand_;
        const Wide rest = (numerator % b.significand_) << 64;
        const Wide low = rest / b.significand_;
        const bool sticky = rest % b.significand_ != 0;
        return Rounded(negative, a.exponent_ - b.exponent_ + (aAtLeastB ? 1 : 0), (high << 64) | low, sticky, result);
    }

    static bool FromDouble(double value, PortableExtended& result)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const bool negative = (bits >> 63) != 0;
        const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased == 0 && fraction == 0) {
            result = Zero(negative);
            return true;
        }
        if (biased == 0 || biased == 0x7FF)
            return false; // subnormal, infinite, NaN
        result = Make(negative, biased - 1022, ((std::uint64_t{1} << 52) | fraction) << 11);
        return true;
    }

    static bool ToDouble(const PortableExtended& x, double& result)
    {
        if (IsZero(x)) {
            result = Negative(x) ? -0.0 : 0.0;
            return true;
        }
        // The double's normal range: 2^-1022 (exponent -1021) to below 2^1024.
        if (!IsRegular(x) || x.exponent_ < -1021 || x.exponent_ > 1024)
            return false;
        std::uint64_t mantissa = x.significand_ >> 11;
        const std::uint64_t dropped = x.significand_ & 0x7FF;
        std::int32_t exponent = x.exponent_;
        if (dropped > 0x400 || (dropped == 0x400 && (mantissa & 1) != 0)) {
            ++mantissa;
            if (mantissa >> 53 != 0) {
                mantissa >>= 1;
                ++exponent;
            }
        }
        if (exponent > 1024)
            return false;
        const std::uint64_t bits = (std::uint64_t{Negative(x)} << 63)
            | (static_cast<std::uint64_t>(exponent + 1022) << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1));
        std::memcpy(&result, &bits, sizeof result);
        return true;
    }

    static PortableExtended FromMagnitude(bool negative, std::uint64_t magnitude)
    {
        if (magnitude == 0)
            return PortableExtended();
        const int zeros = std::countl_zero(magnitude);
        return Make(negative, 64 - zeros, magnitude << zeros);
    }

    // Zeros and regular values only: none for an infinity or NaN.
    static std::optional<std::partial_ordering> Compare(const PortableExtended& a, const PortableExtended& b)
    {
        if (!(IsZero(a) || IsRegular(a)) || !(IsZero(b) || IsRegular(b)))
            return std::nullopt;
        const int aSign = IsZero(a) ? 0 : Negative(a) ? -1 : 1;
        const int bSign = IsZero(b) ? 0 : Negative(b) ? -1 : 1;
        if (aSign != bSign || aSign == 0)
            return aSign <=> bSign;
        const auto magnitude
            = a.exponent_ != b.exponent_ ? a.exponent_ <=> b.exponent_ : a.significand_ <=> b.significand_;
        return aSign > 0 ? std::partial_ordering(magnitude) : std::partial_ordering(0 <=> magnitude);
    }

    // Values from 1 to below 2^62 in magnitude, and zeros.
    static bool RoundToInt64(const PortableExtended& x, std::optional<std::int64_t>& result)
    {
        if (IsZero(x)) {
            result = 0;
            return true;
        }
        if (!IsRegular(x) || x.exponent_ < 1 || x.exponent_ > 62)
            return false;
        const auto bits = static_cast<unsigned>(x.exponent_);
        std::uint64_t whole = x.significand_ >> (64 - bits);
        const std::uint64_t fraction = x.significand_ << bits;
        constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
        if (fraction > kHalf || (fraction == kHalf && (whole & 1) != 0))
            ++whole;
        const auto value = static_cast<std::int64_t>(whole);
        result = Negative(x) ? -value : value;
        return true;
    }

private:
    __extension__ using Wide = unsigned __int128;

    // MPFR's exponents of the x87 normal range's ends: a result below the
    // lowest would be subnormal, one above the highest infinite.
    static constexpr std::int32_t kLowestNormalExponent = kMinExponent + 63;
    static constexpr std::int32_t kHighestExponent = kMaxExponent;

    // a * b in full, from 32-bit halves: WebAssembly multiplies 64 bits at
    // most, and a 128-bit product would be a call of the run-time library.
    static Wide Product(std::uint64_t a, std::uint64_t b)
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

    static bool IsRegular(const PortableExtended& x)
    {
        return x.kind_ == MPFR_REGULAR_KIND || x.kind_ == -MPFR_REGULAR_KIND;
    }
    static bool IsZero(const PortableExtended& x) { return x.kind_ == MPFR_ZERO_KIND || x.kind_ == -MPFR_ZERO_KIND; }
    static bool Negative(const PortableExtended& x) { return x.kind_ < 0; }

    static PortableExtended Make(bool negative, std::int32_t exponent, std::uint64_t significand)
    {
        PortableExtended x;
        x.kind_ = negative ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND;
        x.exponent_ = exponent;
        x.significand_ = significand;
        return x;
    }

    static PortableExtended Zero(bool negative)
    {
        PortableExtended x;
        x.kind_ = negative ? -MPFR_ZERO_KIND : MPFR_ZERO_KIND;
        return x;
    }

    // value = wide / 2^128 * 2^exponent (wide not zero), plus a sticky bit
    // below all of wide's bits, rounded to 64 bits, ties to even.
    static bool Rounded(bool negative, std::int32_t exponent, Wide wide, bool sticky, PortableExtended& result)
    {
        const auto high = static_cast<std::uint64_t>(wide >> 64);
        const int zeros = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(wide));
        wide <<= zeros;
        exponent -= zeros;
        if (exponent < kLowestNormalExponent)
            return false;
        auto significand = static_cast<std::uint64_t>(wide >> 64);
        const auto rest = static_cast<std::uint64_t>(wide);
        constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
        if (rest > kHalf || (rest == kHalf && (sticky || (significand & 1) != 0))) {
            if (++significand == 0) {
                significand = kHalf;
                ++exponent;
            }
        }
        if (exponent > kHighestExponent)
            return false;
        result = Make(negative, exponent, significand);
        return true;
    }
};

namespace {

using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

PortableExtended Apply(Operation operation, const PortableExtended& a, const PortableExtended& b)
{
    ExponentRange range;
    const MpfrView x(a);
    const MpfrView y(b);
    MpfrView result;
    const int ternary = operation(result.get(), x.get(), y.get(), MPFR_RNDN);
    return result.Stored(ternary);
}

} // namespace

PortableExtended::PortableExtended(double value)
{
    if (SoftExtended::FromDouble(value, *this))
        return;
    ExponentRange range;
    MpfrView result;
    *this = result.Stored(mpfr_set_d(result.get(), value, MPFR_RNDN));
}

PortableExtended PortableExtended::FromSigned(std::int64_t value)
{
    const std::uint64_t magnitude
        = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return SoftExtended::FromMagnitude(value < 0, magnitude);
}

PortableExtended PortableExtended::FromUnsigned(std::uint64_t value)
{
    return SoftExtended::FromMagnitude(false, value);
}

PortableExtended& PortableExtended::operator+=(const PortableExtended& other)
{
    PortableExtended sum;
    return *this = SoftExtended::Add(*this, other, false, sum) ? sum : Apply(mpfr_add, *this, other);
}

PortableExtended& PortableExtended::operator-=(const PortableExtended& other)
{
    PortableExtended difference;
    return *this = SoftExtended::Add(*this, other, true, difference) ? difference : Apply(mpfr_sub, *this, other);
}

PortableExtended& PortableExtended::operator*=(const PortableExtended& other)
{
    PortableExtended product;
    return *this = SoftExtended::Multiply(*this, other, product) ? product : Apply(mpfr_mul, *this, other);
}

PortableExtended& PortableExtended::operator/=(const PortableExtended& other)
{
    PortableExtended quotient;
    return *this = SoftExtended::Divide(*this, other, quotient) ? quotient : Apply(mpfr_div, *this, other);
}

bool operator==(const PortableExtended& a, const PortableExtended& b)
{
    if (const auto order = SoftExtended::Compare(a, b))
        return *order == std::partial_ordering::equivalent;
    ExponentRange range;
    const MpfrView x(a);
    const MpfrView y(b);
    return mpfr_equal_p(x.get(), y.get()) != 0;
}

std::partial_ordering operator<=>(const PortableExtended& a, const PortableExtended& b)
{
    if (const auto order = SoftExtended::Compare(a, b))
        return *order;
    ExponentRange range;
    const MpfrView x(a);
    const MpfrView y(b);
    if (mpfr_unordered_p(x.get(), y.get()) != 0)
        return std::partial_ordering::unordered;
    if (mpfr_less_p(x.get(), y.get()) != 0)
        return std::partial_ordering::less;
    if (mpfr_greater_p(x.get(), y.get()) != 0)
        return std::partial_ordering::greater;
    return std::partial_ordering::equivalent;
}

PortableExtended::operator double() const
{
    double value = 0;
    if (SoftExtended::ToDouble(*this, value))
        return value;
    ExponentRange range;
    const MpfrView x(*this);
    return mpfr_get_d(x.get(), MPFR_RNDN);
}

std::optional<std::int64_t> PortableExtended::RoundToInt64() const
{
    std::optional<std::int64_t> soft;
    if (SoftExtended::RoundToInt64(*this, soft))
        return soft;
    ExponentRange range;
    const MpfrView x(*this);
    MpfrView rounded;
    mpfr_rint(rounded.get(), x.get(), MPFR_RNDN); // exact at precision 64 below 2^64
    // In range: -2^63 <= rounded < 2^63, an exponent of at most 63 or exactly -2^63.
    if (!mpfr_number_p(rounded.get()))
        return std::nullopt;
    if (!mpfr_zero_p(rounded.get()) && mpfr_get_exp(rounded.get()) > 63) {
        if (!(mpfr_sgn(rounded.get()) < 0 && mpfr_cmp_si_2exp(rounded.get(), -1, 63) == 0))
            return std::nullopt;
    }
    return static_cast<std::int64_t>(mpfr_get_sj(rounded.get(), MPFR_RNDN));
}

int PortableExtended::BinaryExponent() const
{
    return kind_ == MPFR_REGULAR_KIND || kind_ == -MPFR_REGULAR_KIND ? exponent_ : 0;
}

long double PortableExtended::ToLongDouble() const
{
    ExponentRange range;
    const MpfrView x(*this);
    return mpfr_get_ld(x.get(), MPFR_RNDN);
}

} // namespace gatecalc
