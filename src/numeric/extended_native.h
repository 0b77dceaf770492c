#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace gatecalc {

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
    "NativeExtended needs long double in the x87 extended format; configure with GATECALC_PORTABLE_EXTENDED=ON");

// Extended precision on the x87 unit itself: a long double, which every
// operation rounds to a 64-bit significand, to nearest with ties to even.
class NativeExtended {
public:
    constexpr NativeExtended() = default;
    constexpr NativeExtended(double value) // implicit: doubles mix freely with extended values
        : value_(value)
    {
    }
    template <std::integral Integer>
    constexpr explicit NativeExtended(Integer value)
        : value_(static_cast<long double>(value))
    {
    }

    NativeExtended& operator+=(NativeExtended other)
    {
        value_ += other.value_;
        return *this;
    }
    NativeExtended& operator-=(NativeExtended other)
    {
        value_ -= other.value_;
        return *this;
    }
    NativeExtended& operator*=(NativeExtended other)
    {
        value_ *= other.value_;
        return *this;
    }
    NativeExtended& operator/=(NativeExtended other)
    {
        value_ /= other.value_;
        return *this;
    }
    friend NativeExtended operator+(NativeExtended a, NativeExtended b) { return a += b; }
    friend NativeExtended operator-(NativeExtended a, NativeExtended b) { return a -= b; }
    friend NativeExtended operator*(NativeExtended a, NativeExtended b) { return a *= b; }
    friend NativeExtended operator/(NativeExtended a, NativeExtended b) { return a /= b; }

    friend bool operator==(NativeExtended a, NativeExtended b) { return a.value_ == b.value_; }
    friend std::partial_ordering operator<=>(NativeExtended a, NativeExtended b) { return a.value_ <=> b.value_; }

    // The nearest double, ties to even; infinity when too large for a double.
    explicit operator double() const { return static_cast<double>(value_); }

    // The nearest integer, ties to even; none for NaN or a result outside the
    // signed 64-bit range.
    std::optional<std::int64_t> RoundToInt64() const
    {
        constexpr long double kTwoTo63 = 0x1p63L;
        if (!(value_ < kTwoTo63 && value_ >= -kTwoTo63))
            return std::nullopt;
        const long double rounded = std::nearbyint(value_); // the default mode: nearest, ties to even
        if (rounded >= kTwoTo63)
            return std::nullopt;
        return static_cast<std::int64_t>(rounded);
    }

    // The exponent e of value = f * 2^e with 0.5 <= |f| < 1; 0 for zero, infinity and NaN.
    int BinaryExponent() const
    {
        int exponent = 0;
        if (std::isfinite(value_))
            std::frexp(value_, &exponent);
        return exponent;
    }

    // The value itself, for comparisons against other implementations.
    long double ToLongDouble() const { return value_; }

private:
    long double value_ = 0.0L;
};

} // namespace gatecalc
