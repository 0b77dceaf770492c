/*
 * Holds the search for freely given loop formulas against slower or older ways to the same answer:
 * a literal enumeration, and the project searches for the formulas those cover. A formula text
 * goes through Read, TargetsOf picks counts around its range, and OutcomeOf runs each search so
 * that a CalcFailure becomes a value. Describe then turns both outcomes into text, so a search
 * must agree on hits, misses and failures alike.
 */
#include "failure.h"
#include "formula_search.h"
#include "literal_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <stdexcept>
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

// Throwing the parser's problem text makes a mistyped formula fail its test with the reason.
LoopFormula Read(const char* text)
{
    auto parsed = ParseLoopFormula(text);
    if (const std::string* problem = std::get_if<std::string>(&parsed))
        throw std::invalid_argument(*problem);
    return std::get<LoopFormula>(parsed);
}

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
        const LoopFormula f = Read(text);
        for (const TargetCount target : TargetsOf(f)) {
            const Outcome fast = OutcomeOf([&] { return SearchOwnLoopFormula(target, f); });
            const Outcome literal = OutcomeOf([&] { return testing::LiteralLoopFormula(target, f); });
            ASSERT_EQ(Describe(fast), Describe(literal)) << text << " target " << target;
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
    const LoopFormula f = Read("lcd:4,4,5/9,10");
    // Pins the edge from both sides: one count less still yields a starting T1 of 251, while this
    // count itself ends the search with an overflow.
    const std::int64_t overflowing = LoopFormulaCount(f, 241, LoopLimit, LoopLimit, LoopLimit, 0);
    EXPECT_EQ(LoopFormulaT1Start(static_cast<TargetCount>(overflowing - 1), f), 251);
    EXPECT_EQ(Describe(OutcomeOf([&] { return SearchOwnLoopFormula(static_cast<TargetCount>(overflowing), f); })),
        "Integer overflow");
    EXPECT_EQ(Describe(OutcomeOf([&] { return SearchLoopFormula(141302645, LcdLoopFormula()); })), "Integer overflow");
}

TEST(OwnFormulaSearch, WorkedExamples)
{
    // One nop more in the T2 loop of row 0: 60*[7*(36 + 3*41) + 6 + 4*T2] + 12 + 3*T3 + Z.
    EXPECT_EQ(SearchLoopFormula(100000, Read("led:60,7,36,6,12/3,4,3")),
        testing::LiteralLoopFormula(100000, Read("led:60,7,36,6,12/3,4,3")));
    // T1 = 41 leaves 32848 for 240*T2 + 3*T3 + Z, which T2 = 136, T3 = 69, Z = 1 and T2 = 135, T3
    // = 149, Z = 1 both meet. The count alone therefore cannot tell which hit came first; the
    // comparison above does.
    const TimingResult r = SearchLoopFormula(100000, Read("led:60,7,36,6,12/3,4,3"));
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(LoopFormulaCount(Read("led:60,7,36,6,12/3,4,3"), r.T1, r.T2, r.T3, 0, r.Z), 100000);
    // A T4 loop of ten cycles a turn: 235*[4*(4 + 9*11) + 4] + 5 + 10*T4 + Z.
    const TimingResult lcd = SearchLoopFormula(100000, Read("lcd:4,4,5/9,10"));
    ASSERT_TRUE(lcd.Found);
    // The fixed part comes to 97765, leaving 2235 for 10*T4 + Z, as with T4 = 223 and Z = 5.
    EXPECT_EQ(LoopFormulaCount(Read("lcd:4,4,5/9,10"), lcd.T1, lcd.T2, lcd.T3, lcd.T4, lcd.Z), 100000);
}

} // namespace
} // namespace gatecalc
