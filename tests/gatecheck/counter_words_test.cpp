// The counter words read from a listing: each literal instruction loaded
// from a counter, with its expression, and every other use of a counter
// refused with the line that makes it. The listings are written here in
// gpasm's columns, a line at a time.

#include "counter_words.h"
#include "gpasm_listing.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

namespace gatecalc::cli {
namespace {

using ::testing::HasSubstr;

// A listing line: "0005   3029           00018         movlw   T1", or with
// line 0 a macro's line ("    M").
std::string Line(int address, int opcode, int line, const std::string& text)
{
    char head[40];
    if (address < 0)
        std::snprintf(head, sizeof head, "%22s", "");
    else if (opcode < 0)
        std::snprintf(head, sizeof head, "%04X%18s", static_cast<unsigned>(address), "");
    else
        std::snprintf(
            head, sizeof head, "%04X   %04X%11s", static_cast<unsigned>(address), static_cast<unsigned>(opcode), "");
    char number[8];
    if (line == 0)
        std::snprintf(number, sizeof number, "    M");
    else
        std::snprintf(number, sizeof number, "%05d", line);
    return std::string(head) + number + " " + text + "\n";
}

Listing Parsed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return ParseListing(text + "SYMBOL TABLE\nT1                                00000029\n");
}

const std::vector<std::string> kNames{"T1", "T2", "T3"};
const std::vector<int> kValues{41, 182, 29};

CounterWords Read(const std::vector<std::string>& lines)
{
    return FindCounterWords(Parsed(lines), kNames, kValues);
}

TEST(CounterWords, LiteralsOfACounterPlusOrMinusAConstant)
{
    const CounterWords read = Read({
        Line(-1, -1, 1, "T1          equ       .41"),
        Line(0, 0x3029, 5, "        movlw   T1              ; the inner loop"),
        Line(1, 0x30B7, 6, "        movlw   T2+1"),
        Line(2, 0x30D7, 7, "        MOVLW   -T1"),
        Line(3, 0x30E3, 8, "        movlw   256-(T3)"),
        Line(4, 0x3429, 9, "        retlw   low T1"),
        Line(5, 0x301C, 0, "        movlw   T3 - d'1'"),
        Line(6, 0x3005, 10, "        movlw   5               ; T1 in a comment"),
        Line(-1, -1, 11, "        ifdef   T2"),
        Line(-1, -1, 12, "        endif"),
    });
    ASSERT_EQ(read.Failure, "");
    ASSERT_EQ(read.Words.size(), 6U);
    const int expected[][4] = {{0, 0, 1, 0}, {1, 1, 1, 1}, {2, 0, -1, 0}, {3, 2, -1, 0}, {4, 0, 1, 0}, {5, 2, 1, 255}};
    for (std::size_t i = 0; i < read.Words.size(); ++i) {
        const CounterWord& word = read.Words[i];
        EXPECT_EQ(word.Address, static_cast<std::uint32_t>(expected[i][0])) << i;
        EXPECT_EQ(word.Counter, expected[i][1]) << i;
        EXPECT_EQ(word.Sign, expected[i][2]) << i;
        EXPECT_EQ(word.Offset, expected[i][3]) << i;
    }
    // The literal follows the counter over its whole range.
    EXPECT_EQ(read.Words[1].Literal(255), 0);
    EXPECT_EQ(read.Words[2].Literal(1), 255);
}

TEST(CounterWords, MacroDefinitionsAreNotReadOnlyTheirExpansions)
{
    const CounterWords read = Read({
        Line(-1, -1, 3, "delay3  macro count, reg"),
        Line(-1, -1, 4, "        movlw   T1*count"),
        Line(-1, -1, 5, "        endm"),
        Line(0, 0x3029, 0, "        movlw   T1"),
    });
    ASSERT_EQ(read.Failure, "");
    ASSERT_EQ(read.Words.size(), 1U);
}

struct Refusal {
    const char* name;
    std::vector<std::string> lines;
    const char* says;
};

class CounterWordsRefused : public ::testing::TestWithParam<Refusal> { };

TEST_P(CounterWordsRefused, NamesTheCounterAndTheLine)
{
    const CounterWords read = Read(GetParam().lines);
    EXPECT_THAT(read.Failure, HasSubstr(GetParam().says));
    EXPECT_TRUE(read.Words.empty() || !read.Failure.empty());
}

INSTANTIATE_TEST_SUITE_P(Uses, CounterWordsRefused,
    ::testing::Values(Refusal{"Product", {Line(0, 0x3000, 7, "        movlw   T1*T2")},
                          "T1 is loaded through an expression that cannot be followed at line 7: movlw T1*T2"},
        Refusal{"Twice", {Line(0, 0x3052, 7, "        movlw   T1+T1")}, "expression that cannot be followed"},
        Refusal{"Shifted", {Line(0, 0x3052, 7, "        movlw   T1<<1")}, "expression that cannot be followed"},
        Refusal{"Conditional", {Line(-1, -1, 0, "        if T2 == .182"), Line(0, 0, 0, "        nop")},
            "T2 steers the assembly through the directive at line 0 (in a macro): if T2 == .182"},
        Refusal{"Repeated", {Line(-1, -1, 9, "        while k < T3")}, "T3 steers the assembly"},
        Refusal{"DerivedSymbol", {Line(-1, -1, 4, "X       equ     T1+1"), Line(0, 0x302A, 8, "        movlw   X")},
            "X is made from a counter (line 4: X equ T1+1) and used at line 8: movlw X"},
        Refusal{"Define", {Line(-1, -1, 4, "#define CNT T2"), Line(0, 0x30B6, 8, "        movlw   CNT")},
            "CNT is made from a counter"},
        Refusal{"AsAnAddress", {Line(0, 0x2829, 8, "        goto    T1")},
            "T1 is used at line 8: goto T1, not as the literal of an instruction"},
        Refusal{"HiddenMacros", {Line(-1, -1, 2, "        noexpand")}, "the listing does not show the macros' lines"}),
    [](const ::testing::TestParamInfo<Refusal>& refusal) { return std::string(refusal.param.name); });

TEST(CounterWords, AnotherAssemblyDiffersOnlyInTheCounterWords)
{
    const Listing listing = Parsed({Line(0, 0x3029, 5, "        movlw   T1"), Line(1, 0x0000, 6, "        nop")});
    const CounterWords read = FindCounterWords(listing, kNames, kValues);
    ASSERT_EQ(read.Failure, "");
    const std::map<std::uint32_t, std::uint16_t> original{{0, 0x3029}, {1, 0x0000}};
    const std::vector<int> other{42, 183, 30};
    EXPECT_EQ(CheckCounterWords(read.Words, other, original, {{0, 0x302A}, {1, 0x0000}}, listing, kNames), "");
    EXPECT_THAT(CheckCounterWords(read.Words, other, original, {{0, 0x302A}, {1, 0x0001}}, listing, kNames),
        HasSubstr("the program word at 0x0001 (line 6: nop) changes with the counters (T1, T2, T3)"));
    EXPECT_THAT(CheckCounterWords(read.Words, other, original, {{0, 0x302B}, {1, 0x0000}}, listing, kNames),
        HasSubstr("0x0000 (line 5: movlw T1)"));
    EXPECT_THAT(CheckCounterWords(read.Words, other, original, {{0, 0x302A}}, listing, kNames), HasSubstr("0x0001"));
}

} // namespace
} // namespace gatecalc::cli
