#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

namespace gatecalc {

// The x87 extended format without x87: a 64-bit significand, the 15-bit
// exponent range with its subnormals, and every operation rounded once to
// nearest with ties to even. Finite values of the normal range are computed
// with integer arithmetic; zeros met by them too, and everything else
// (infinities, NaN, results outside the normal range) with GNU MPFR at
// precision 64. The value lives in the object itself, so copies cost no
// allocation.
class PortableExtended {
public:
    PortableExtended() = default;
    PortableExtended(double value); // implicit: doubles mix freely with extended values
    template <std::integral Integer> explicit PortableExtended(Integer value)
    {
        if constexpr (std::is_signed_v<Integer>)
            *this = FromSigned(static_cast<std::int64_t>(value));
        else
            *this = FromUnsigned(static_cast<std::uint64_t>(value));
    }

    PortableExtended& operator+=(const PortableExtended& other);
    PortableExtended& operator-=(const PortableExtended& other);
    PortableExtended& operator*=(const PortableExtended& other);
    PortableExtended& operator/=(const PortableExtended& other);
    friend PortableExtended operator+(PortableExtended a, const PortableExtended& b) { return a += b; }
    friend PortableExtended operator-(PortableExtended a, const PortableExtended& b) { return a -= b; }
    friend PortableExtended operator*(PortableExtended a, const PortableExtended& b) { return a *= b; }
    friend PortableExtended operator/(PortableExtended a, const PortableExtended& b) { return a /= b; }

    friend bool operator==(const PortableExtended& a, const PortableExtended& b);
    friend std::partial_ordering operator<=>(const PortableExtended& a, const PortableExtended& b);

    // The nearest double, ties to even; infinity when too large for a double.
    explicit operator double() const;

    // The nearest integer, ties to even; none for NaN or a result outside the
    // signed 64-bit range.
    std::optional<std::int64_t> RoundToInt64() const;

    // The exponent e of value = f * 2^e with 0.5 <= |f| < 1; 0 for zero, infinity and NaN.
    int BinaryExponent() const;

    // The value as the platform's long double (exact where that has 64
    // significand bits or more), for comparisons against other implementations.
    long double ToLongDouble() const;

private:
    friend class MpfrView;
    friend class SoftExtended;

    static PortableExtended FromSigned(std::int64_t value);
    static PortableExtended FromUnsigned(std::uint64_t value);

    // MPFR's custom representation: kind (NaN, infinity, zero, regular; negative
    // for a negative sign), exponent and significand (most significant bit set).
    std::int32_t kind_ = 2;
    std::int32_t exponent_ = 0;
    std::uint64_t significand_ = 0;
};

} // namespace gatecalc
