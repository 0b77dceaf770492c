#include "formula_search.h"

#include "failure.h"
#include "integer_division.h"

#include <algorithm>
#include <optional>

namespace gatecalc {

namespace {

constexpr int kT1Step = 10;
constexpr int kMaxZ = 8;
constexpr int kLastCoarseT1 = 250;

// The innermost loop and the nops: turn*T + Z with T from 1 to 255, Z from 0 to 8.
struct Tail {
    int T = 0;
    int Z = 0;
};

// The LED kind's T3 and Z: the largest T3, and so the smallest Z.
std::optional<Tail> LargestT(std::int64_t tail, std::int64_t turn)
{
    if (tail < turn)
        return std::nullopt;
    const std::int64_t t = std::min<std::int64_t>(LoopLimit, tail / turn);
    const std::int64_t z = tail - turn * t;
    if (z > kMaxZ)
        return std::nullopt;
    return Tail{static_cast<int>(t), static_cast<int>(z)};
}

// The LCD kind's T4 and Z: the smallest T4 (each T4 leaves one Z).
std::optional<Tail> SmallestT(std::int64_t tail, std::int64_t turn)
{
    const std::int64_t t = std::max<std::int64_t>(1, CeilDiv(tail - kMaxZ, turn));
    if (t > LoopLimit || turn * t > tail)
        return std::nullopt;
    return Tail{static_cast<int>(t), static_cast<int>(tail - turn * t)};
}

TimingResult Hit(int t1, std::int64_t t2, std::int64_t t3, int t4, int z)
{
    return {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2), static_cast<std::uint8_t>(t3),
        static_cast<std::uint8_t>(t4), static_cast<std::uint8_t>(z)};
}

// The first hit of search(T1) in SearchOwnLoopFormula's order of T1.
template <typename SearchT1> TimingResult InT1Order(TargetCount target, const LoopFormula& f, SearchT1 search)
{
    const int t1Start = LoopFormulaT1Start(target, f);
    for (int t1 = t1Start; t1 >= 1; --t1)
        if (const TimingResult r = search(t1); r.Found)
            return r;
    if (TakesProjectSearch(f))
        return {};
    for (int t1 = LastLoopFormulaT1; t1 > t1Start; --t1)
        if (const TimingResult r = search(t1); r.Found)
            return r;
    return {};
}

// count = rest(T1) + step*T2 + turn3*T3 + Z.
TimingResult SearchLed(TargetCount target, const LoopFormula& f)
{
    const std::int64_t step = std::int64_t{f.Led.OuterFactor} * f.Turns.T2;
    const std::int64_t turn = f.Turns.T3;
    const std::int64_t leastTail = turn;
    const std::int64_t mostTail = turn * LoopLimit + kMaxZ;
    return InT1Order(target, f, [&](int t1) -> TimingResult {
        const std::int64_t rest = target - LoopFormulaCount(f, t1, 0, 0, 0, 0);
        // Only the T2 whose tail lies between the least and the most a T3 and Z make.
        const std::int64_t first = std::min<std::int64_t>(LoopLimit, FloorDiv(rest - leastTail, step));
        const std::int64_t last = std::max<std::int64_t>(1, CeilDiv(rest - mostTail, step));
        for (std::int64_t t2 = first; t2 >= last; --t2)
            if (const std::optional<Tail> tail = LargestT(rest - step * t2, turn))
                return Hit(t1, t2, tail->T, 0, tail->Z);
        return {};
    });
}

// count = T3*q(T1, T2) + G + turn4*T4 + Z, with q = T2*(C + P1*T1) + E.
TimingResult SearchLcd(TargetCount target, const LoopFormula& f)
{
    const std::int64_t turn = f.Turns.T4;
    const std::int64_t leastTail = turn;
    const std::int64_t mostTail = turn * LoopLimit + kMaxZ;
    const std::int64_t rest = std::int64_t{target} - f.Lcd.OuterOffset;
    return InT1Order(target, f, [&](int t1) -> TimingResult {
        const std::int64_t inner = f.Lcd.InnerOffset + std::int64_t{f.Turns.T1} * t1;
        // Only the T2 whose q times 255 turns of T3 reaches the least tail's rest.
        const std::int64_t leastQ = CeilDiv(rest - mostTail, LoopLimit);
        for (std::int64_t t2 = std::max<std::int64_t>(1, CeilDiv(leastQ - f.Lcd.MiddleOffset, inner)); t2 <= LoopLimit;
             ++t2) {
            const std::int64_t q = t2 * inner + f.Lcd.MiddleOffset;
            if (q + leastTail > rest)
                break; // q grows with T2
            const std::int64_t first = std::max<std::int64_t>(1, CeilDiv(rest - mostTail, q));
            const std::int64_t last = std::min<std::int64_t>(LoopLimit, FloorDiv(rest - leastTail, q));
            for (std::int64_t t3 = first; t3 <= last; ++t3)
                if (const std::optional<Tail> tail = SmallestT(rest - t3 * q, turn))
                    return Hit(t1, t2, t3, tail->T, tail->Z);
        }
        return {};
    });
}

} // namespace

int LoopFormulaT1Start(TargetCount target, const LoopFormula& f)
{
    const bool led = f.Kind == FormulaKind::Led;
    int t1 = 1;
    for (;;) {
        const std::int64_t largest = LoopFormulaCount(f, t1, LoopLimit, LoopLimit, LoopLimit, 0);
        t1 += kT1Step;
        if (led && (t1 > kLastCoarseT1 || largest > target))
            return t1;
        if (!led && t1 > LoopLimit)
            throw CalcFailure::IntegerOverflow();
        if (!led && largest > target)
            return t1;
    }
}

bool TakesProjectSearch(const LoopFormula& f)
{
    return f.Kind == FormulaKind::Led ? f.Turns == LedLoopFormula(f.Led).Turns : f == LcdLoopFormula();
}

TimingResult SearchLoopFormula(TargetCount target, const LoopFormula& f)
{
    if (!TakesProjectSearch(f))
        return SearchOwnLoopFormula(target, f);
    return f.Kind == FormulaKind::Led ? SearchThreeLoop(target, f.Led) : SearchFourLoop(target);
}

TimingResult SearchOwnLoopFormula(TargetCount target, const LoopFormula& f)
{
    return f.Kind == FormulaKind::Led ? SearchLed(target, f) : SearchLcd(target, f);
}

} // namespace gatecalc
