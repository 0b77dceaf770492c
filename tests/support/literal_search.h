#pragma once

// The firmware's enumeration, candidate by candidate, as the reference the
// closed-form searches must agree with.

#include "formula_search.h"
#include "search.h"

namespace gatecalc::testing {

inline TimingResult LiteralThreeLoop(TargetCount target, const LedCoefficients& c)
{
    for (int t1 = ThreeLoopT1Start(target, c); t1 >= 1; --t1)
        for (int t2 = LoopLimit; t2 >= 1; --t2)
            for (int t3 = LoopLimit; t3 >= 1; --t3)
                for (int z = 0; z <= 8; ++z)
                    if (ThreeLoopCount(c, t1, t2, t3, z) == target)
                        return {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2),
                            static_cast<std::uint8_t>(t3), 0, static_cast<std::uint8_t>(z)};
    return {};
}

inline TimingResult LiteralFourLoop(TargetCount target)
{
    for (int t1 = FourLoopT1Start(target); t1 >= 1; --t1)
        for (int t2 = 1; t2 <= LoopLimit; ++t2)
            for (int t3 = 1; t3 <= LoopLimit; ++t3)
                for (int t4 = 1; t4 <= LoopLimit; ++t4)
                    for (int z = 0; z <= 8; ++z)
                        if (FourLoopCount(t1, t2, t3, t4, z) == target)
                            return {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2),
                                static_cast<std::uint8_t>(t3), static_cast<std::uint8_t>(t4),
                                static_cast<std::uint8_t>(z)};
    return {};
}

// The literal four-loop enumeration, skipping only loop levels whose whole
// range of counts lies below or above the target: the order of the hits it can
// still see is untouched, so its first hit is the firmware's.
inline TimingResult BoundedFourLoop(TargetCount target)
{
    const std::int64_t wanted = target;
    for (int t1 = FourLoopT1Start(target); t1 >= 1; --t1)
        for (int t2 = 1; t2 <= LoopLimit; ++t2) {
            if (FourLoopCount(t1, t2, 1, 1, 0) > wanted)
                break;
            if (FourLoopCount(t1, t2, LoopLimit, LoopLimit, 8) < wanted)
                continue;
            for (int t3 = 1; t3 <= LoopLimit; ++t3) {
                if (FourLoopCount(t1, t2, t3, 1, 0) > wanted)
                    break;
                if (FourLoopCount(t1, t2, t3, LoopLimit, 8) < wanted)
                    continue;
                for (int t4 = 1; t4 <= LoopLimit; ++t4)
                    for (int z = 0; z <= 8; ++z)
                        if (FourLoopCount(t1, t2, t3, t4, z) == wanted)
                            return {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2),
                                static_cast<std::uint8_t>(t3), static_cast<std::uint8_t>(t4),
                                static_cast<std::uint8_t>(z)};
            }
        }
    return {};
}

// The enumeration of a formula's kind, candidate by candidate, skipping only
// loop levels whose whole range of counts lies below or above the target (the
// counts grow with every counter): its first hit is the firmware's.
inline TimingResult LiteralLoopFormula(TargetCount target, const LoopFormula& f)
{
    const std::int64_t wanted = target;
    const auto hit = [](int t1, int t2, int t3, int t4, int z) {
        return TimingResult{true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2),
            static_cast<std::uint8_t>(t3), static_cast<std::uint8_t>(t4), static_cast<std::uint8_t>(z)};
    };
    const auto count = [&f](int t1, int t2, int t3, int t4, int z) { return LoopFormulaCount(f, t1, t2, t3, t4, z); };
    if (f.Kind == FormulaKind::Led) {
        for (int t1 = LoopFormulaT1Start(target, f); t1 >= 1; --t1) {
            if (count(t1, 1, 1, 0, 0) > wanted || count(t1, LoopLimit, LoopLimit, 0, 8) < wanted)
                continue;
            for (int t2 = LoopLimit; t2 >= 1; --t2) {
                if (count(t1, t2, 1, 0, 0) > wanted || count(t1, t2, LoopLimit, 0, 8) < wanted)
                    continue;
                for (int t3 = LoopLimit; t3 >= 1; --t3)
                    for (int z = 0; z <= 8; ++z)
                        if (count(t1, t2, t3, 0, z) == wanted)
                            return hit(t1, t2, t3, 0, z);
            }
        }
        return {};
    }
    for (int t1 = LoopFormulaT1Start(target, f); t1 >= 1; --t1)
        for (int t2 = 1; t2 <= LoopLimit; ++t2) {
            if (count(t1, t2, 1, 1, 0) > wanted)
                break;
            if (count(t1, t2, LoopLimit, LoopLimit, 8) < wanted)
                continue;
            for (int t3 = 1; t3 <= LoopLimit; ++t3) {
                if (count(t1, t2, t3, 1, 0) > wanted)
                    break;
                if (count(t1, t2, t3, LoopLimit, 8) < wanted)
                    continue;
                for (int t4 = 1; t4 <= LoopLimit; ++t4)
                    for (int z = 0; z <= 8; ++z)
                        if (count(t1, t2, t3, t4, z) == wanted)
                            return hit(t1, t2, t3, t4, z);
            }
        }
    return {};
}

} // namespace gatecalc::testing
