// Reading what gpasm and gpsim write: the listing's words and symbol table,
// and where gpsim says a run stopped. A line that is not quite the tool's
// form is passed over; a number that does not fit is no number.

#include "gpasm_listing.h"
#include "gpsim_output.h"
#include "gpsim_processors.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gatecalc::cli {
namespace {

// One listing puts accepted lines next to near misses, so the two maps compared at the end show
// both what is taken and what is passed over. The section decides first: word lines count outside
// the symbol table, symbol lines inside it.
TEST(GpasmListing, WordsBeforeTheSymbolTableAndSymbolsInIt)
{
    // The lines end in CR LF, which must not spoil a match at the end of a line. The T1 line also
    // has a tab before its value and blanks after it, and both are allowed.
    const std::string listing
        = "gpasm-1.5.2 #1325 (Jan  1 2024) firmware.asm   1-1-2026  12:00:00          PAGE  1\r\n"
          "\r\n"
          "LOC    OBJECT CODE    LINE  SOURCE TEXT\r\n"
          "0000   3029           00008 start_gate movlw   T1\r\n"
          "0001   2801           00009         goto    $\r\n"
          "0002   3Fff           00010 lower-case hex is not gpasm's\r\n"
          "03     3029           00011 a short address\r\n"
          "SYMBOL TABLE\r\n"
          "  LABEL                             VALUE\r\n"
          "\r\n"
          "end_gate                          00000059\r\n"
          "T1\t00000029   \r\n"
          "short_value                       0059\r\n"
          "two_values                        00000001 00000002\r\n"
          "lower_case                        0000005a\r\n"
          "0004   3001           00012 in the symbol table, no word\r\n"
          "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)\r\n"
          "0005   3002           00013 after it, a word again\r\n"
          "late_symbol                       00000001\r\n";
    const Listing read = ParseListing(listing);
    // Addresses 2, 3 and 4 are missing for different reasons: 3Fff mixes the case of its digits,
    // 03 is not a four-digit address, and 0004 stands inside the symbol table. The memory usage
    // heading ends that table, so 0005 is a word again.
    EXPECT_EQ(read.words, (std::map<std::uint32_t, std::uint16_t>{{0, 0x3029}, {1, 0x2801}, {5, 0x3002}}));
    // 00000059 reads as 0x59, while the four-digit 0059, the pair of values and the lower-case
    // 0000005a give no symbol. late_symbol has the right form but comes after the table has ended.
    EXPECT_EQ(read.symbols, (std::map<std::string, std::uint32_t>{{"end_gate", 0x59}, {"T1", 0x29}}));
}

// The source lines with their numbers (a macro's lines with the number of the
// line that called it), and the labels: symbols that stand at an address in
// the first column, not constants or registers.
TEST(GpasmListing, SourceLinesAndLabels)
{
    const std::string listing
        = "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
          "  00000029            00001 T1 equ .41\n"
          "0000   0186           00016         clrf    PORTB           ; set-up\n"
          "0001                  00017 start_gate:\n"
          "                      00018         led_nest 60, T1\n"
          "0001   303C               M         movlw   60\n"
          "0002                      M turn:   decfsz  cnt1,f\n"
          "0003   0BA2               M loop:   decfsz  cnt1,f\n"
          "0004                  00019 end_gate\n"
          "SYMBOL TABLE\n"
          "T1                                00000029\n"
          "start_gate                        00000001\n"
          "loop                              00000003\n"
          "end_gate                          00000004\n"
          "PORTB                             00000006\n";
    const Listing read = ParseListing(listing);
    EXPECT_EQ(read.labels, (std::set<std::string>{"end_gate", "loop", "start_gate"}));
    ASSERT_EQ(read.lines.size(), 8U);
    EXPECT_EQ(read.lines[4].sourceLine, 18U);
    EXPECT_TRUE(read.lines[4].inMacro);
    EXPECT_EQ(read.lines[4].text, "        movlw   60");
    EXPECT_EQ(read.Where(0), "0x0000 (line 16: clrf PORTB)");
    EXPECT_EQ(read.Where(3), "0x0003 (line 18, in a macro: loop: decfsz cnt1,f)");
    EXPECT_EQ(read.Where(0x22), "0x0022");
}

// A dw, da, dt or fill line holds up to three words, and the lines below it
// the rest, also past a page's heading; each word is the source line's. The
// memory usage map, over pages that gpasm heads "SYMBOL TABLE", and the
// error count come from the listing's last lines.
TEST(GpasmListing, DataWordsTheMapAndTheErrors)
{
    const std::string listing
        = "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
          "0003   0001 0002 0003 00004         dw 1,2,3,4,5,6,7,8\n"
          "       0004 0005 0006 \n"
          "\fgpasm-1.4.0 #1107 (Jan  1 2021)         t.asm   1-4-2027  13:03:59          PAGE  2\n"
          "\n"
          "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
          "  VALUE\n"
          "       0007 0008      \n"
          "000B   3401 3402      00005         dt 1,2\n"
          "2100   01 00 02 00 03 00006         de 1,2,3\n"
          "       00             \n"
          "                      00007 ; no word\n"
          "       0009           \n"
          "SYMBOL TABLE\n"
          "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)\n"
          "\n"
          "0000 : ---XXXXXXXXXX--- ---------------- ---------------- ----------------\n"
          "\fgpasm-1.4.0 #1107 (Jan  1 2021)         t.asm   1-4-2027  13:03:59          PAGE  3\n"
          "\n"
          "\n"
          "SYMBOL TABLE\n" // gpasm's heading of the map's next page
          "  LABEL                             VALUE \n"
          "\n"
          "2100 : XXX------------- ---------------- ---------------- ----------------\n"
          "Errors   :     0\n"
          "Warnings :     0 reported,     0 suppressed\n";
    const Listing read = ParseListing(listing);
    EXPECT_EQ(read.words,
        (std::map<std::uint32_t, std::uint16_t>{
            {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}, {10, 8}, {11, 0x3401}, {12, 0x3402}}));
    EXPECT_EQ(read.Where(9), "0x0009 (line 4: dw 1,2,3,4,5,6,7,8)");
    EXPECT_EQ(read.Where(12), "0x000C (line 5: dt 1,2)");
    EXPECT_TRUE(read.hasHeading);
    EXPECT_TRUE(read.hasSymbolTable);
    ASSERT_TRUE(read.usedAddresses);
    EXPECT_EQ(*read.usedAddresses, (std::set<std::uint32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x2100, 0x2101, 0x2102}));
    EXPECT_EQ(read.errors, 0U);

    // Without those parts, none of them is made up.
    const Listing bare = ParseListing("0000   0186           00016         clrf    PORTB\n");
    EXPECT_FALSE(bare.hasHeading || bare.hasSymbolTable || bare.usedAddresses || bare.errors);
    EXPECT_EQ(ParseListing("Errors   :     2\n").errors, 2U);
}

// A name of any length is one line's worth of work, not a deep recursion.
TEST(GpasmListing, VeryLongLines)
{
    const std::string name(200000, 'x');
    // The line of zeros starts like an address but gives no word; the long name is a valid symbol
    // and has to come back whole.
    const Listing read = ParseListing(std::string(200000, '0') + "\nSYMBOL TABLE\n" + name + " 0000FFFF\n");
    EXPECT_TRUE(read.words.empty());
    EXPECT_EQ(read.symbols, (std::map<std::string, std::uint32_t>{{name, 0xFFFF}}));
}

TEST(GpsimOutput, WhereTheRunStopped)
{
    // The first stop has a prompt before its mark and blanks after it; the second has CR LF
    // endings, an indented pc and mixed-case hex. Its cycle count is 2^64 - 1, the largest that
    // fits in 64 bits.
    const std::vector<std::string> output = OutputLines(
        "gpsim - the GNU PIC Simulator\n"
        "**gpsim> @gatecalc from   \n"
        "pc = 0x41\n"
        "100001 = 0x000186A1\n"
        "@gatecalc to\r\n"
        "  pc = 0xfFfF\r\n"
        "18446744073709551615 = 0xFFFFFFFFFFFFFFFF\r\n");
    const std::optional<GpsimStop> from = ReadGpsimStop(output, "from");
    ASSERT_TRUE(from);
    EXPECT_EQ(from->pc, 0x41U);
    EXPECT_EQ(from->cycles, 100001U);
    const std::optional<GpsimStop> to = ReadGpsimStop(output, "to");
    ASSERT_TRUE(to);
    EXPECT_EQ(to->pc, 0xFFFFU);
    EXPECT_EQ(to->cycles, 18446744073709551615U);
    // The commands and the reader have to agree: echo prints the mark that ReadGpsimStop looks
    // for, then pc and cycles print the two lines it reads after the mark.
    EXPECT_EQ(
        OutputLines(PrintStopCommands("from")), (std::vector<std::string>{"echo @gatecalc from", "pc", "cycles"}));
}

TEST(GpsimOutput, NoStopRatherThanAWrongOne)
{
    // In MarkIsTheLastLine the numbers are well formed but stand before the mark, where they do
    // not count. The Past64Bits rows sit just over the limit: 18446744073709551616 and
    // 0x10000000000000000 are both 2^64.
    struct Case {
        const char* name;
        const char* output;
    } cases[] = {
        {"NoMark", "pc = 0x41\n100001 = 0x000186A1\n"},
        {"OtherMark", "@gatecalc to\npc = 0x41\n100001 = 0x000186A1\n"},
        {"MarkIsTheLastLine", "pc = 0x41\n100001 = 0x000186A1\n@gatecalc from\n"},
        {"NoCycleLine", "@gatecalc from\npc = 0x41\n"},
        {"NoPc", "@gatecalc from\npc = 41\n100001 = 0x000186A1\n"},
        {"CyclesNotAtTheFront", "@gatecalc from\npc = 0x41\n cycles 100001 = 0x000186A1\n"},
        {"CyclesWithoutHex", "@gatecalc from\npc = 0x41\n100001 = 0x\n"},
        {"CyclesPast64Bits", "@gatecalc from\npc = 0x41\n18446744073709551616 = 0x10000000000000000\n"},
        {"PcPast64Bits", "@gatecalc from\npc = 0x10000000000000000\n1 = 0x1\n"},
        // The first mark counts, though a later one would read.
        {"FirstMarkUnreadable", "@gatecalc from\nerror\n\n@gatecalc from\npc = 0x41\n1 = 0x1\n"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadGpsimStop(OutputLines(c.output), "from")) << c.name;
}

TEST(GpsimOutput, VeryLongLines)
{
    const std::string digits(200000, '7');
    EXPECT_FALSE(ReadGpsimStop({"@gatecalc from", "pc = 0x" + digits, digits + " = 0x1"}, "from"));
    // Length alone is no reason to refuse a number: behind 200000 zeros the values are still 0x41
    // and 7, so the limit is on the value, not on the count of digits.
    const std::string zeros(200000, '0');
    const std::optional<GpsimStop> stop
        = ReadGpsimStop({"@gatecalc from", "pc = 0x" + zeros + "41", zeros + "7 = 0x7"}, "from");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->pc, 0x41U);
    EXPECT_EQ(stop->cycles, 7U);
}

// gpsim's "processor list": four names a line after its prompt; a processor
// it does not know is named, with the chip without the A where that is one.
TEST(GpsimProcessors, ListAndTheChipToSimulateInstead)
{
    // The prompts before the first name, the blanks after the last one and the closing "Exiting
    // gpsim" line must not turn into processors.
    const std::vector<std::string> simulated = ReadProcessorList(
        "**gpsim> **gpsim> pic10f200    pic10f202    pic10f204    pic10f220\n"
        "pic16c84     pic16cr83    pic16cr84    pic16f505\n"
        "pic16f84     pic16f87     pic16f88     pic16f628a\n"
        "pic18f6520   \nExiting gpsim\n");
    EXPECT_EQ(simulated,
        (std::vector<std::string>{"pic10f200", "pic10f202", "pic10f204", "pic10f220", "pic16c84", "pic16cr83",
            "pic16cr84", "pic16f505", "pic16f84", "pic16f87", "pic16f88", "pic16f628a", "pic18f6520"}));
    // Letter case and a leading p or pic make no difference. 16f628a is listed with its A, so it
    // is accepted as it stands; an empty text means no objection.
    for (const char* known : {"16f628a", "16F628A", "p16f628a", "PIC16F84"})
        EXPECT_EQ(UnsimulatedProcessor(known, simulated), "") << known;
    // The message repeats the name as typed, but offers the substitute as the list spells it,
    // without the pic.
    EXPECT_EQ(UnsimulatedProcessor("16F84A", simulated),
        "gpsim does not simulate the 16F84A; it simulates the 16f84, which has the same instruction timing: give "
        "--processor 16f84");
    // There is no final A to drop here, so the message can name no substitute.
    EXPECT_EQ(UnsimulatedProcessor("12f1572", simulated),
        "gpsim does not simulate the 12f1572 (gpsim's \"processor list\" names those it does); give --processor "
        "with one of the same instruction timing");
    // No list (gpsim could not be asked): nothing is refused here.
    EXPECT_EQ(UnsimulatedProcessor("16f84a", {}), "");
}

} // namespace
} // namespace gatecalc::cli