#include "gate_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace gatecalc {

namespace {

// A value and the exact rounding error of the operation that formed it.
struct Pair {
    Extended Value;
    Extended Error;
};

// a + b exactly as Value + Error (Knuth's two-sum).
Pair TwoSum(Extended a, Extended b)
{
    const Extended sum = a + b;
    const Extended bPart = sum - a;
    return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// a split into two halves of 32 significant bits each, a = High + Low (Veltkamp).
Pair Split(Extended a)
{
    const Extended scaled = a * 4294967297.0; // 2^32 + 1
    const Extended high = scaled - (scaled - a);
    return {high, a - high};
}

// a * b exactly as Value + Error (Dekker's two-product); the halves'
// products each fit the 64-bit significand.
Pair TwoProduct(Extended a, Extended b)
{
    const Extended product = a * b;
    const Pair x = Split(a);
    const Pair y = Split(b);
    const Extended error = ((x.Value * y.Value - product) + x.Value * y.Error + x.Error * y.Value) + x.Error * y.Error;
    return {product, error};
}

// The sum of the terms with the rounding errors carried along (Ogita, Rump
// and Oishi's Sum2): as accurate as if it were formed with twice the precision.
Extended AccurateSum(std::array<Extended, 4> terms)
{
    Extended sum = terms[0];
    Extended carried = 0.0;
    for (std::size_t i = 1; i < terms.size(); ++i) {
        const Pair step = TwoSum(sum, terms[i]);
        sum = step.Value;
        carried += step.Error;
    }
    return sum + carried;
}

} // namespace

GateError GateErrorOf(std::int32_t cyclesPerMHz, double crystal, double ratio, TargetCount target)
{
    // The real product as four extended values: cyclesPerMHz * crystal =
    // first.Value + first.Error, and each part times the ratio. first.Value *
    // ratio rounded is the very product the target was rounded from.
    const Pair first = TwoProduct(Extended(cyclesPerMHz), crystal);
    const Pair main = TwoProduct(first.Value, ratio);
    const Pair tail = TwoProduct(first.Error, ratio);
    const Extended rest = AccurateSum({main.Error, tail.Value, tail.Error, 0.0});
    const Extended exact = main.Value + rest;

    GateError error{static_cast<double>(exact), std::nullopt};
    if (exact == Extended(0.0))
        return error;
    // target - main.Value is exact: the two lie within a factor of two of
    // each other, or the target is 0.
    const Extended zero = 0.0;
    const Extended difference
        = AccurateSum({Extended(target) - main.Value, zero - main.Error, zero - tail.Value, zero - tail.Error});
    error.Ppm = static_cast<double>(difference / exact * 1e6);
    return error;
}

std::string PpmText(double ppm)
{
    const std::int64_t hundredths = (Extended(ppm) * 100.0).RoundToInt64().value_or(0);
    if (hundredths == 0)
        return ppm == 0 ? "0" : "0.00";
    const std::uint64_t magnitude
        = hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
    std::string text(1, hundredths < 0 ? '-' : '+');
    text += std::to_string(magnitude / 100);
    text += '.';
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

} // namespace gatecalc
