#include "literal_search.h"
#include "open_counts.h"
#include "project.h"
#include "search.h"

#include "failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace gatecalc {
namespace {

using testing::BoundedFourLoop;
using testing::LiteralFourLoop;
using testing::LiteralThreeLoop;

TimingResult Led(int t1, int t2, int t3, int z)
{
    return {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2), static_cast<std::uint8_t>(t3), 0,
        static_cast<std::uint8_t>(z)};
}

TimingResult Lcd(int t1, int t2, int t3, int t4, int z)
{
    return {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2), static_cast<std::uint8_t>(t3),
        static_cast<std::uint8_t>(t4), static_cast<std::uint8_t>(z)};
}

const TimingResult kNotFound{};

const LedCoefficients kStandard = Row(0).Led;
const LedCoefficients kEightDigit = Row(4).Led;
const LedCoefficients kTwoDot = Row(6).Led;
const LedCoefficients kUhf = UhfPassCoefficients(*Row(1).Uhf);

struct ThreeLoopCase {
    const char* name;
    LedCoefficients coefficients;
    TargetCount target;
    int t1Start;
    TimingResult expected;
};

// Worked results of the firmware's own enumeration, checked against both searches.
const ThreeLoopCase kThreeLoopCases[] = {
    {"row0_crystal4", kStandard, 100000, 41, Led(41, 182, 29, 1)},
    {"row0_ratio_1_0001", kStandard, 100010, 41, Led(41, 182, 32, 2)},
    {"row0_crystal10", kStandard, 250000, 161, Led(161, 175, 49, 1)},
    {"row0_ratio_half", kStandard, 50000, 11, Led(11, 114, 42, 2)},
    {"row4_crystal4", kEightDigit, 1000000, 131, Led(131, 162, 127, 0)},
    {"row5_crystal4", kEightDigit, 256000, 11, Led(11, 149, 242, 0)},
    {"row6_crystal4", kTwoDot, 100000, 41, Led(41, 168, 29, 1)},
    {"row7_crystal4", kStandard, 128000, 71, Led(71, 128, 2, 2)},
    {"row8_crystal4", kStandard, 256000, 171, Led(171, 139, 9, 1)},
    {"row9_predivider2", kStandard, 200000, 121, Led(121, 178, 2, 2)},
    {"row1_uhf", kUhf, 256000, 71, Led(71, 128, 9, 1)},
    {"row2_uhf", UhfPassCoefficients(*Row(2).Uhf), 64000, 11, Led(11, 14, 89, 1)},
    {"row3_uhf", UhfPassCoefficients(*Row(3).Uhf), 128000, 21, Led(21, 122, 62, 2)},
    {"row0_crystal20_above_largest", kStandard, 500000, 251, kNotFound},
    {"row0_crystal_half_below_smallest", kStandard, 12500, 11, kNotFound},
    {"row4_largest_count", kEightDigit, 1805937, 251, Led(251, 255, 255, 8)},
    {"row4_above_largest", kEightDigit, 1805938, 251, kNotFound},
    {"target_zero", kStandard, 0, 11, kNotFound},
};

class ThreeLoopWorked : public ::testing::TestWithParam<ThreeLoopCase> { };

TEST_P(ThreeLoopWorked, MatchesTheFirmwareEnumeration)
{
    const ThreeLoopCase& c = GetParam();
    EXPECT_EQ(ThreeLoopT1Start(c.target, c.coefficients), c.t1Start);
    EXPECT_EQ(SearchThreeLoop(c.target, c.coefficients), c.expected);
    EXPECT_EQ(LiteralThreeLoop(c.target, c.coefficients), c.expected);
    if (c.expected.Found) {
        const TimingResult& r = c.expected;
        EXPECT_EQ(ThreeLoopCount(c.coefficients, r.T1, r.T2, r.T3, r.Z), c.target);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ThreeLoopWorked, ::testing::ValuesIn(kThreeLoopCases),
    [](const auto& param) { return std::string(param.param.name); });

// The first hit of every count from 0 to just above the largest, recorded in
// one pass over the literal enumeration: T1 from 251 down, each count taking
// only hits at or below its own T1start. The Z loop adds 0 to 8 to the count
// of T1, T2 and T3: each of the nine counts from there on once, so a T1, T2
// and T3 take every count of those nine that is not taken yet and whose
// T1start reaches T1, and only those. A T1 and T2 whose counts (T3 and Z
// add 3 to 773) are all taken already take none.
std::vector<TimingResult> FirstThreeLoopHits(const LedCoefficients& c, TargetCount limit)
{
    std::vector<int> t1Start(limit + 1);
    for (TargetCount target = 0; target <= limit; ++target)
        t1Start[target] = ThreeLoopT1Start(target, c);
    const std::vector<std::size_t> least = testing::LeastCountsOfT1(t1Start);
    std::vector<TimingResult> first(limit + 1);
    testing::OpenCounts open(limit);
    for (int t1 = 251; t1 >= 1; --t1) {
        if (static_cast<std::size_t>(t1) >= least.size())
            continue; // no count's T1start reaches this T1
        for (int t2 = LoopLimit; t2 >= 1; --t2) {
            const auto lowest = static_cast<std::size_t>(ThreeLoopCount(c, t1, t2, 1, 0));
            const auto highest = static_cast<std::size_t>(ThreeLoopCount(c, t1, t2, LoopLimit, 8));
            if (open.From(std::max(lowest, least[static_cast<std::size_t>(t1)]))
                > std::min<std::size_t>(highest, limit))
                continue;
            for (int t3 = LoopLimit; t3 >= 1; --t3) {
                const std::int64_t base = ThreeLoopCount(c, t1, t2, t3, 0);
                if (base > std::int64_t{limit})
                    continue;
                const auto from = std::max(static_cast<std::size_t>(base), least[static_cast<std::size_t>(t1)]);
                const std::size_t last = std::min<std::size_t>(static_cast<std::size_t>(base) + 8, limit);
                for (std::size_t count = open.From(from); count <= last; count = open.From(count + 1)) {
                    first[count] = Led(t1, t2, t3, static_cast<int>(count - static_cast<std::size_t>(base)));
                    open.Take(count);
                }
            }
        }
    }
    return first;
}

class ThreeLoopEveryTarget : public ::testing::TestWithParam<int> { };

TEST_P(ThreeLoopEveryTarget, AgreesWithTheEnumerationOnEveryTarget)
{
    const LedCoefficients c = GetParam() < 0 ? kUhf : Row(GetParam()).Led;
    const auto limit = static_cast<TargetCount>(ThreeLoopCount(c, 251, LoopLimit, LoopLimit, 8) + 20);
    const std::vector<TimingResult> first = FirstThreeLoopHits(c, limit);
    int mismatches = 0;
    for (TargetCount target = 0; target <= limit && mismatches < 5; ++target) {
        const TimingResult& hit = first[target];
        if (hit.Found) {
            ASSERT_EQ(ThreeLoopCount(c, hit.T1, hit.T2, hit.T3, hit.Z), target);
        }
        if (SearchThreeLoop(target, c) != hit) {
            ADD_FAILURE() << "target " << target;
            ++mismatches;
        }
    }
}

// Each distinct coefficient set: rows 0 (also 1-3, 7-9), 4 (also 5), 6, and the UHF pass.
INSTANTIATE_TEST_SUITE_P(CoefficientSets, ThreeLoopEveryTarget, ::testing::Values(0, 4, 6, -1),
    [](const auto& param) { return param.param < 0 ? std::string("uhf") : "row" + std::to_string(param.param); });

TEST(ThreeLoopCoarsePhase, StartsTenAboveTheLastT1ThatFellShort)
{
    for (int t1 = 1; t1 <= 241; t1 += 10) {
        const auto largest = static_cast<TargetCount>(ThreeLoopCount(kStandard, t1, LoopLimit, LoopLimit, 0));
        EXPECT_EQ(ThreeLoopT1Start(largest, kStandard), t1 == 241 ? 251 : t1 + 20) << t1;
        EXPECT_EQ(ThreeLoopT1Start(largest + 1, kStandard), t1 == 241 ? 251 : t1 + 20) << t1;
        EXPECT_EQ(ThreeLoopT1Start(largest - 1, kStandard), t1 + 10) << t1;
    }
    EXPECT_EQ(ThreeLoopT1Start(4294967295U, kStandard), 251);
}

TEST(FourLoopWorked, MatchesTheFirmwareEnumeration)
{
    struct Case {
        TargetCount target;
        int t1Start;
        TimingResult expected;
    };
    for (const Case& c : {Case{100000, 11, Lcd(11, 4, 235, 248, 3)}, Case{200000, 11, Lcd(11, 8, 239, 233, 6)},
             Case{848644, 11, LiteralFourLoop(848644)}}) {
        EXPECT_EQ(FourLoopT1Start(c.target), c.t1Start) << c.target;
        EXPECT_EQ(SearchFourLoop(c.target), c.expected) << c.target;
        EXPECT_EQ(LiteralFourLoop(c.target), c.expected) << c.target;
    }
    const TimingResult r = SearchFourLoop(100000);
    EXPECT_EQ(FourLoopCount(r.T1, r.T2, r.T3, r.T4, r.Z), 100000);
}

TEST(FourLoopCoarsePhase, OverflowsItsEightBitCounterAboveT1Of241)
{
    EXPECT_EQ(FourLoopT1Start(0), 11);
    EXPECT_EQ(FourLoopT1Start(848644), 11);
    EXPECT_EQ(FourLoopT1Start(848645), 21);
    EXPECT_EQ(FourLoopT1Start(135450394), 241);
    EXPECT_EQ(FourLoopT1Start(135450395), 251);
    EXPECT_EQ(FourLoopT1Start(141302644), 251);
    for (TargetCount target : {141302645U, 4294967295U}) {
        try {
            SearchFourLoop(target);
            ADD_FAILURE() << "no failure for " << target;
        } catch (const CalcFailure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::IntegerOverflow);
            EXPECT_EQ(failure.text(), "Integer overflow");
        }
    }
}

TEST(FourLoopBoundaries, AgreeWithTheEnumerationWhereT1StartChanges)
{
    std::vector<TargetCount> targets{0, 1, 2308, 141302644, 136000000, 135450395};
    for (int t1 = 1; t1 <= 241; t1 += 10) {
        const auto largest = static_cast<TargetCount>(FourLoopCount(t1, LoopLimit, LoopLimit, LoopLimit, 0));
        targets.push_back(largest - 1);
        if (t1 < 241) // 141,302,645 overflows the coarse phase
            targets.push_back(largest);
    }
    for (TargetCount target : targets)
        EXPECT_EQ(SearchFourLoop(target), BoundedFourLoop(target)) << target;
    EXPECT_EQ(SearchFourLoop(136000000), kNotFound);
    EXPECT_EQ(SearchFourLoop(0), kNotFound);
}

TEST(FourLoopEveryTarget, AgreesWithTheEnumerationUpToTwoMillion)
{
    constexpr TargetCount kLimit = 2000000;
    std::vector<int> t1Start(kLimit + 1);
    for (TargetCount target = 0; target <= kLimit; ++target)
        t1Start[target] = FourLoopT1Start(target);
    const std::vector<std::size_t> least = testing::LeastCountsOfT1(t1Start);

    // One pass over the literal enumeration records the first hit of every
    // count; a loop stops where every later count of it exceeds the limit.
    // The two inner loops (T4 from 1 to 255, Z from 0 to 8) add 9*T4 + Z to
    // the count of T1, T2 and T3: each count from 9 to 2303 above it once, so
    // a T1, T2 and T3 take every count of that run that is not taken yet and
    // whose T1start reaches T1, and only those.
    std::vector<TimingResult> first(kLimit + 1);
    testing::OpenCounts open(kLimit);
    for (int t1 = t1Start[kLimit]; t1 >= 1; --t1)
        for (int t2 = 1; t2 <= LoopLimit && FourLoopCount(t1, t2, 1, 1, 0) <= kLimit; ++t2)
            for (int t3 = 1; t3 <= LoopLimit && FourLoopCount(t1, t2, t3, 1, 0) <= kLimit; ++t3) {
                const auto base = static_cast<std::size_t>(FourLoopCount(t1, t2, t3, 0, 0));
                const std::size_t last = std::min<std::size_t>(base + 9 * LoopLimit + 8, kLimit);
                for (std::size_t count = open.From(std::max(base + 9, least[static_cast<std::size_t>(t1)]));
                     count <= last; count = open.From(count + 1)) {
                    const auto tail = static_cast<int>(count - base);
                    first[count] = Lcd(t1, t2, t3, tail / 9, tail % 9);
                    open.Take(count);
                }
            }

    int mismatches = 0;
    for (TargetCount target = 0; target <= kLimit && mismatches < 5; ++target) {
        const TimingResult& hit = first[target];
        if (hit.Found) {
            ASSERT_EQ(FourLoopCount(hit.T1, hit.T2, hit.T3, hit.T4, hit.Z), target);
        }
        if (SearchFourLoop(target) != hit) {
            ADD_FAILURE() << "target " << target;
            ++mismatches;
        }
    }
}

} // namespace
} // namespace gatecalc
