#include "extended_portable.h"

#include <array>
#include <cstddef>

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
    ExponentRange range;
    MpfrView result;
    *this = result.Stored(mpfr_set_d(result.get(), value, MPFR_RNDN));
}

PortableExtended PortableExtended::FromSigned(std::int64_t value)
{
    ExponentRange range;
    MpfrView result;
    return result.Stored(mpfr_set_sj(result.get(), value, MPFR_RNDN));
}

PortableExtended PortableExtended::FromUnsigned(std::uint64_t value)
{
    ExponentRange range;
    MpfrView result;
    return result.Stored(mpfr_set_uj(result.get(), value, MPFR_RNDN));
}

PortableExtended& PortableExtended::operator+=(const PortableExtended& other)
{
    return *this = Apply(mpfr_add, *this, other);
}

PortableExtended& PortableExtended::operator-=(const PortableExtended& other)
{
    return *this = Apply(mpfr_sub, *this, other);
}

PortableExtended& PortableExtended::operator*=(const PortableExtended& other)
{
    return *this = Apply(mpfr_mul, *this, other);
}

PortableExtended& PortableExtended::operator/=(const PortableExtended& other)
{
    return *this = Apply(mpfr_div, *this, other);
}

bool operator==(const PortableExtended& a, const PortableExtended& b)
{
    ExponentRange range;
    const MpfrView x(a);
    const MpfrView y(b);
    return mpfr_equal_p(x.get(), y.get()) != 0;
}

std::partial_ordering operator<=>(const PortableExtended& a, const PortableExtended& b)
{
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
    ExponentRange range;
    const MpfrView x(*this);
    return mpfr_get_d(x.get(), MPFR_RNDN);
}

std::optional<std::int64_t> PortableExtended::RoundToInt64() const
{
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
