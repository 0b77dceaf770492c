#pragma once

// The firmware's enumeration, candidate by candidate, as the reference the
// closed-form searches must agree with.

#include "formula_search.h"
#include "search.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace gatecalc::testing {

// A formula from its text form, which the test knows to be good.
inline LoopFormula ReadFormula(const char* text)
{
    auto parsed = ParseLoopFormula(text);
    if (const std::string* problem = std::get_if<std::string>(&parsed))
        throw std::invalid_argument(*problem);
    return std::get<LoopFormula>(parsed);
}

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

// The enumeration of SearchOwnLoopFormula's order for every target from lo
// to hi at once, candidate by candidate: the first candidate that hits a
// target is its result, and the enumeration of an order ends once each of
// its targets has one. Targets with the same T1start share one order; loop
// levels whose whole range of counts lies below or above those targets are
// skipped (the counts grow with every counter), which leaves the order of
// the hits it can still see untouched. aboveT1Start says whether the T1 above
// T1start follow (by default where the formula's order has them). A target
// whose coarse phase fails (the LCD kind's "Integer overflow") ends it with
// that failure.
inline std::vector<TimingResult> LiteralLoopFormulaHits(
    TargetCount lo, TargetCount hi, const LoopFormula& f, std::optional<bool> aboveT1Start = std::nullopt)
{
    const bool onward = aboveT1Start.value_or(!TakesProjectSearch(f));
    std::vector<TimingResult> hits(std::size_t{hi} - lo + 1);
    const auto count = [&f](int t1, int t2, int t3, int t4, int z) { return LoopFormulaCount(f, t1, t2, t3, t4, z); };
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t open = 0; // the targets from first to last without a hit
    // A level whose least count lies above the targets, or whose most lies below.
    const auto above = [&](std::int64_t least) { return least > last; };
    const auto below = [&](std::int64_t most) { return most < first; };
    const auto keep = [&](int t1, int t2, int t3, int t4, int z) {
        const std::int64_t c = count(t1, t2, t3, t4, z);
        if (c < first || c > last)
            return;
        TimingResult& hit = hits[static_cast<std::size_t>(c - lo)];
        if (hit.Found)
            return;
        hit = {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2), static_cast<std::uint8_t>(t3),
            static_cast<std::uint8_t>(t4), static_cast<std::uint8_t>(z)};
        --open;
    };
    const auto enumerateT1 = [&](int t1) {
        if (f.Kind == FormulaKind::Led) {
            if (above(count(t1, 1, 1, 0, 0)) || below(count(t1, LoopLimit, LoopLimit, 0, 8)))
                return;
            // T2 and T3 count down: below the targets once, below them from then on.
            for (int t2 = LoopLimit; t2 >= 1 && open > 0; --t2) {
                if (below(count(t1, t2, LoopLimit, 0, 8)))
                    break;
                if (above(count(t1, t2, 1, 0, 0)))
                    continue;
                for (int t3 = LoopLimit; t3 >= 1 && open > 0; --t3) {
                    const std::int64_t noNops = count(t1, t2, t3, 0, 0); // each nop adds a cycle
                    if (below(noNops + 8))
                        break;
                    if (above(noNops))
                        continue;
                    for (int z = 0; z <= 8; ++z)
                        keep(t1, t2, t3, 0, z);
                }
            }
            return;
        }
        // T2, T3 and T4 count up: above the targets once, above them from then on.
        for (int t2 = 1; t2 <= LoopLimit && open > 0; ++t2) {
            if (above(count(t1, t2, 1, 1, 0)))
                break;
            if (below(count(t1, t2, LoopLimit, LoopLimit, 8)))
                continue;
            for (int t3 = 1; t3 <= LoopLimit && open > 0; ++t3) {
                if (above(count(t1, t2, t3, 1, 0)))
                    break;
                if (below(count(t1, t2, t3, LoopLimit, 8)))
                    continue;
                for (int t4 = 1; t4 <= LoopLimit && open > 0; ++t4) {
                    const std::int64_t noNops = count(t1, t2, t3, t4, 0);
                    if (above(noNops))
                        break;
                    if (below(noNops + 8))
                        continue;
                    for (int z = 0; z <= 8; ++z)
                        keep(t1, t2, t3, t4, z);
                }
            }
        }
    };
    for (first = lo; first <= hi; first = last + 1) {
        const int t1Start = LoopFormulaT1Start(static_cast<TargetCount>(first), f);
        for (last = first; last < hi && LoopFormulaT1Start(static_cast<TargetCount>(last + 1), f) == t1Start;)
            ++last;
        open = last - first + 1;
        for (int t1 = t1Start; t1 >= 1 && open > 0; --t1)
            enumerateT1(t1);
        for (int t1 = LastLoopFormulaT1; t1 > t1Start && open > 0 && onward; --t1)
            enumerateT1(t1);
    }
    return hits;
}

inline TimingResult LiteralLoopFormula(TargetCount target, const LoopFormula& f)
{
    return LiteralLoopFormulaHits(target, target, f).front();
}

} // namespace gatecalc::testing
