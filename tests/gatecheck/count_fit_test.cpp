// The gate's count worked out from the corners of a box of counters, and
// read as a delay-loop formula of its kind: counts made from known formulas
// must come back as those formulas, and counts of no formula of the kind
// must be named.

#include "count_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gatecalc::cli {
namespace {

LoopFormula Led(int a, int b, int c, int e, int g, int p1 = 3, int p2 = 3, int p3 = 3)
{
    LoopFormula f;
    f.Kind = FormulaKind::Led;
    f.Led = {a, b, c, e, g};
    f.Turns = {p1, p2, p3, 0};
    return f;
}

LoopFormula Lcd(int c, int e, int g, int p1 = 9, int p4 = 9)
{
    LoopFormula f;
    f.Kind = FormulaKind::Lcd;
    f.Led = {0, 0, 0, 0, 0};
    f.Lcd = {c, e, g};
    f.Turns = {p1, 0, 0, p4};
    return f;
}

// Cases show as their names in test names and failure reports.
template <typename Case> void PrintCase(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Names an instantiated case after the name member of its parameter.
struct ByName {
    template <typename Param> std::string operator()(const ::testing::TestParamInfo<Param>& testCase) const
    {
        return testCase.param.name;
    }
};

const LoopFormula kAllLed = Led(60, 7, 36, 6, 12);
const LoopFormula kAllLcd = Lcd(4, 4, 5);

// The fit trials' counts of a gate whose count is count(trial).
template <typename Count> std::vector<std::uint64_t> FitCounts(FormulaKind kind, bool zFromFile, Count count)
{
    std::vector<std::uint64_t> counts;
    for (const TrialCounters& trial : FitTrials(kind, zFromFile))
        counts.push_back(static_cast<std::uint64_t>(count(trial)));
    return counts;
}

CountPolynomial Fit(const LoopFormula& f, bool zFromFile = true)
{
    const CountPolynomial terms = TermsOf(f);
    auto fit = FitPolynomial(
        f.Kind, zFromFile, FitCounts(f.Kind, zFromFile, [&](const TrialCounters& t) { return terms.Count(t); }));
    EXPECT_TRUE(fit.has_value());
    return fit.value_or(CountPolynomial{});
}

struct ReadCase {
    const char* name;
    LoopFormula gate; // what the firmware's loops add up to
    LoopFormula reference; // what it is read against
    LoopFormula expected; // how it is written
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    PrintCase(c, out);
}

class ReadFormulaCase : public ::testing::TestWithParam<ReadCase> { };

TEST_P(ReadFormulaCase, GivesTheFormulaThatMadeTheCount)
{
    const ReadCase& c = GetParam();
    const CountPolynomial fit = Fit(c.gate);
    EXPECT_EQ(fit, TermsOf(c.gate));
    const FormulaReading reading = ReadFormula(fit, c.reference);
    ASSERT_TRUE(reading.Formula.has_value()) << reading.Problem;
    EXPECT_EQ(*reading.Formula, c.expected);
    EXPECT_EQ(TermsOf(*reading.Formula), fit);
    // --measure prints it as a --formula, which reads back as it and which the search takes.
    EXPECT_EQ(SearchRefusal(*reading.Formula), "");
    // A random trial far from the box's corners has the same count.
    const TrialCounters far{251, 7, 199, 255, 8};
    EXPECT_EQ(fit.Count(far), TermsOf(c.gate).Count(far));
}

INSTANTIATE_TEST_SUITE_P(Counts, ReadFormulaCase,
    ::testing::Values(ReadCase{"AllLed", kAllLed, kAllLed, kAllLed},
        ReadCase{"EightDigit", Led(255, 8, 36, 2, 19), Led(255, 8, 36, 2, 19), Led(255, 8, 36, 2, 19)},
        ReadCase{
            "NopInTheT2LoopKeepsTheProjectsA", Led(60, 7, 36, 6, 12, 3, 4, 3), kAllLed, Led(60, 7, 36, 6, 12, 3, 4, 3)},
        ReadCase{"NopInTheT1Loop", Led(60, 7, 36, 6, 12, 4, 3, 3), kAllLed, Led(60, 7, 36, 6, 12, 4, 3, 3)},
        ReadCase{"SevenCyclesBeforeTheLoopsGoIntoG", Led(60, 7, 36, 6, 19), kAllLed, Led(60, 7, 36, 6, 19)},
        // A middle turn longer by one cycle, an outer turn by two and three
        // cycles more outside: whole middle turns into C, then outer turns into E.
        ReadCase{"MiddleAndOuterTurnsLonger", Led(60, 7, 37, 8, 15), kAllLed, Led(60, 7, 37, 8, 15)},
        // The eight-digit loops read against All LED: its A of 60 does not
        // divide the T2 term, so the loops' 3 cycles a turn decide.
        ReadCase{"AnotherProjectsLoops", Led(255, 8, 36, 2, 19), kAllLed, Led(255, 8, 36, 2, 19)},
        // No 3 cycles a turn fits: A is the factor the T1 and T2 terms share.
        ReadCase{"NoThreeCycleLoop", Led(5, 1, 0, 0, 4, 2, 7, 1), kAllLed, Led(5, 1, 0, 0, 4, 2, 7, 1)},
        // A T1 loop one cycle slower, a cycle moved from the middle turn to
        // after the loops: C one fewer, G one more, A and B the project's.
        ReadCase{"CycleMovedAfterTheLoops", Led(60, 7, 35, 6, 13, 4, 3, 3), kAllLed, Led(60, 7, 35, 6, 13, 4, 3, 3)},
        ReadCase{"CycleFewerBeforeTheLoops", Led(60, 7, 36, 6, 11), kAllLed, Led(60, 7, 36, 6, 11)},
        ReadCase{"CycleMovedIntoTheOuterTurn", Led(60, 7, 35, 7, 12), kAllLed, Led(60, 7, 35, 7, 12)},
        // 30 cycles more than G = 40 or 30 fewer than one more outer turn: the larger G.
        ReadCase{"HalfAnOuterTurnGoesToG", Led(60, 7, 36, 6, 70), Led(60, 7, 36, 6, 40), Led(60, 7, 36, 6, 70)},
        // A constant part below the project's: A and B kept, C and E down to 0.
        ReadCase{"ConstantBelowTheProjects", Led(60, 7, 0, 0, 5, 3, 4, 3), kAllLed, Led(60, 7, 0, 0, 5, 3, 4, 3)},
        // The T1 and T3 loops nested the other way round: 3 divides neither way,
        // so A is the factor 3 the T1 and T2 terms share.
        ReadCase{
            "NestedTheOtherWayRound", Led(3, 1, 5164, 0, 0, 1, 60, 1260), kAllLed, Led(3, 1, 5164, 0, 0, 1, 60, 1260)},
        ReadCase{"AllLcd", kAllLcd, kAllLcd, kAllLcd},
        ReadCase{"LcdOverheadsAndTurns", Lcd(6, 11, 0, 10, 12), kAllLcd, Lcd(6, 11, 0, 10, 12)}),
    ByName());

TEST(FitPolynomial, TheUhfGatesNopsAreOneCycleEach)
{
    const CountPolynomial fit = Fit(Led(120, 7, 36, 6, 12), false);
    EXPECT_EQ(fit.PerZ, 1);
    EXPECT_EQ(FitTrials(FormulaKind::Led, false).size(), 8U);
    EXPECT_EQ(FitTrials(FormulaKind::Lcd, true).size(), 17U);
}

TEST(FitPolynomial, NopsOfNoWholeCyclesAreNoFit)
{
    auto counts = FitCounts(FormulaKind::Led, true, [](const TrialCounters& t) { return TermsOf(kAllLed).Count(t); });
    counts.back() += 3; // eight nops taking 11 cycles
    EXPECT_FALSE(FitPolynomial(FormulaKind::Led, true, counts).has_value());
}

struct FormCase {
    const char* name;
    FormulaKind kind;
    std::int64_t (*count)(const TrialCounters&);
    std::string problem;
    TrialCounters shownBy;
};

void PrintTo(const FormCase& c, std::ostream* out)
{
    PrintCase(c, out);
}

class OutsideTheForm : public ::testing::TestWithParam<FormCase> { };

TEST_P(OutsideTheForm, NamesTheCounterAndTheTrial)
{
    const FormCase& c = GetParam();
    const auto fit = FitPolynomial(c.kind, true, FitCounts(c.kind, true, c.count));
    ASSERT_TRUE(fit.has_value());
    const FormulaReading reading = ReadFormula(*fit, c.kind == FormulaKind::Led ? kAllLed : kAllLcd);
    EXPECT_FALSE(reading.Formula.has_value());
    EXPECT_EQ(reading.Problem, c.problem);
    ASSERT_TRUE(reading.ShownBy.has_value());
    EXPECT_EQ(*reading.ShownBy, c.shownBy);
}

INSTANTIATE_TEST_SUITE_P(Counts, OutsideTheForm,
    ::testing::Values(
        FormCase{"T3LoopInsideTheT1Loop", FormulaKind::Led,
            [](const TrialCounters& n) { return TermsOf(kAllLed).Count(n) + 5 * n.T1 * n.T3; },
            "T1: the count has its term in T1*T3 of 5 cycles, which the LED kind's formula has not", {2, 1, 2, 1, 0}},
        FormCase{"TwoCycleNops", FormulaKind::Led,
            [](const TrialCounters& n) { return TermsOf(kAllLed).Count(n) + n.Z; },
            "Z: each nop of the Z file adds 2 cycles to the gate, not 1", {1, 1, 1, 1, 8}},
        FormCase{"T1OutsideTheT2Loop", FormulaKind::Lcd,
            [](const TrialCounters& n) { return TermsOf(kAllLcd).Count(n) + 3 * n.T1; },
            "T1: the count has its term in T1 of 3 cycles, which the LCD kind's formula has not", {2, 1, 1, 1, 0}},
        FormCase{"CountFallingWithT3", FormulaKind::Led,
            [](const TrialCounters& n) { return TermsOf(kAllLed).Count(n) - 4 * n.T3; },
            "T3: its term in T3 is -1 cycle, which no LED kind's formula of whole loops has", {1, 1, 2, 1, 0}}),
    ByName());

// What --measure says in place of a formula that it measured and the search
// cannot take: --formula's own words; nothing for one it takes.
TEST(SearchRefusal, SaysWhyInOneClause)
{
    EXPECT_EQ(SearchRefusal(kAllLed), "");
    EXPECT_EQ(SearchRefusal(Led(3, 1, 5164, 0, 0, 1, 60, 1260)), "");
    EXPECT_EQ(SearchRefusal(Lcd(6, 11, 0, 10, 12)), "");
    // The T3 loop of 20000000 cycles a turn: 255 turns pass 32 bits.
    EXPECT_EQ(SearchRefusal(Led(60, 7, 36, 6, 12, 3, 3, 20000000)),
        "the largest count the search can meet (T1 = 251, T2 = T3 = 255, Z = 8) is 5100377660, more than 4294967295");
    EXPECT_EQ(SearchRefusal(Led(2147483647, 2147483647, 0, 0, 0, 1, 1, 1)),
        "the largest count the search can meet (T1 = 251, T2 = T3 = 255, Z = 8) is beyond 64 bits, more than "
        "4294967295");
    EXPECT_EQ(SearchRefusal(Lcd(4, 4, 5, 9, 20000000)),
        "the largest count the search can meet (T1 = 251, T2 = T3 = T4 = 255, Z = 8) is 5247152608, more than "
        "4294967295");
}

struct DifferenceCase {
    const char* name;
    LoopFormula measured;
    LoopFormula reference;
    std::vector<std::string> sentences;
};

void PrintTo(const DifferenceCase& c, std::ostream* out)
{
    PrintCase(c, out);
}

class Differences : public ::testing::TestWithParam<DifferenceCase> { };

TEST_P(Differences, SayWhatDiffersInTheFirmwaresTerms)
{
    const DifferenceCase& c = GetParam();
    EXPECT_EQ(FormulaDifferences(c.measured, c.reference, "the project's formula"), c.sentences);
}

INSTANTIATE_TEST_SUITE_P(Formulas, Differences,
    ::testing::Values(DifferenceCase{"Same", kAllLed, kAllLed, {}},
        // Written otherwise, the same count: nothing differs.
        DifferenceCase{"SameCountOtherSplit", Led(60, 7, 35, 13, 12), kAllLed, {}},
        DifferenceCase{"LoopTurns", Led(60, 7, 36, 6, 12, 4, 3, 5), kAllLed,
            {"the T1 loop takes 4 cycles a turn, the project's formula 3",
                "the T3 loop takes 5 cycles a turn, the project's formula 3"}},
        DifferenceCase{"Overheads", Led(60, 7, 37, 4, 19), kAllLed,
            {"1 cycle more in each middle turn besides the T1 loop",
                "2 cycles fewer in each outer turn besides the middle loop and the T2 loop",
                "7 cycles more before or after the loops"}},
        DifferenceCase{"LoopRuns", Led(120, 8, 36, 6, 12), kAllLed,
            {"the outer loop runs 120 times, the project's formula 60",
                "the middle loop runs 8 times in each outer turn, the project's formula 7"}},
        DifferenceCase{"OnceAndOneCycle", Led(1, 1, 36, 6, 11, 1, 1, 3), kAllLed,
            {"the outer loop runs 1 time, the project's formula 60",
                "the middle loop runs 1 time in each outer turn, the project's formula 7",
                "the T1 loop takes 1 cycle a turn, the project's formula 3",
                "the T2 loop takes 1 cycle a turn, the project's formula 3",
                "1 cycle fewer before or after the loops"}},
        DifferenceCase{"OneCycleEach", Led(60, 7, 35, 7, 13), Led(60, 7, 36, 6, 12, 3, 3, 1),
            {"the T3 loop takes 3 cycles a turn, the project's formula 1",
                "1 cycle fewer in each middle turn besides the T1 loop",
                "1 cycle more in each outer turn besides the middle loop and the T2 loop",
                "1 cycle more before or after the loops"}},
        DifferenceCase{"LcdOneCycle", Lcd(4, 3, 5, 1, 9), kAllLcd,
            {"the T1 loop takes 1 cycle a turn, the project's formula 9",
                "1 cycle fewer in each turn of the T3 loop besides the T2 loop"}},
        DifferenceCase{"Lcd", Lcd(5, 4, 3, 9, 10), kAllLcd,
            {"the T4 loop takes 10 cycles a turn, the project's formula 9",
                "1 cycle more in each turn of the T2 loop besides the T1 loop",
                "2 cycles fewer before or after the loops"}},
        DifferenceCase{
            "Kind", kAllLcd, kAllLed, {"the gate has the LCD kind's loops, the project's formula the LED kind's"}}),
    ByName());

} // namespace
} // namespace gatecalc::cli
