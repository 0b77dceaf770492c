#pragma once

#include <cstdint>

namespace gatecalc {

// Division of a count of any sign by a positive step, rounded down or up.
inline std::int64_t FloorDiv(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

inline std::int64_t CeilDiv(std::int64_t numerator, std::int64_t denominator)
{
    return -FloorDiv(-numerator, denominator);
}

} // namespace gatecalc
