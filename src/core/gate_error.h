#pragma once

#include "calculate.h"
#include "extended.h"
#include "lines.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gatecalc {

// The gate a target makes against the one the crystal asks for. The target is
// cyclesPerMHz * crystal * ratio rounded to whole cycles; the rounding leaves
// an error that no calibration removes. Both figures are those of the crystal
// and the calibration readings as typed, worked out exactly in decimal: a
// crystal of 1.8432 MHz is 1.8432, not the double next to it, so a gate of
// whole cycles has an error of exactly 0.
struct GateError {
    // cyclesPerMHz * crystal * expected / observed (the ratio 1 where the
    // observed reading is 0), not rounded, as the nearest double.
    double ExactCycles = 0;
    // (target - exact) / exact * 10^6 as the nearest double: 0 only for a
    // gate of exactly the cycles the crystal asks for; none when the exact
    // count is 0.
    std::optional<double> Ppm;
    // The size of the same error in hundredths of a ppm, rounded from the
    // exact figure to nearest (ties to even), as PpmText writes it.
    std::uint64_t PpmHundredths = 0;
};

// cyclesPerMHz of 0 or less asks for no cycles.
GateError GateErrorOf(
    std::int32_t cyclesPerMHz, const DecimalReading& crystal, const CalibrationReadings& ratio, TargetCount target);
// The error of a pass's target, whether or not its search found counters.
GateError GateErrorOf(const PassRecord& pass);

// An error in ppm as reports write it, for an error that has a Ppm: "+3.81",
// "-0.52", with two decimals; "0.00" for an error that rounds to none and "0"
// for an exact gate.
std::string PpmText(const GateError& error);

} // namespace gatecalc
