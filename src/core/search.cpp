#include "search.h"

#include "failure.h"

namespace gatecalc {

namespace {

constexpr int kT1Step = 10;
constexpr int kMaxZ = 8;
// Three cycles per pass of a decfsz/goto loop; nine per pass of the LCD's T4 loop.
constexpr std::int64_t kLedLoopCycles = 3;
constexpr std::int64_t kLcdT4Cycles = 9;

std::int64_t CeilDiv(std::int64_t numerator, std::int64_t denominator)
{
    return numerator <= 0 ? 0 : (numerator + denominator - 1) / denominator;
}

TimingResult Hit(int t1, int t2, int t3, int t4, int z)
{
    return {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2), static_cast<std::uint8_t>(t3),
        static_cast<std::uint8_t>(t4), static_cast<std::uint8_t>(z)};
}

} // namespace

std::int64_t ThreeLoopCount(const LedCoefficients& c, int t1, int t2, int t3, int z)
{
    return std::int64_t{c.OuterFactor}
        * (std::int64_t{c.MiddleFactor} * (c.InnerOffset + kLedLoopCycles * t1) + c.MiddleOffset + kLedLoopCycles * t2)
        + c.OuterOffset + kLedLoopCycles * t3 + z;
}

std::int64_t FourLoopCount(int t1, int t2, int t3, int t4, int z)
{
    return std::int64_t{t3} * (std::int64_t{t2} * (4 + kLcdT4Cycles * t1) + 4) + 5 + kLcdT4Cycles * t4 + z;
}

int ThreeLoopT1Start(TargetCount target, const LedCoefficients& c)
{
    int t1 = 1;
    for (;;) {
        // The largest count of this T1: T2 and T3 at the limit, Z left out.
        const std::int64_t largest = ThreeLoopCount(c, t1, LoopLimit, LoopLimit, 0);
        t1 += kT1Step;
        if (t1 > 250 || largest > target)
            return t1;
    }
}

int FourLoopT1Start(TargetCount target)
{
    int t1 = 1;
    for (;;) {
        const std::int64_t largest = FourLoopCount(t1, LoopLimit, LoopLimit, LoopLimit, 0);
        t1 += kT1Step;
        if (t1 > LoopLimit)
            throw CalcFailure::IntegerOverflow();
        if (largest > target)
            return t1;
    }
}

TimingResult SearchThreeLoop(TargetCount target, const LedCoefficients& c)
{
    const std::int64_t t2Step = kLedLoopCycles * c.OuterFactor;
    constexpr std::int64_t kLeastTail = kLedLoopCycles * 1; // 3*T3 + Z with T3 = 1, Z = 0
    constexpr std::int64_t kMostTail = kLedLoopCycles * LoopLimit + kMaxZ;

    for (int t1 = ThreeLoopT1Start(target, c); t1 >= 1; --t1) {
        // What T2, T3 and Z must add up to: t2Step*T2 + 3*T3 + Z.
        const std::int64_t rest = target - ThreeLoopCount(c, t1, 0, 0, 0);
        if (rest - t2Step < kLeastTail)
            continue;
        // The largest T2 that leaves at least the smallest tail; a smaller T2
        // leaves a larger tail, so if this one's is too large, none fits.
        const std::int64_t t2
            = t2Step == 0 ? LoopLimit : std::min<std::int64_t>(LoopLimit, (rest - kLeastTail) / t2Step);
        const std::int64_t tail = rest - t2Step * t2;
        if (tail > kMostTail)
            continue;
        // Every tail from 3 to 773 is 3*T3 + Z for exactly one largest T3.
        const std::int64_t t3 = std::min<std::int64_t>(LoopLimit, tail / kLedLoopCycles);
        const std::int64_t z = tail - kLedLoopCycles * t3;
        return Hit(t1, static_cast<int>(t2), static_cast<int>(t3), 0, static_cast<int>(z));
    }
    return {};
}

TimingResult SearchFourLoop(TargetCount target)
{
    // 9*T4 + Z with T4 from 1 to 255 and Z from 0 to 8 takes every value from
    // 9 to 2303 exactly once, so T3 * (T2 * (4 + 9*T1) + 4) must lie in [low, high].
    const std::int64_t low = std::int64_t{target} - 5 - (kLcdT4Cycles * LoopLimit + kMaxZ);
    const std::int64_t high = std::int64_t{target} - 5 - kLcdT4Cycles;

    for (int t1 = FourLoopT1Start(target); t1 >= 1; --t1) {
        if (high < 0)
            break;
        const std::int64_t t2Factor = 4 + kLcdT4Cycles * t1;
        // T2 below t2First cannot reach low even with T3 at the limit;
        // T2 above t2Last exceeds high already with T3 = 1.
        const std::int64_t t2First = std::max<std::int64_t>(1, CeilDiv(CeilDiv(low, LoopLimit) - 4, t2Factor));
        const std::int64_t t2Last = std::min<std::int64_t>(LoopLimit, (high - 4) / t2Factor);
        for (std::int64_t t2 = t2First; t2 <= t2Last; ++t2) {
            const std::int64_t t3Factor = t2 * t2Factor + 4;
            const std::int64_t t3 = std::max<std::int64_t>(1, CeilDiv(low, t3Factor));
            if (t3 > LoopLimit || t3 * t3Factor > high)
                continue;
            const std::int64_t tail = target - 5 - t3 * t3Factor;
            return Hit(t1, static_cast<int>(t2), static_cast<int>(t3), static_cast<int>(tail / kLcdT4Cycles),
                static_cast<int>(tail % kLcdT4Cycles));
        }
    }
    return {};
}

} // namespace gatecalc
