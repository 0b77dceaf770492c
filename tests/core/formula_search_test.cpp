#include "failure.h"
#include "formula_reachable.h"
#include "formula_search.h"
#include "literal_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace gatecalc {

// A miss prints without its loop counts, so two misses compare equal in Describe whatever their
// other fields hold. The int conversions keep a byte-sized count from printing as a character.
std::ostream& operator<<(std::ostream& out, const TimingResult& r)
{
    if (!r.Found)
        return out << "not found";
    return out << int{r.T1} << "," << int{r.T2} << "," << int{r.T3} << "," << int{r.T4} << "," << int{r.Z};
}

namespace {

using testing::ReadFormula;

// A search's result, or the failure's text that ends it.
using Outcome = std::variant<TimingResult, std::string>;

template <typename Search> Outcome OutcomeOf(Search search)
{
    try {
        return search();
    } catch (const CalcFailure& failure) {
        return failure.text();
    }
}

std::string Describe(const Outcome& outcome)
{
    if (const std::string* failure = std::get_if<std::string>(&outcome))
        return *failure;
    std::ostringstream out;
    out << std::get<TimingResult>(outcome);
    return out.str();
}

// Targets across a formula's range: below its smallest count, at both ends,
// just past its largest, and spread between.
std::vector<TargetCount> TargetsOf(const LoopFormula& f)
{
    // Signed 64-bit arithmetic lets least - 1 go below zero and most + 1 pass 32 bits without
    // wrapping; the filter at the end drops such targets before the cast.
    const std::int64_t least = LoopFormulaCount(f, 1, 1, 1, 1, 0);
    const std::int64_t most = static_cast<std::int64_t>(*LargestLoopFormulaCount(f));
    std::vector<std::int64_t> targets{0, 1, least - 1, least, least + 1, least + 7, most - 1, most, most + 1};
    // The extra i shifts each target against the even spacing: with least 100 and most 4100 they
    // are 201, 302, 403 and so on. In a range narrower than 40 the division gives 0 and the
    // targets are simply least + 1 to least + 39.
    for (int i = 1; i < 40; ++i)
        targets.push_back(least + (most - least) / 40 * i + i);
    std::vector<TargetCount> kept;
    for (const std::int64_t target : targets)
        if (target >= 0 && target <= 4294967295)
            kept.push_back(static_cast<TargetCount>(target));
    return kept;
}

TEST(OwnFormulaSearch, FindsTheFirstHitOfTheLiteralEnumeration)
{
    const char* formulas[] = {
        "led:60,7,36,6,12/1,1,1",
        "led:60,7,36,6,12/3,4,3",
        "led:2,2,0,0,0/2,2,2",
        "led:1,1,0,0,0/4,5,9",
        "led:255,8,36,2,19/5,9,4",
        "led:3,200,9000,70000,123456/9,1,5",
        "led:40,3,5,1,2/2,9,10", // the T3 loop's counts leave gaps: T3 with ten cycles a turn
        "led:1,1,0,0,0/1,1,13",
        "lcd:4,4,5/9,10", // a nop in the T4 loop: its counts leave gaps
        "lcd:4,4,5/10,9",
        "lcd:0,0,0/1,1",
        "lcd:0,0,0/2,4",
        "lcd:4,4,5/5,2",
        "lcd:300,1000,50000/9,9",
        "lcd:10,20,30/4,12",
    };
    for (const char* text : formulas) {
        const LoopFormula f = ReadFormula(text);
        for (const TargetCount target : TargetsOf(f)) {
            const Outcome fast = OutcomeOf([&] { return SearchOwnLoopFormula(target, f); });
            const Outcome literal = OutcomeOf([&] { return testing::LiteralLoopFormula(target, f); });
            ASSERT_EQ(Describe(fast), Describe(literal)) << text << " target " << target;
        }
    }
}

// The largest target whose coarse phase does not fail: the LCD kind's fails
// once T1 = 241 does not reach the target.
std::int64_t LastTarget(const LoopFormula& f)
{
    const std::int64_t most = static_cast<std::int64_t>(*LargestLoopFormulaCount(f));
    if (f.Kind == FormulaKind::Led)
        return most + 3;
    return LoopFormulaCount(f, 241, LoopLimit, LoopLimit, LoopLimit, 0) - 1;
}

struct Window {
    TargetCount First;
    TargetCount Last;
};

// Every target of windows over a formula's counts: from below its least
// count on, up to its last target, around the reach's gap, and four spread
// between.
std::vector<Window> WindowsOf(const LoopFormula& f, const ReachableCycles& reach)
{
    constexpr std::int64_t kEnd = 600;
    constexpr std::int64_t kAround = 40;
    constexpr int kSpread = 4;
    const std::int64_t least = LoopFormulaCount(f, 1, 1, 1, 1, 0); // no count is less
    const std::int64_t last = LastTarget(f);
    std::vector<std::pair<std::int64_t, std::int64_t>> spans{{least - 3, least + kEnd}, {last - kEnd, last}};
    if (reach.Gap)
        spans.push_back({std::int64_t{*reach.Gap} - kAround, std::int64_t{*reach.Gap} + kAround});
    for (int i = 1; i <= kSpread; ++i) {
        const std::int64_t middle = least + (last - least) / (kSpread + 1) * i;
        spans.push_back({middle, middle + kAround});
    }
    std::vector<Window> windows;
    for (const auto& [first, lastInSpan] : spans)
        windows.push_back(
            {static_cast<TargetCount>(std::max<std::int64_t>(0, first)), static_cast<TargetCount>(lastInSpan)});
    return windows;
}

// Formulas --measure reads from firmware of unusual shapes: the search finds
// the literal enumeration's first hit at every target of the windows, and
// the reach's figures agree with what it finds.
struct ShapeCase {
    const char* name;
    const char* formula;
};

void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnusualShapes : public ::testing::TestWithParam<ShapeCase> { };

TEST_P(UnusualShapes, FindWhatTheLiteralEnumerationFinds)
{
    const LoopFormula f = ReadFormula(GetParam().formula);
    ASSERT_FALSE(TakesProjectSearch(f));
    const ReachableCycles reach = LoopFormulaReachable(f);
    for (const Window& window : WindowsOf(f, reach)) {
        const std::vector<TimingResult> literal = testing::LiteralLoopFormulaHits(window.First, window.Last, f);
        for (TargetCount target = window.First; target <= window.Last; ++target) {
            const TimingResult& expected = literal[target - window.First];
            ASSERT_EQ(SearchLoopFormula(target, f), expected) << GetParam().formula << " target " << target;
            // None below Min, above Max or at the gap; all from Min to before the gap.
            if (target < reach.Min || target > reach.Max || reach.Gap == target) {
                ASSERT_FALSE(expected.Found) << "met outside the reach: " << target;
            } else if (!reach.Gap || target < *reach.Gap) {
                ASSERT_TRUE(expected.Found) << "not met inside the reach: " << target;
            }
        }
    }
    EXPECT_TRUE(testing::LiteralLoopFormula(reach.Min, f).Found);
    EXPECT_TRUE(testing::LiteralLoopFormula(reach.Max, f).Found);
}

INSTANTIATE_TEST_SUITE_P(Measured, UnusualShapes,
    ::testing::Values(
        // The T1 and T3 loops nested the other way round: a turn of T1 adds 3
        // cycles, one of T3 1260; most targets need a T1 above T1start.
        ShapeCase{"NestedTheOtherWayRound", "led:3,1,5164,0,0/1,60,1260"},
        ShapeCase{"T1AddsOneCycle", "led:1,1,0,0,0/1,20,300"},
        // All LED's T1 loop a cycle slower, a cycle moved from the middle turn to after the loops.
        ShapeCase{"SlowerT1Loop", "led:60,7,35,6,13/4,3,3"}, ShapeCase{"SlowMiddleLoop", "led:60,7,36,6,12/3,97,3"},
        ShapeCase{"BOneNoOffsets", "led:5,1,0,0,0/2,7,3"}, ShapeCase{"LargeA", "led:20000,1,4,0,3/1,2,5"},
        ShapeCase{"LcdT1AddsLittle", "lcd:2000,0,0/1,9"}, ShapeCase{"LcdLargeMiddleOffset", "lcd:0,5000,0/1,9"},
        ShapeCase{"LcdFastLoops", "lcd:4,4,5/1,2"}),
    [](const ::testing::TestParamInfo<ShapeCase>& testCase) { return std::string(testCase.param.name); });

// The projects' LED shape keeps the firmware's order: a target that some T1
// above T1start hits is hit at or below it, whatever A, B, C, E and G are.
TEST(OwnFormulaSearch, TheLedProjectShapeNeedsNoT1AboveT1Start)
{
    for (const char* text : {"led:300,1,0,0,0", "led:3,1,5164,0,0", "led:1,600,0,0,0", "led:258,2,5,1,7",
             "led:1,1,0,0,0", "led:255,8,36,2,19"}) {
        const LoopFormula f = ReadFormula(text);
        ASSERT_TRUE(TakesProjectSearch(f));
        for (const Window& window : WindowsOf(f, LoopFormulaReachable(f))) {
            const std::vector<TimingResult> everyT1
                = testing::LiteralLoopFormulaHits(window.First, window.Last, f, true);
            for (TargetCount target = window.First; target <= window.Last; ++target)
                ASSERT_EQ(SearchLoopFormula(target, f).Found, everyT1[target - window.First].Found)
                    << text << " target " << target;
        }
    }
}

TEST(OwnFormulaSearch, AgreesWithTheProjectSearchesOnTheirFormulas)
{
    for (int row = 0; row < kRowCount; ++row) {
        for (const bool uhf : {false, true}) {
            if (uhf && !IsVhfUhfRow(row))
                continue;
            const LoopFormula f = ProjectLoopFormula(row, uhf);
            const std::int64_t most = static_cast<std::int64_t>(*LargestLoopFormulaCount(f));
            // Gives about 1500 targets a formula, with the row number varying the stride. The step
            // must be above zero for the loop to end, which on row 0 needs most to be at least
            // 1500. The loop runs up to three steps past most to cover misses.
            const std::int64_t step = most / 1500 + row;
            for (std::int64_t target = 0; target <= most + 3 * step; target += step) {
                const auto t = static_cast<TargetCount>(target);
                const Outcome own = OutcomeOf([&] { return SearchOwnLoopFormula(t, f); });
                const Outcome project = OutcomeOf(
                    [&] { return f.Kind == FormulaKind::Led ? SearchThreeLoop(t, f.Led) : SearchFourLoop(t); });
                ASSERT_EQ(Describe(own), Describe(project)) << row << " target " << target;
                ASSERT_EQ(Describe(OutcomeOf([&] { return SearchLoopFormula(t, f); })), Describe(project));
            }
        }
    }
}

TEST(OwnFormulaSearch, TheLcdCoarsePhaseOverflowsAsTheProjectsDoes)
{
    const LoopFormula f = ReadFormula("lcd:4,4,5/9,10");
    const std::int64_t overflowing = LoopFormulaCount(f, 241, LoopLimit, LoopLimit, LoopLimit, 0);
    EXPECT_EQ(LoopFormulaT1Start(static_cast<TargetCount>(overflowing - 1), f), 251);
    EXPECT_EQ(Describe(OutcomeOf([&] { return SearchOwnLoopFormula(static_cast<TargetCount>(overflowing), f); })),
        "Integer overflow");
    EXPECT_EQ(Describe(OutcomeOf([&] { return SearchLoopFormula(141302645, LcdLoopFormula()); })), "Integer overflow");
}

TEST(OwnFormulaSearch, WorkedExamples)
{
    // One nop more in the T2 loop of row 0: 60*[7*(36 + 3*41) + 6 + 4*T2] + 12 + 3*T3 + Z.
    EXPECT_EQ(SearchLoopFormula(100000, ReadFormula("led:60,7,36,6,12/3,4,3")),
        testing::LiteralLoopFormula(100000, ReadFormula("led:60,7,36,6,12/3,4,3")));
    const TimingResult r = SearchLoopFormula(100000, ReadFormula("led:60,7,36,6,12/3,4,3"));
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(LoopFormulaCount(ReadFormula("led:60,7,36,6,12/3,4,3"), r.T1, r.T2, r.T3, 0, r.Z), 100000);
    // T1 and T3 nested the other way round: 3*[1*(5164 + 1*209) + 0 + 60*249] + 0 + 1260*31 + 1.
    // T1start is 11, and every count of a T1 up to 11 is 15492 + 3*T1 + Z plus
    // a multiple of 180, which 100000 (15492 + 88 + 180*469) is not.
    const LoopFormula nested = ReadFormula("led:3,1,5164,0,0/1,60,1260");
    EXPECT_EQ(LoopFormulaT1Start(100000, nested), 11);
    EXPECT_EQ(SearchLoopFormula(100000, nested), (TimingResult{true, 209, 249, 31, 0, 1}));
    // A T4 loop of ten cycles a turn: 235*[4*(4 + 9*11) + 4] + 5 + 10*T4 + Z.
    const TimingResult lcd = SearchLoopFormula(100000, ReadFormula("lcd:4,4,5/9,10"));
    ASSERT_TRUE(lcd.Found);
    EXPECT_EQ(LoopFormulaCount(ReadFormula("lcd:4,4,5/9,10"), lcd.T1, lcd.T2, lcd.T3, lcd.T4, lcd.Z), 100000);
}

} // namespace
} // namespace gatecalc
