#include "crystal_range.h"

#include "failure.h"
#include "lines.h"

#include <limits>

namespace gatecalc {

namespace {

// The crystals the Calculate command accepts.
constexpr std::int64_t kLowestHz = 500000;
constexpr std::int64_t kHighestHz = 20000000;
constexpr std::int64_t kHzPerMHz = 1000000;

// The target of a crystal; a target too large to be formed counts as above all.
std::int64_t TargetOf(std::int32_t cyclesPerMHz, double ratio, std::int64_t hz)
{
    try {
        return CycleTarget(cyclesPerMHz, TextToNumber(MHzText(hz)), ratio);
    } catch (const CalcFailure&) {
        return std::numeric_limits<std::int64_t>::max();
    }
}

// The least crystal from low to high for which reaches(hz) holds, where it
// holds for every crystal above one for which it holds; high + 1 for none.
template <typename Predicate> std::int64_t LeastHz(std::int64_t low, std::int64_t high, Predicate reaches)
{
    ++high;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (reaches(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace

std::string MHzText(std::int64_t hz)
{
    std::string text = std::to_string(hz / kHzPerMHz);
    std::string fraction = std::to_string(kHzPerMHz + hz % kHzPerMHz).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

double MHzValue(std::int64_t hz)
{
    return static_cast<double>(hz) / static_cast<double>(kHzPerMHz);
}

std::optional<CrystalRange> CrystalsWithTargets(
    std::int32_t cyclesPerMHz, double ratio, TargetCount lowest, TargetCount highest)
{
    if (cyclesPerMHz <= 0 || !(ratio > 0))
        return std::nullopt;
    // Targets grow with the crystal: the product, its rounding and the
    // reading of the text all keep the order.
    const auto target = [&](std::int64_t hz) { return TargetOf(cyclesPerMHz, ratio, hz); };
    const std::int64_t lowestHz = LeastHz(kLowestHz, kHighestHz, [&](std::int64_t hz) { return target(hz) >= lowest; });
    const std::int64_t highestHz
        = LeastHz(kLowestHz, kHighestHz, [&](std::int64_t hz) { return target(hz) > highest; }) - 1;
    if (lowestHz > highestHz)
        return std::nullopt;
    return CrystalRange{lowestHz, highestHz};
}

} // namespace gatecalc
