#include "failure.h"
#include "formula_reachable.h"
#include "formula_search.h"
#include "literal_search.h"
#include "met_figures.h"
#include "project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <variant>
#include <vector>

namespace gatecalc {

std::ostream& operator<<(std::ostream& out, const ReachableCycles& figures)
{
    out << figures.Min << " to " << figures.Max << ", gap ";
    return figures.Gap ? out << *figures.Gap : out << "none";
}

namespace {

using testing::ReadFormula;

// Whether the search the calculation runs meets the target; a coarse phase
// that overflows meets nothing.
bool Met(TargetCount target, const LoopFormula& f)
{
    try {
        return SearchLoopFormula(target, f).Found;
    } catch (const CalcFailure&) {
        return false;
    }
}

// The sweep against the figures worked out for the projects' shapes, which
// their own tests hold against the enumeration count by count.
TEST(SweepReachable, AgreesWithTheProjectsFigures)
{
    const LedCoefficients sets[] = {Row(0).Led, Row(4).Led, Row(6).Led, UhfPassCoefficients(*Row(1).Uhf),
        {1, 600, 0, 0, 0}, {257, 3, 0, 0, 0}, {258, 2, 5, 1, 7}};
    for (const LedCoefficients& c : sets)
        EXPECT_EQ(SweepReachable(LedLoopFormula(c)), ThreeLoopReachable(c)) << LoopFormulaArgument(LedLoopFormula(c));
    EXPECT_EQ(SweepReachable(LcdLoopFormula()), FourLoopReachable());
    EXPECT_EQ(LoopFormulaReachable(LcdLoopFormula()), FourLoopReachable());
    EXPECT_EQ(LoopFormulaReachable(LedLoopFormula(Row(0).Led)), ThreeLoopReachable(Row(0).Led));
}

// Small LED formulas: every count up to past the largest, one by one.
TEST(SweepReachable, LedFormulasMatchTheSearchCountByCount)
{
    for (const char* text : {"led:1,1,0,0,0/1,1,1", "led:2,3,1,0,5/2,2,10", "led:1,2,0,0,0/1,300,1",
             "led:3,1,4,1,5/9,2,6", "led:5,4,0,0,0/1,1,13", "led:1,1,0,0,0/4,5,9",
             // T1 + 20*T2 + 40*T3 + Z: a multiple of 20 needs T1 + Z of 20,
             // a T1 above T1start (11).
             "led:1,1,0,0,0/1,20,40"}) {
        const LoopFormula f = ReadFormula(text);
        const auto limit = static_cast<TargetCount>(*LargestLoopFormulaCount(f) + 20);
        std::vector<bool> met(limit + 1);
        for (TargetCount target = 0; target <= limit; ++target)
            met[target] = Met(target, f);
        EXPECT_EQ(LoopFormulaReachable(f), testing::FiguresOf(met)) << text;
    }
}

// Every count from first to last is met or not, as expected.
void ExpectMet(const LoopFormula& f, std::int64_t first, std::int64_t last, bool expected)
{
    for (std::int64_t target = std::max<std::int64_t>(0, first); target <= last; ++target)
        ASSERT_EQ(Met(static_cast<TargetCount>(target), f), expected) << LoopFormulaArgument(f) << " " << target;
}

// The counts within `around` of the least, the gap and the largest are met
// or not as the figures say, and every count between where there are few
// enough.
void ExpectEdges(const char* text, std::int64_t around)
{
    const LoopFormula f = ReadFormula(text);
    const ReachableCycles figures = LoopFormulaReachable(f);
    const std::int64_t min = figures.Min;
    const std::int64_t metUpTo = figures.Gap ? *figures.Gap - 1 : figures.Max;
    ExpectMet(f, min - around, min - 1, false);
    if (metUpTo - min <= 3 * around) {
        ExpectMet(f, min, metUpTo, true);
    } else {
        ExpectMet(f, min, min + around, true);
        ExpectMet(f, metUpTo - around, metUpTo, true);
    }
    if (figures.Gap) {
        EXPECT_FALSE(Met(*figures.Gap, f)) << text;
    }
    EXPECT_TRUE(Met(figures.Max, f)) << text;
    ExpectMet(f, std::int64_t{figures.Max} + 1, std::int64_t{figures.Max} + around, false);
}

// LCD formulas: the counts around the least, the gap and the largest.
TEST(SweepReachable, LcdFormulasMatchTheSearchAtTheirEdges)
{
    for (const char* text : {"lcd:4,4,5/9,10", "lcd:4,4,5/10,9", "lcd:0,0,0/1,1", "lcd:6,3,11/2,4",
             "lcd:300,1000,50000/9,9", "lcd:10,20,30/4,12"})
        ExpectEdges(text, 20000);
}

// An innermost loop of millions of cycles a turn: windows narrower than its
// turn, each count a column of its own.
TEST(SweepReachable, InnermostLoopsOfMillionsOfCyclesATurn)
{
    for (const char* text : {"led:1,1,0,0,0/1,1,16000000", "led:60,7,36,6,12/3,3,600000", "lcd:4,4,5/9,16000000"})
        ExpectEdges(text, 300);
}

} // namespace
} // namespace gatecalc
