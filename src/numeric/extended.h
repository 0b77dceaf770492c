#pragma once

#include <cstdint>
#include <limits>

// GATECALC_PORTABLE_EXTENDED is set by the build: 1 where long double is not
// the x87 extended format (or when forced), 0 where it is.
#if GATECALC_PORTABLE_EXTENDED
#include "extended_portable.h"
#else
#include "extended_native.h"
#endif

namespace gatecalc {

// The calculation forms products, quotients and sums with a 64-bit significand
// and rounds to double only when a value is stored. Target counts depend on it
// (a crystal of 4.00002 MHz on row 0 gives 100001 cycles, not 100000), so every
// platform computes with the same x87 rounding: on the x87 unit itself where
// long double is its extended format, in software everywhere else.
#if GATECALC_PORTABLE_EXTENDED
using Extended = PortableExtended;
#else
using Extended = NativeExtended;
#endif
static_assert(std::numeric_limits<double>::is_iec559, "Gatecalc needs IEEE 754 doubles");

// An unsigned 32-bit number of instruction cycles.
using TargetCount = std::uint32_t;

// Rounds an extended value to the nearest integer, ties to even, as a signed
// 64-bit value: 2^63 or more (or NaN) is the invalid-operation failure, a
// result outside 0 to 4,294,967,295 the range-check failure.
TargetCount RoundToCount(const Extended& value);

// Ten to the power of exponent by repeated multiplication, each product
// rounded to extended precision, as the field reading and the IF comment form it.
Extended PowerOfTen(int exponent);

// The target cycle count: cyclesPerMHz * crystal * ratio formed in extended
// precision and rounded by RoundToCount.
TargetCount CycleTarget(std::int32_t cyclesPerMHz, double crystal, double ratio);

// numerator / denominator formed in extended precision and stored as a double;
// a quotient too large for a double is the floating-point overflow failure.
double StoredQuotient(double numerator, double denominator);

} // namespace gatecalc
