#pragma once

// Exact rational arithmetic (GMP) on plain decimal texts, the reference for
// the figures a gate's error is given in; MPFR rounds a result once to a double.

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <string>

namespace gatecalc::testing {

class Rational {
public:
    explicit Rational(std::int64_t whole = 0)
    {
        mpq_init(value_);
        const std::string text = std::to_string(whole);
        mpq_set_str(value_, text.c_str(), 10);
    }
    // Digits with at most one point; "" is 0.
    explicit Rational(const std::string& decimal)
        : Rational()
    {
        const std::size_t point = decimal.find('.');
        std::string digits = decimal;
        std::size_t decimals = 0;
        if (point != std::string::npos) {
            digits.erase(point, 1);
            decimals = decimal.size() - point - 1;
        }
        const std::string fraction = (digits.empty() ? "0" : digits) + "/1" + std::string(decimals, '0');
        mpq_set_str(value_, fraction.c_str(), 10);
        mpq_canonicalize(value_);
    }
    Rational(const Rational& other)
        : Rational()
    {
        mpq_set(value_, other.value_);
    }
    Rational& operator=(const Rational& other)
    {
        mpq_set(value_, other.value_);
        return *this;
    }
    ~Rational() { mpq_clear(value_); }

    friend Rational operator*(const Rational& a, const Rational& b) { return Apply(mpq_mul, a, b); }
    friend Rational operator/(const Rational& a, const Rational& b) { return Apply(mpq_div, a, b); }
    friend Rational operator-(const Rational& a, const Rational& b) { return Apply(mpq_sub, a, b); }

    int Sign() const { return mpq_sgn(value_); }

    double NearestDouble() const
    {
        mpfr_t rounded;
        mpfr_init2(rounded, 53);
        mpfr_set_q(rounded, value_, MPFR_RNDN);
        const double result = mpfr_get_d(rounded, MPFR_RNDN);
        mpfr_clear(rounded);
        return result;
    }

    // |value| rounded to a whole number, ties to even.
    std::uint64_t RoundedMagnitude() const
    {
        Rational size;
        mpq_abs(size.value_, value_);
        mpz_t whole, twiceRest;
        mpz_inits(whole, twiceRest, nullptr);
        mpz_fdiv_qr(whole, twiceRest, mpq_numref(size.value_), mpq_denref(size.value_));
        mpz_mul_2exp(twiceRest, twiceRest, 1);
        const int side = mpz_cmp(twiceRest, mpq_denref(size.value_));
        if (side > 0 || (side == 0 && mpz_odd_p(whole)))
            mpz_add_ui(whole, whole, 1);
        std::string digits(mpz_sizeinbase(whole, 10) + 2, '\0');
        mpz_get_str(digits.data(), 10, whole);
        mpz_clears(whole, twiceRest, nullptr);
        return std::stoull(digits);
    }

private:
    static Rational Apply(void (*operation)(mpq_ptr, mpq_srcptr, mpq_srcptr), const Rational& a, const Rational& b)
    {
        Rational result;
        operation(result.value_, a.value_, b.value_);
        return result;
    }
    mpq_t value_;
};

// cyclesPerMHz * crystal * expected / observed, the ratio 1 where observed is 0.
inline Rational ExactCycles(
    std::int64_t cyclesPerMHz, const std::string& crystal, const std::string& expected, const std::string& observed)
{
    const Rational count = Rational(cyclesPerMHz) * Rational(crystal);
    const Rational observedValue(observed);
    return observedValue.Sign() == 0 ? count : count * Rational(expected) / observedValue;
}

// (target - exact) / exact * 10^6 for an exact count that is not 0.
inline Rational ErrorPpm(std::uint32_t target, const Rational& exact)
{
    return (Rational(target) - exact) / exact * Rational(1000000);
}

// The error as the reports write it: "+3.81", "-0.52", "0.00" for one that
// rounds to none, "0" for none.
inline std::string PpmTextOf(const Rational& ppm)
{
    if (ppm.Sign() == 0)
        return "0";
    const std::uint64_t hundredths = (ppm * Rational(100)).RoundedMagnitude();
    if (hundredths == 0)
        return "0.00";
    const std::string cents = std::to_string(hundredths % 100);
    return std::string(ppm.Sign() < 0 ? "-" : "+") + std::to_string(hundredths / 100) + "."
        + (cents.size() < 2 ? "0" : "") + cents;
}

} // namespace gatecalc::testing
