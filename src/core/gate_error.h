#pragma once

#include "extended.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gatecalc {

// The gate a target makes against the one the crystal asks for. The target is
// cyclesPerMHz * crystal * ratio rounded to whole cycles; the rounding leaves
// an error that no calibration removes.
struct GateError {
    // cyclesPerMHz * crystal * ratio, not rounded: the double next to the
    // real product of the three stored values (within one unit in the last place).
    double ExactCycles = 0;
    // (target - exact) / exact * 10^6, within one unit in the last place of
    // the real quotient; none when the exact count is 0.
    std::optional<double> Ppm;
};

GateError GateErrorOf(std::int32_t cyclesPerMHz, double crystal, double ratio, TargetCount target);

// An error in ppm as reports write it: "+3.81", "-0.52", with two decimals
// rounded to nearest (ties to even); "0.00" for an error that rounds to
// none and "0" for an exact gate.
std::string PpmText(double ppm);

} // namespace gatecalc
