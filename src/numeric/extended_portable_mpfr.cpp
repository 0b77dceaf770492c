// The portable extended type's values outside the normal range on GNU MPFR
// at precision 64, in the x87 exponent range with its subnormals. MPFR has a
// single NaN, without sign or payload.

#include "extended_portable.h"

#include <array>
#include <cstddef>

#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>

namespace gatecalc {

namespace {

constexpr mpfr_prec_t kPrecision = 64;
constexpr std::size_t kLimbs = 64 / GMP_NUMB_BITS;
static_assert(GMP_NUMB_BITS * kLimbs == 64 && GMP_NAIL_BITS == 0, "the significand must fill whole limbs");

// Puts MPFR in the x87 exponent range for the operations in its scope. MPFR
// keeps the range per thread; nothing else in Gatecalc uses MPFR, so each
// thread sets it once and leaves it (asking MPFR every time costs more than
// the arithmetic).
class ExponentRange {
public:
    ExponentRange();
};

} // namespace

// An MPFR number over a copy of a PortableExtended's significand, or a zero
// to receive a result. Used only inside an ExponentRange.
class MpfrView {
public:
    using X = PortableExtended;

    // MPFR's exponent range: the same exponents, as MPFR writes a value as
    // f * 2^e with 0.5 <= f < 1 too.
    static constexpr mpfr_exp_t kMinExponent = X::kLowestExponent;
    static constexpr mpfr_exp_t kMaxExponent = X::kHighestExponent;

    MpfrView() { mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, kPrecision, limbs_.data()); }
    explicit MpfrView(const X& x)
    {
        for (std::size_t i = 0; i < kLimbs; ++i)
            limbs_.at(i) = static_cast<mp_limb_t>(x.significand_ >> (i * GMP_NUMB_BITS));
        int kind = MPFR_NAN_KIND;
        switch (x.kind_) {
        case X::Kind::Zero:
            kind = MPFR_ZERO_KIND;
            break;
        case X::Kind::Regular:
            kind = MPFR_REGULAR_KIND;
            break;
        case X::Kind::Infinity:
            kind = MPFR_INF_KIND;
            break;
        case X::Kind::NaN:
            break;
        }
        mpfr_custom_init_set(value_, x.negative_ ? -kind : kind, x.exponent_, kPrecision, limbs_.data());
    }
    MpfrView(const MpfrView&) = delete;
    MpfrView& operator=(const MpfrView&) = delete;

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

    // Rounds a result to the subnormal grid where it is tiny (ternary: the
    // sign of the first rounding's error, so the value is rounded only once).
    X Stored(int ternary)
    {
        mpfr_subnormalize(value_, ternary, MPFR_RNDN);
        X x;
        if (mpfr_nan_p(value_))
            return X::Special(X::Kind::NaN, false);
        x.negative_ = mpfr_signbit(value_) != 0;
        if (mpfr_inf_p(value_)) {
            x.kind_ = X::Kind::Infinity;
        } else if (mpfr_regular_p(value_)) {
            x.kind_ = X::Kind::Regular;
            x.exponent_ = static_cast<std::int32_t>(mpfr_custom_get_exp(value_));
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

ExponentRange::ExponentRange()
{
    thread_local const bool set = [] {
        mpfr_set_emin(MpfrView::kMinExponent);
        mpfr_set_emax(MpfrView::kMaxExponent);
        return true;
    }();
    static_cast<void>(set);
}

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

PortableExtended PortableExtended::SumOther(const PortableExtended& a, const PortableExtended& b, bool subtract)
{
    return Apply(subtract ? mpfr_sub : mpfr_add, a, b);
}

PortableExtended PortableExtended::ProductOther(const PortableExtended& a, const PortableExtended& b)
{
    return Apply(mpfr_mul, a, b);
}

PortableExtended PortableExtended::QuotientOther(const PortableExtended& a, const PortableExtended& b)
{
    return Apply(mpfr_div, a, b);
}

std::partial_ordering PortableExtended::CompareOther(const PortableExtended& a, const PortableExtended& b)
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

PortableExtended PortableExtended::FromOtherDouble(double value)
{
    ExponentRange range;
    MpfrView result;
    return result.Stored(mpfr_set_d(result.get(), value, MPFR_RNDN));
}

double PortableExtended::ToOtherDouble() const
{
    ExponentRange range;
    const MpfrView x(*this);
    return mpfr_get_d(x.get(), MPFR_RNDN);
}

std::optional<std::int64_t> PortableExtended::RoundOtherToInt64() const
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

long double PortableExtended::ToLongDouble() const
{
    ExponentRange range;
    const MpfrView x(*this);
    return mpfr_get_ld(x.get(), MPFR_RNDN);
}

} // namespace gatecalc
