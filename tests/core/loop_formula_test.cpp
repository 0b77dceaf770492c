#include "loop_formula.h"
#include "search.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

namespace gatecalc {
namespace {

LoopFormula Led(LedCoefficients c, LoopTurns turns)
{
    LoopFormula f = LedLoopFormula(c);
    f.Turns = turns;
    return f;
}

LoopFormula Lcd(LcdCoefficients c, std::int32_t t1Turn, std::int32_t t4Turn)
{
    LoopFormula f = LcdLoopFormula();
    f.Lcd = c;
    f.Turns = {t1Turn, 0, 0, t4Turn};
    return f;
}

struct AcceptedCase {
    const char* Text;
    LoopFormula Expected;
    const char* Argument; // the shortest text that reads back as Expected
};

TEST(LoopFormulaText, ReadsEveryFormAndWritesTheShortest)
{
    const AcceptedCase cases[] = {
        {"led:60,7,36,6,12", LedLoopFormula({60, 7, 36, 6, 12}), "led:60,7,36,6,12"},
        {"LED:1,1,0,0,0", LedLoopFormula({1, 1, 0, 0, 0}), "led:1,1,0,0,0"},
        {"led:60,7,36,6,12/3,4,3", Led({60, 7, 36, 6, 12}, {3, 4, 3, 0}), "led:60,7,36,6,12/3,4,3"},
        {"led:60,7,36,6,12/3,3,3", LedLoopFormula({60, 7, 36, 6, 12}), "led:60,7,36,6,12"},
        {"led:255,8,36,2,19/1,2,9", Led({255, 8, 36, 2, 19}, {1, 2, 9, 0}), "led:255,8,36,2,19/1,2,9"},
        {"lcd", LcdLoopFormula(), "lcd"},
        {"Lcd", LcdLoopFormula(), "lcd"},
        {"lcd:4,4,5", LcdLoopFormula(), "lcd"},
        {"lcd:4,4,5/9,9", LcdLoopFormula(), "lcd"},
        {"lcd:0,11,300", Lcd({0, 11, 300}, 9, 9), "lcd:0,11,300"},
        {"lcd:4,4,5/10,9", Lcd({4, 4, 5}, 10, 9), "lcd:4,4,5/10,9"},
        {"lcd:7,0,0/1,1", Lcd({7, 0, 0}, 1, 1), "lcd:7,0,0/1,1"},
    };
    for (const AcceptedCase& c : cases) {
        const auto parsed = ParseLoopFormula(c.Text);
        ASSERT_TRUE(std::holds_alternative<LoopFormula>(parsed)) << c.Text << ": " << std::get<std::string>(parsed);
        const LoopFormula& f = std::get<LoopFormula>(parsed);
        EXPECT_EQ(f, c.Expected) << c.Text;
        EXPECT_EQ(LoopFormulaArgument(f), c.Argument) << c.Text;
        const auto again = ParseLoopFormula(LoopFormulaArgument(f));
        ASSERT_TRUE(std::holds_alternative<LoopFormula>(again)) << c.Text;
        EXPECT_EQ(std::get<LoopFormula>(again), f) << c.Text;
    }
}

TEST(LoopFormulaText, RefusesWithTheProblemNamed)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "must be led:A,B,C,E,G[/P1,P2,P3], lcd or lcd:C,E,G[/P1,P4]"},
        {"lde:1,1,1,1,1", "must be led:A,B,C,E,G[/P1,P2,P3], lcd or lcd:C,E,G[/P1,P4]"},
        {"lcdx", "must be led:A,B,C,E,G[/P1,P2,P3], lcd or lcd:C,E,G[/P1,P4]"},
        {" lcd", "must be led:A,B,C,E,G[/P1,P2,P3], lcd or lcd:C,E,G[/P1,P4]"},
        {"led", "must be led:A,B,C,E,G[/P1,P2,P3], lcd or lcd:C,E,G[/P1,P4]"},
        {"led:", "needs five numbers A,B,C,E,G"},
        {"led:60,7,36,6", "needs five numbers A,B,C,E,G"},
        {"led:60,7,36,6,12,1", "needs five numbers A,B,C,E,G"},
        {"led:60,7,36,6,12/3,3", "needs three cycles a turn P1,P2,P3 after the /"},
        {"led:60,7,36,6,12/3,3,3,3", "needs three cycles a turn P1,P2,P3 after the /"},
        {"led:60,7,36,6,12/", "needs three cycles a turn P1,P2,P3 after the /"},
        {"lcd:", "needs three numbers C,E,G"},
        {"lcd:4,4", "needs three numbers C,E,G"},
        {"lcd:4,4,5/9", "needs two cycles a turn P1,P4 after the /"},
        {"lcd:4,4,5/9,9,9", "needs two cycles a turn P1,P4 after the /"},
        {"led:0,7,36,6,12", "A (OuterFactor) must be at least 1"},
        {"led:60,0,36,6,12", "B (MiddleFactor) must be at least 1"},
        {"led:60,7,36,6,12/0,3,3", "P1 (cycles a turn of T1) must be at least 1"},
        {"led:60,7,36,6,12/3,3,0", "P3 (cycles a turn of T3) must be at least 1"},
        {"lcd:4,4,5/9,0", "P4 (cycles a turn of T4) must be at least 1"},
        {"led:60,7,-1,6,12", "C (InnerOffset) must be a whole number up to 2147483647, not '-1'"},
        {"led:60,7,36,6.5,12", "E (MiddleOffset) must be a whole number up to 2147483647, not '6.5'"},
        {"led:60,7,36,6,12 ", "G (OuterOffset) must be a whole number up to 2147483647, not '12 '"},
        {"led:60,7,36,6,12x", "G (OuterOffset) must be a whole number up to 2147483647, not '12x'"},
        {"led:60,7,36,6,12/3,3,3/3", "P3 (cycles a turn of T3) must be a whole number up to 2147483647, not '3/3'"},
        {"led:60,,36,6,12", "B (MiddleFactor) must be a whole number up to 2147483647, not ''"},
        {"led:2147483648,7,36,6,12", "A (OuterFactor) must be a whole number up to 2147483647, not '2147483648'"},
        {"lcd:+4,4,5", "C (InnerOffset) must be a whole number up to 2147483647, not '+4'"},
        {"lcd:4,4,5/9,9x", "P4 (cycles a turn of T4) must be a whole number up to 2147483647, not '9x'"},
        {"led:2147483647,1,0,0,0",
            "the largest count the search can meet (T1 = 251, T2 = T3 = 255, Z = 8) is 3259880176919, more than "
            "4294967295"},
        {"led:2147483647,2147483647,2147483647,0,0",
            "the largest count the search can meet (T1 = 251, T2 = T3 = 255, Z = 8) is beyond 64 bits, more than "
            "4294967295"},
        {"lcd:4,4,5/9,2147483647",
            "the largest count the search can meet (T1 = 251, T2 = T3 = T4 = 255, Z = 8) is 547755482593, more than "
            "4294967295"},
        {"lcd:70000,4,5",
            "the largest count the search can meet (T1 = 251, T2 = T3 = T4 = 255, Z = 8) is 4698644803, more than "
            "4294967295"},
    };
    for (const auto& [text, problem] : cases) {
        const auto parsed = ParseLoopFormula(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << "accepted: '" << text << "'";
        EXPECT_EQ(std::get<std::string>(parsed), problem) << text;
    }
}

TEST(LoopFormulaText, TheLargestCountAtThe32BitEdge)
{
    // 2*[1*(0 + 3*251) + 0 + 3*255] + 2147483647 + 3*255 + 8
    const auto parsed = ParseLoopFormula("led:2,1,0,0,2147483647");
    ASSERT_TRUE(std::holds_alternative<LoopFormula>(parsed));
    EXPECT_EQ(LargestLoopFormulaCount(std::get<LoopFormula>(parsed)), 2147487456U);

    // A LCD formula whose largest count is exactly 4294967295 and one a cycle more.
    const LoopFormula base = Lcd({63000, 4, 0}, 9, 9);
    const auto rest = static_cast<std::int64_t>(4294967295 - *LargestLoopFormulaCount(base));
    ASSERT_GT(rest, 0);
    ASSERT_LE(rest, std::numeric_limits<std::int32_t>::max());
    const std::string edge = "lcd:63000,4," + std::to_string(rest);
    const auto atEdge = ParseLoopFormula(edge);
    ASSERT_TRUE(std::holds_alternative<LoopFormula>(atEdge)) << std::get<std::string>(atEdge);
    EXPECT_EQ(LargestLoopFormulaCount(std::get<LoopFormula>(atEdge)), 4294967295U);
    const auto beyond = ParseLoopFormula("lcd:63000,4," + std::to_string(rest + 1));
    ASSERT_TRUE(std::holds_alternative<std::string>(beyond));
    EXPECT_NE(std::get<std::string>(beyond).find("is 4294967296, more than 4294967295"), std::string::npos);
}

// The formula part of a project's caption, written as LoopFormulaText writes
// formulas. The captions keep the firmware author's quirks, which this undoes:
// runs of blanks (for the columns) become one, "]+" gets its blank, a "[" closed
// by ")" is closed by "]", and the VHF/UHF rows' "T" becomes the pass's outer factor.
std::string CaptionFormula(int row, bool uhfPass)
{
    std::string text(Row(row).Caption.substr(27));
    text = std::regex_replace(text, std::regex(" +"), " ");
    text = std::regex_replace(text, std::regex("^ "), "");
    text = std::regex_replace(text, std::regex("\\]\\+"), "] +");
    text = std::regex_replace(text, std::regex("3\\*T2\\)"), "3*T2]");
    const LedCoefficients c = uhfPass ? UhfPassCoefficients(*Row(row).Uhf) : Row(row).Led;
    return std::regex_replace(text, std::regex("^T\\*"), std::to_string(c.OuterFactor) + "*");
}

TEST(ProjectLoopFormulas, WriteTheCaptionsFormulasAndCountAsTheSearches)
{
    for (int row = 0; row < kRowCount; ++row) {
        for (const bool uhfPass : {false, true}) {
            if (uhfPass && !IsVhfUhfRow(row))
                continue;
            const LoopFormula f = ProjectLoopFormula(row, uhfPass);
            EXPECT_EQ(LoopFormulaText(f), CaptionFormula(row, uhfPass)) << row << (uhfPass ? " UHF" : "");
            EXPECT_EQ(f.Kind, Row(row).Kind);
            const LedCoefficients c = uhfPass ? UhfPassCoefficients(*Row(row).Uhf) : Row(row).Led;
            for (const int t1 : {1, 2, 97, 251, 255})
                for (const int t2 : {1, 128, 255})
                    for (const int t3 : {1, 54, 255})
                        for (const int z : {0, 8}) {
                            const std::int64_t expected = f.Kind == FormulaKind::Led
                                ? ThreeLoopCount(c, t1, t2, t3, z)
                                : FourLoopCount(t1, t2, t3, 200, z);
                            ASSERT_EQ(LoopFormulaCount(f, t1, t2, t3, 200, z), expected)
                                << row << " " << t1 << "," << t2 << "," << t3 << "," << z;
                        }
        }
    }
    EXPECT_EQ(LoopFormulaText(ProjectLoopFormula(10, false)), "T3*[T2*(4 + 9*T1) + 4] + 5 + 9*T4 + Z");
    EXPECT_EQ(LargestLoopFormulaCount(ProjectLoopFormula(4, false)), 1805937U);
    EXPECT_THROW(ProjectLoopFormula(0, true), std::invalid_argument);
    EXPECT_THROW(ProjectLoopFormula(12, false), std::out_of_range);
}

TEST(OwnLoopFormulas, CountWithEachLoopsCyclesATurn)
{
    // 2*[5*(7 + 4*10) + 1 + 6*20] + 3 + 2*30 + 4 = 2*356 + 67 = 779
    EXPECT_EQ(LoopFormulaCount(Led({2, 5, 7, 1, 3}, {4, 6, 2, 0}), 10, 20, 30, 99, 4), 779);
    // 3*[2*(1 + 11*5) + 6] + 8 + 13*4 + 2 = 3*118 + 62 = 416
    EXPECT_EQ(LoopFormulaCount(Lcd({1, 6, 8}, 11, 13), 5, 2, 3, 4, 2), 416);
    EXPECT_EQ(LoopFormulaText(Led({2, 5, 7, 1, 3}, {4, 1, 2, 0})), "2*[5*(7 + 4*T1) + 1 + 1*T2] + 3 + 2*T3 + Z");
    EXPECT_EQ(LoopFormulaText(Lcd({1, 6, 8}, 11, 13)), "T3*[T2*(1 + 11*T1) + 6] + 8 + 13*T4 + Z");
    const LoopFormula huge = Led({std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::max(), 0, 0},
        {3, 3, 3, 0});
    EXPECT_EQ(LoopFormulaCount(huge, 255, 255, 255, 0, 8), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(LargestLoopFormulaCount(huge), std::nullopt);
}

} // namespace
} // namespace gatecalc
