#include "own_formula.h"

namespace gatecalc {

namespace {

// The last T1 the coarse phase can hand to the fine phase, and the other counters at their top.
constexpr std::uint64_t kLastT1 = 251;
constexpr std::uint64_t kTopCounter = 255;
constexpr std::uint64_t kTopZ = 8;

} // namespace

int StandInRow(FormulaKind kind)
{
    return kind == FormulaKind::Led ? 0 : 10;
}

std::optional<std::uint64_t> LargestThreeLoopCount(const LedCoefficients& c)
{
    if (c.OuterFactor < 0 || c.MiddleFactor < 0 || c.InnerOffset < 0 || c.MiddleOffset < 0 || c.OuterOffset < 0)
        return std::nullopt;
    const auto u = [](std::int32_t value) { return static_cast<std::uint64_t>(value); };
    std::uint64_t count = 0;
    if (__builtin_mul_overflow(u(c.MiddleFactor), u(c.InnerOffset) + 3 * kLastT1, &count)
        || __builtin_add_overflow(count, u(c.MiddleOffset) + 3 * kTopCounter, &count)
        || __builtin_mul_overflow(count, u(c.OuterFactor), &count)
        || __builtin_add_overflow(count, u(c.OuterOffset) + 3 * kTopCounter + kTopZ, &count))
        return std::nullopt;
    return count;
}

} // namespace gatecalc
