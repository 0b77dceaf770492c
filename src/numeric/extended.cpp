#include "extended.h"

#include "failure.h"

#include <cmath>

namespace gatecalc {

TargetCount RoundToCount(const Extended& value)
{
    const auto rounded = value.RoundToInt64();
    if (!rounded)
        throw CalcFailure::InvalidOperation();
    if (*rounded < 0 || *rounded > std::int64_t{std::numeric_limits<TargetCount>::max()})
        throw CalcFailure::RangeCheck();
    return static_cast<TargetCount>(*rounded);
}

Extended PowerOfTen(int exponent)
{
    Extended power = 1.0;
    for (int i = 0; i < exponent; ++i)
        power *= 10.0;
    return power;
}

TargetCount CycleTarget(std::int32_t cyclesPerMHz, double crystal, double ratio)
{
    return RoundToCount(Extended(cyclesPerMHz) * crystal * ratio);
}

double StoredQuotient(double numerator, double denominator)
{
    const double stored = static_cast<double>(Extended(numerator) / denominator);
    if (std::isinf(stored))
        throw CalcFailure::FloatOverflow();
    return stored;
}

} // namespace gatecalc
