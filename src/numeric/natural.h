#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gatecalc {

// A whole number of any size, zero or more: enough arithmetic to work with
// the decimal numbers a user types exactly.
class Natural {
public:
    Natural() = default;
    explicit Natural(std::uint64_t value);
    // The number a run of decimal digits ("0" to "9" only) writes; 0 for none.
    static Natural FromDigits(std::string_view digits);
    static Natural PowerOfTen(int exponent);

    bool IsZero() const { return limbs_.empty(); }
    // The number of binary digits, 0 for zero.
    std::size_t BitLength() const;

    friend Natural operator*(const Natural& a, const Natural& b);
    // a - b for a >= b.
    friend Natural operator-(const Natural& a, const Natural& b);
    Natural ShiftedLeft(std::size_t bits) const;

    // -1, 0 or 1 as a is less than, equal to or greater than b.
    friend int Compare(const Natural& a, const Natural& b);

private:
    void Trim();
    std::vector<std::uint32_t> limbs_; // least significant first, no leading zero limb
};

// numerator / denominator (a denominator that is not zero) as the nearest
// double, ties to even; a subnormal quotient may be one unit off. A quotient
// too small for any double but not zero gives the least subnormal, so that
// only a zero numerator gives 0.
double NearestDouble(const Natural& numerator, const Natural& denominator);

// numerator / denominator rounded to the nearest whole number, ties to even;
// none when that is 2^64 or more.
std::optional<std::uint64_t> RoundedQuotient(const Natural& numerator, const Natural& denominator);

} // namespace gatecalc
