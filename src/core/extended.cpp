#include "extended.h"

#include "failure.h"

#include <cmath>

namespace gatecalc {

TargetCount RoundToCount(Extended value)
{
    constexpr Extended kTwoTo63 = 9223372036854775808.0L;
    if (!(value < kTwoTo63 && value >= -kTwoTo63))
        throw CalcFailure::InvalidOperation();
    // The default rounding mode is round-to-nearest-even.
    const auto rounded = static_cast<std::int64_t>(std::nearbyint(value));
    if (rounded < 0 || rounded > std::int64_t{std::numeric_limits<TargetCount>::max()})
        throw CalcFailure::RangeCheck();
    return static_cast<TargetCount>(rounded);
}

double StoredQuotient(double numerator, double denominator)
{
    const double stored = static_cast<double>(static_cast<Extended>(numerator) / denominator);
    if (std::isinf(stored))
        throw CalcFailure::FloatOverflow();
    return stored;
}

} // namespace gatecalc
