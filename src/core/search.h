#pragma once

#include "extended.h"
#include "project.h"

#include <cstdint>

namespace gatecalc {

// The largest value of the 8-bit loop counters.
inline constexpr int LoopLimit = 255;

// The counters of a solution; T4 only from the four-loop search.
struct TimingResult {
    bool Found = false;
    std::uint8_t T1 = 0;
    std::uint8_t T2 = 0;
    std::uint8_t T3 = 0;
    std::uint8_t T4 = 0;
    std::uint8_t Z = 0;

    friend bool operator==(const TimingResult&, const TimingResult&) = default;
};

// Cycle counts of the two delay-loop shapes.
std::int64_t ThreeLoopCount(const LedCoefficients& c, int t1, int t2, int t3, int z);
std::int64_t FourLoopCount(int t1, int t2, int t3, int t4, int z);

// Where the fine phases start: the coarse phases step T1 by ten from 1 until
// the largest count of the last T1 exceeds the target. The four-loop coarse
// phase raises "Integer overflow" when its 8-bit counter would pass 255.
int ThreeLoopT1Start(TargetCount target, const LedCoefficients& c);
int FourLoopT1Start(TargetCount target);

// The first exact hit of the firmware's enumeration order:
// three loops: T1 from T1start down, T2 and T3 from 255 down, Z from 0 up;
// four loops:  T1 from T1start down, T2, T3, T4 from 1 up, Z from 0 up.
// Both solve the inner counters in closed form instead of walking them.
// The coefficients must be non-negative, with counts that fit 32 bits.
TimingResult SearchThreeLoop(TargetCount target, const LedCoefficients& c);
TimingResult SearchFourLoop(TargetCount target);

} // namespace gatecalc
