#include "crystal_range.h"
#include "failure.h"
#include "literal_search.h"
#include "met_figures.h"
#include "open_counts.h"
#include "project.h"
#include "reachable.h"
#include "search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace gatecalc {

void PrintTo(const ReachableCycles& figures, std::ostream* out)
{
    *out << figures.Min << " to " << figures.Max << ", gap ";
    if (figures.Gap)
        *out << *figures.Gap;
    else
        *out << "none";
}

void PrintTo(const CrystalRange& range, std::ostream* out)
{
    *out << range.LowestHz << " Hz to " << range.HighestHz << " Hz";
}

namespace {

using testing::BoundedFourLoop;

using testing::FiguresOf;

// Every count from 0 to limit that the firmware's three-loop enumeration
// meets, in one pass over all its candidates: a count takes a candidate only
// when the candidate's T1 is not above the count's own T1start. The two inner
// loops (T3 from 1 to 255, Z from 0 to 8) add 3*T3 + Z to the count of T1
// and T2, every count from 3 to 773, so each T1 and T2 meet one run of
// counts, from the least count whose T1start reaches its T1 on.
std::vector<bool> MetByThreeLoopEnumeration(const LedCoefficients& c, TargetCount limit)
{
    std::vector<int> t1Start(limit + 1);
    for (TargetCount target = 0; target <= limit; ++target)
        t1Start[target] = ThreeLoopT1Start(target, c);
    const std::vector<std::size_t> least = testing::LeastCountsOfT1(t1Start);
    std::vector<bool> met(limit + 1);
    for (int t1 = 251; t1 >= 1; --t1) {
        if (static_cast<std::size_t>(t1) >= least.size())
            continue; // no count's T1start reaches this T1
        for (int t2 = LoopLimit; t2 >= 1; --t2) {
            const std::int64_t from = std::max(
                ThreeLoopCount(c, t1, t2, 1, 0), static_cast<std::int64_t>(least[static_cast<std::size_t>(t1)]));
            const std::int64_t to = std::min<std::int64_t>(ThreeLoopCount(c, t1, t2, LoopLimit, 8), limit);
            if (from <= to)
                std::fill(met.begin() + static_cast<std::ptrdiff_t>(from),
                    met.begin() + static_cast<std::ptrdiff_t>(to) + 1, true);
        }
    }
    return met;
}

struct ThreeLoopReachCase {
    const char* name;
    LedCoefficients coefficients;
};

const ThreeLoopReachCase kThreeLoopReachCases[] = {
    {"row0", Row(0).Led}, // also rows 1 to 3 and 7 to 9
    {"row4", Row(4).Led}, // also row 5
    {"row6", Row(6).Led},
    {"uhf", UhfPassCoefficients(*Row(1).Uhf)}, // the same for rows 1 to 3
    // Own formulas: runs of successive T1 that leave counts between them;
    // the T2 step of 771 at which one T1's counts still join up, and 774, at
    // which they no longer do.
    {"own_runs_apart", {1, 600, 0, 0, 0}},
    {"own_step_771", {257, 3, 0, 0, 0}},
    {"own_step_774", {258, 2, 5, 1, 7}},
};

class ThreeLoopReach : public ::testing::TestWithParam<ThreeLoopReachCase> { };

TEST_P(ThreeLoopReach, MatchesTheEnumerationCountByCount)
{
    const LedCoefficients& c = GetParam().coefficients;
    const ReachableCycles figures = ThreeLoopReachable(c);
    const auto limit = static_cast<TargetCount>(ThreeLoopCount(c, 251, LoopLimit, LoopLimit, 8) + 1);
    const std::vector<bool> met = MetByThreeLoopEnumeration(c, limit);
    EXPECT_EQ(figures, FiguresOf(met));

    // The search the calculation runs agrees on every count.
    int mismatches = 0;
    for (TargetCount target = 0; target <= limit && mismatches < 5; ++target) {
        if (SearchThreeLoop(target, c).Found != met[target]) {
            ADD_FAILURE() << "target " << target;
            ++mismatches;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CoefficientSets, ThreeLoopReach, ::testing::ValuesIn(kThreeLoopReachCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ThreeLoopReach, RowFiguresAsTheirLimitsShowThem)
{
    // Row 0 meets nothing below 16,935 nor above 378,425; row 4's largest is
    // 1,805,937 (T1 = 251, T2 = T3 = 255, Z = 8).
    EXPECT_EQ(ThreeLoopReachable(Row(0).Led), (ReachableCycles{16935, 378425, std::nullopt}));
    EXPECT_EQ(ThreeLoopReachable(Row(4).Led).Max, 1805937U);
    EXPECT_EQ(ThreeLoopReachable({1, 600, 0, 0, 0}).Gap, 3339U);
}

// Every count from 0 to limit that the firmware's four-loop enumeration
// meets. The two inner loops (T4 from 1 to 255, Z from 0 to 8) add 9*T4 + Z,
// every count from 9 to 2303, so each T1, T2, T3 meets one run of counts,
// from the least target whose T1start reaches its T1 on.
std::vector<bool> MetByFourLoopEnumeration(TargetCount limit)
{
    const int lastT1 = FourLoopT1Start(limit);
    std::vector<std::int64_t> leastTarget(static_cast<std::size_t>(lastT1) + 1);
    for (int t1 = 1; t1 <= lastT1; ++t1) {
        TargetCount low = 0;
        TargetCount high = limit;
        while (low < high) {
            const TargetCount middle = low + (high - low) / 2;
            if (FourLoopT1Start(middle) >= t1)
                high = middle;
            else
                low = middle + 1;
        }
        leastTarget[static_cast<std::size_t>(t1)] = low;
    }
    std::vector<bool> met(limit + 1);
    for (int t1 = lastT1; t1 >= 1; --t1)
        for (int t2 = 1; t2 <= LoopLimit && FourLoopCount(t1, t2, 1, 1, 0) <= limit; ++t2)
            for (int t3 = 1; t3 <= LoopLimit && FourLoopCount(t1, t2, t3, 1, 0) <= limit; ++t3) {
                const std::int64_t from
                    = std::max(FourLoopCount(t1, t2, t3, 1, 0), leastTarget[static_cast<std::size_t>(t1)]);
                const std::int64_t to = std::min<std::int64_t>(FourLoopCount(t1, t2, t3, LoopLimit, 8), limit);
                if (from <= to)
                    std::fill(met.begin() + static_cast<std::ptrdiff_t>(from),
                        met.begin() + static_cast<std::ptrdiff_t>(to) + 1, true);
            }
    return met;
}

TEST(FourLoopReach, MatchesTheEnumerationUpToTheFirstCountNotMet)
{
    const ReachableCycles figures = WorkOutFourLoopReachable();
    EXPECT_EQ(FourLoopReachable(), figures);
    ASSERT_TRUE(figures.Gap);
    const TargetCount gap = *figures.Gap;
    const std::vector<bool> met = MetByFourLoopEnumeration(gap + 10000);
    const ReachableCycles counted = FiguresOf(met);
    EXPECT_EQ(counted.Min, figures.Min);
    EXPECT_EQ(counted.Gap, figures.Gap);
    EXPECT_EQ(figures.Max, 141302644U);
}

TEST(FourLoopReach, BoundsAsTheLiteralSearchMeetsThem)
{
    const ReachableCycles& figures = FourLoopReachable();
    const TargetCount gap = figures.Gap.value_or(0);
    for (TargetCount met : {figures.Min, gap - 1, figures.Max}) {
        EXPECT_TRUE(BoundedFourLoop(met).Found) << met;
        EXPECT_EQ(SearchFourLoop(met), BoundedFourLoop(met)) << met;
    }
    for (TargetCount notMet : {figures.Min - 1, gap}) {
        EXPECT_FALSE(BoundedFourLoop(notMet).Found) << notMet;
        EXPECT_FALSE(SearchFourLoop(notMet).Found) << notMet;
    }
    // Above the largest count met the coarse phase overflows.
    try {
        SearchFourLoop(figures.Max + 1);
        ADD_FAILURE() << "no failure above the largest count met";
    } catch (const CalcFailure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::IntegerOverflow);
    }
}

TEST(MHzText, WholeHzAsTheCrystalFieldTakesThem)
{
    EXPECT_EQ(MHzText(500000), "0.5");
    EXPECT_EQ(MHzText(20000000), "20");
    EXPECT_EQ(MHzText(7223750), "7.22375");
    EXPECT_EQ(MHzText(1), "0.000001");
    EXPECT_EQ(MHzText(15137020), "15.13702");
    EXPECT_EQ(MHzValue(7223750), 7.22375);
}

struct CrystalCase {
    const char* name;
    std::int32_t cyclesPerMHz;
    double ratio;
    TargetCount lowest;
    TargetCount highest;
    std::optional<CrystalRange> expected;
};

const CrystalCase kCrystalCases[] = {
    // 0.67738 MHz gives 16934.5 cycles, which rounds to the even 16934.
    {"row0", 25000, 1.0, 16935, 378425, CrystalRange{677381, 15137020}},
    // 7.22375 MHz still gives 1,805,937 cycles; the lowest crystal accepted already meets.
    {"row4_up_to_its_limit", 250000, 1.0, 80857, 1805937, CrystalRange{500000, 7223750}},
    {"ratio_moves_the_range", 25000, 1.0001, 16935, 378425, CrystalRange{677313, 15135506}},
    {"every_crystal", 1000, 1.0, 500, 20000, CrystalRange{500000, 20000000}},
    {"targets_below_every_crystal", 25000, 1.0, 31, 12000, std::nullopt},
    {"targets_above_every_crystal", 1, 1.0, 16935, 378425, std::nullopt},
    {"no_whole_hz_between", 2000000000, 1.0, 1000000001, 1000001000, std::nullopt},
    {"targets_too_large_to_form", 2147483647, 2.0, 31, 17716417, std::nullopt},
    {"predivider_0", 0, 1.0, 0, 100, std::nullopt},
    {"ratio_0", 25000, 0.0, 0, 100, std::nullopt},
};

class CrystalsWithTargetsTable : public ::testing::TestWithParam<CrystalCase> { };

TEST_P(CrystalsWithTargetsTable, InnermostWholeHz)
{
    const CrystalCase& c = GetParam();
    const std::optional<CrystalRange> range = CrystalsWithTargets(c.cyclesPerMHz, c.ratio, c.lowest, c.highest);
    EXPECT_EQ(range, c.expected);
    if (!range)
        return;
    // Each bound meets, and one Hz further out does not (or is not accepted).
    const auto target = [&c](std::int64_t hz) { return CycleTarget(c.cyclesPerMHz, MHzValue(hz), c.ratio); };
    EXPECT_GE(target(range->LowestHz), c.lowest);
    EXPECT_LE(target(range->HighestHz), c.highest);
    if (range->LowestHz > 500000) {
        EXPECT_LT(target(range->LowestHz - 1), c.lowest);
    }
    if (range->HighestHz < 20000000) {
        EXPECT_GT(target(range->HighestHz + 1), c.highest);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CrystalsWithTargetsTable, ::testing::ValuesIn(kCrystalCases),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace gatecalc
