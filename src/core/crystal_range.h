#pragma once

#include "extended.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gatecalc {

// Crystals in whole Hz, from LowestHz to HighestHz.
struct CrystalRange {
    std::int64_t LowestHz = 0;
    std::int64_t HighestHz = 0;

    friend bool operator==(const CrystalRange&, const CrystalRange&) = default;
};

// A crystal in whole Hz as MHz, as the crystal field takes it: "7.22375", "20".
std::string MHzText(std::int64_t hz);
// The same as the double nearest to it, which prints back as that text.
double MHzValue(std::int64_t hz);

// The crystals from 0.5 to 20 MHz, in whole Hz, whose target (cyclesPerMHz *
// crystal * ratio, rounded as CycleTarget does, with the crystal read from its
// MHzText) lies from lowest to highest: the bounds are the innermost whole Hz,
// so every crystal between them has such a target. nullopt when no whole Hz
// has one, or when cyclesPerMHz or ratio is not above 0.
std::optional<CrystalRange> CrystalsWithTargets(
    std::int32_t cyclesPerMHz, double ratio, TargetCount lowest, TargetCount highest);

} // namespace gatecalc
