#include "natural.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gatecalc {

namespace {

constexpr int kLimbBits = 32;

} // namespace

Natural::Natural(std::uint64_t value)
{
    for (; value != 0; value >>= kLimbBits)
        limbs_.push_back(static_cast<std::uint32_t>(value));
}

Natural Natural::FromDigits(std::string_view digits)
{
    // Nine digits at a time, the most a limb holds: number = number * 10^k
    // + the k digits' value, limb by limb.
    constexpr std::size_t kDigitsPerStep = 9;
    Natural number;
    while (!digits.empty()) {
        const std::string_view step = digits.substr(0, kDigitsPerStep);
        digits.remove_prefix(step.size());
        std::uint64_t scale = 1;
        std::uint64_t carry = 0;
        for (const char c : step) {
            scale *= 10;
            carry = carry * 10 + static_cast<std::uint64_t>(c - '0');
        }
        for (std::uint32_t& limb : number.limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * scale + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> kLimbBits;
        }
        if (carry != 0)
            number.limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    number.Trim();
    return number;
}

Natural Natural::PowerOfTen(int exponent)
{
    Natural power(1);
    const Natural ten(10);
    for (int i = 0; i < exponent; ++i)
        power = power * ten;
    return power;
}

std::size_t Natural::BitLength() const
{
    if (limbs_.empty())
        return 0;
    std::size_t bits = (limbs_.size() - 1) * kLimbBits;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1)
        ++bits;
    return bits;
}

Natural operator*(const Natural& a, const Natural& b)
{
    Natural product;
    if (a.IsZero() || b.IsZero())
        return product;
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
            const std::uint64_t sum = std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j] + carry;
            product.limbs_[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> kLimbBits;
        }
        product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.Trim();
    return product;
}

Natural operator-(const Natural& a, const Natural& b)
{
    Natural difference = a;
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < difference.limbs_.size(); ++i) {
        const std::uint64_t subtrahend = (i < b.limbs_.size() ? b.limbs_[i] : 0) + borrow;
        borrow = subtrahend > difference.limbs_[i] ? 1 : 0;
        difference.limbs_[i] = static_cast<std::uint32_t>((borrow << kLimbBits) + difference.limbs_[i] - subtrahend);
    }
    difference.Trim();
    return difference;
}

Natural Natural::ShiftedLeft(std::size_t bits) const
{
    Natural shifted;
    if (IsZero())
        return shifted;
    const std::size_t whole = bits / kLimbBits;
    const std::size_t part = bits % kLimbBits;
    shifted.limbs_.assign(whole, 0);
    std::uint32_t carried = 0;
    for (const std::uint32_t limb : limbs_) {
        shifted.limbs_.push_back(static_cast<std::uint32_t>(limb << part) | carried);
        carried = part == 0 ? 0 : limb >> (kLimbBits - part);
    }
    shifted.limbs_.push_back(carried);
    shifted.Trim();
    return shifted;
}

int Compare(const Natural& a, const Natural& b)
{
    if (a.limbs_.size() != b.limbs_.size())
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

void Natural::Trim()
{
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

namespace {

struct Division {
    std::uint64_t Quotient = 0;
    Natural Rest;
};

// The whole quotient and the remainder, bit by bit, for a quotient below 2^64.
Division DivideBelow64Bits(const Natural& numerator, const Natural& denominator)
{
    Division division{0, numerator};
    for (int bit = 63; bit >= 0; --bit) {
        const Natural part = denominator.ShiftedLeft(static_cast<std::size_t>(bit));
        if (Compare(part, division.Rest) <= 0) {
            division.Rest = division.Rest - part;
            division.Quotient |= std::uint64_t{1} << bit;
        }
    }
    return division;
}

} // namespace

double NearestDouble(const Natural& numerator, const Natural& denominator)
{
    if (numerator.IsZero())
        return 0.0;
    // Scaled by 2^shift, the quotient lies between 2^62 and 2^64: its whole
    // part holds at least ten bits more than a double keeps, and a remainder
    // is kept as a sticky last bit, so that the conversion rounds the whole
    // part as it would round the exact quotient.
    const std::int64_t shift
        = 63 - (static_cast<std::int64_t>(numerator.BitLength()) - static_cast<std::int64_t>(denominator.BitLength()));
    const Division division
        = DivideBelow64Bits(shift > 0 ? numerator.ShiftedLeft(static_cast<std::size_t>(shift)) : numerator,
            shift < 0 ? denominator.ShiftedLeft(static_cast<std::size_t>(-shift)) : denominator);
    const std::uint64_t sticky = division.Rest.IsZero() ? 0 : 1;
    const double quotient = std::ldexp(static_cast<double>(division.Quotient | sticky), static_cast<int>(-shift));
    return quotient == 0.0 ? std::numeric_limits<double>::denorm_min() : quotient;
}

std::optional<std::uint64_t> RoundedQuotient(const Natural& numerator, const Natural& denominator)
{
    if (Compare(numerator, denominator.ShiftedLeft(64)) >= 0)
        return std::nullopt;
    const Division division = DivideBelow64Bits(numerator, denominator);
    // Up where the remainder is more than half the denominator, or exactly
    // half and the quotient odd.
    const int half = Compare(division.Rest.ShiftedLeft(1), denominator);
    const bool up = half > 0 || (half == 0 && (division.Quotient & 1) != 0);
    if (!up)
        return division.Quotient;
    if (division.Quotient == std::numeric_limits<std::uint64_t>::max())
        return std::nullopt;
    return division.Quotient + 1;
}

} // namespace gatecalc
