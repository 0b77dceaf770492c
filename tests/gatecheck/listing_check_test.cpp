// A firmware's listing checked without an assembler: the listings that are
// refused and why, the program read from a whole one, its counters held
// against a run's, and its gates counted.

#include "listing_check.h"
#include "listing_counters.h"
#include "listing_program.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gatecalc::cli {
namespace {

namespace fs = std::filesystem;

// A gate of three cycles from the reset vector, as gpasm lists it: the
// counters of All LED at 4 MHz, the Z file's one nop, the configuration word
// with the watchdog off, and a label no run reaches.
const std::string kListing
    = "gpasm-1.4.0 #1107 (Jan  1 2021)   gate.asm   1-4-2027  13:03:45          PAGE  1\n"
      "\n"
      "\n"
      "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
      "  VALUE\n"
      "\n"
      "                      00001         list    p=16f628a, r=dec\n"
      "2007   3F21           00002         __config 0x3F21\n"
      "                      00003         #include \"t1234led.inc\"\n"
      "  00000029            00001 T1          equ       .41\n"
      "  000000B6            00002 T2          equ       .182\n"
      "  0000001D            00003 T3          equ       .29\n"
      "                      00004         org     0\n"
      "0000                  00005 start_gate:\n"
      "0000   3029           00006         movlw   T1\n"
      "0001   0000           00007         nop\n"
      "                      00008         #include \"z4led.inc\"\n"
      "0002   0000           00001           nop\n"
      "0003                  00009 end_gate:\n"
      "0003   2803           00010         goto    end_gate\n"
      "0004   0000           00011 never:  nop\n"
      "                      00012         end\n"
      "\f\n"
      "SYMBOL TABLE\n"
      "  LABEL                             VALUE\n"
      "\n"
      "T1                                00000029\n"
      "T2                                000000B6\n"
      "T3                                0000001D\n"
      "end_gate                          00000003\n"
      "never                             00000004\n"
      "start_gate                        00000000\n"
      "\n"
      "\n"
      "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)\n"
      "\n"
      "0000 : XXXXX----------- ---------------- ---------------- ----------------\n"
      "2000 : -------X-------- ---------------- ---------------- ----------------\n"
      "\n"
      "All other memory blocks unused.\n"
      "\n"
      "Errors   :     0\n"
      "Warnings :     0 reported,     0 suppressed\n"
      "Messages :     0 reported,     0 suppressed\n";

// text with its first from replaced by to; a from not in it fails the test.
std::string Edited(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string Without(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t begin = text.find(from);
    const std::size_t end = text.find(to, begin);
    EXPECT_TRUE(begin != std::string::npos && end != std::string::npos) << from << " .. " << to;
    return text.substr(0, begin) + text.substr(end);
}

TEST(ListingForm, WholeListingOfABuiltProgram)
{
    const Listing listing = ParseListing(kListing);
    EXPECT_EQ(ListingFormProblem(listing), "");
    const pic::Program program = ListingProgram(listing);
    EXPECT_EQ(program.words, (std::vector<std::uint16_t>{0x3029, 0x0000, 0x0000, 0x2803, 0x0000}));
    EXPECT_EQ(program.config, 0x3F21);

    // A gap between words is erased memory, as in gpasm's .hex; no __config, no configuration word.
    const pic::Program gap
        = ListingProgram(ParseListing("0000   0000           00001  nop\n0003   2803           00002  goto $\n"));
    EXPECT_EQ(gap.words, (std::vector<std::uint16_t>{0x0000, 0x3FFF, 0x3FFF, 0x2803}));
    EXPECT_FALSE(gap.config);
}

TEST(ListingForm, RefusedListingsSayWhy)
{
    const std::string whole = kListing;
    struct Case {
        const char* name;
        std::string text;
        std::string problem;
    } cases[] = {
        {"AnAssemblerSource", "        list p=16f628a\n        nop\n        end\n",
            "not a listing of gpasm or MPASM (it has no \"LOC  OBJECT CODE\" heading)"},
        {"Empty", "", "not a listing of gpasm or MPASM (it has no \"LOC  OBJECT CODE\" heading)"},
        {"CutInTheSymbolTable", whole.substr(0, whole.find("never ")),
            "the listing is cut short: it ends before its last lines (\"Errors : 0\")"},
        {"CutBeforeTheSymbolTable", whole.substr(0, whole.find("\f")),
            "the listing is cut short: it ends before its last lines (\"Errors : 0\")"},
        {"AssemblyErrors", Edited(whole, "Errors   :     0", "Errors   :     2"),
            "the listing reports 2 errors: the program it lists was not built"},
        {"SymbolTableOff", Without(whole, "SYMBOL TABLE", "MEMORY USAGE MAP"),
            "the listing has no symbol table (list st=off?): the check needs its labels and counters"},
        {"MemoryMapOff", Without(whole, "MEMORY USAGE MAP", "Errors"),
            "the listing has no memory usage map (list mm=off?): the check needs it to know that every word of the "
            "program is shown"},
        {"APartUnderNolist", Edited(whole, "0001   0000           00007         nop\n", ""),
            "the listing shows no word at 0x0001, which its memory usage map marks as used (a part under nolist, or "
            "macros under noexpand?): the check needs every word of the program"},
        {"ConfigurationWordNotShown", Edited(whole, "2007   3F21", "    "),
            "the listing shows no word at 0x2007, which its memory usage map marks as used (a part under nolist, or "
            "macros under noexpand?): the check needs every word of the program"},
        {"AWordTheMapDoesNotMark", Edited(whole, "0000 : XXXXX---", "0000 : XXXX----"),
            "the listing shows a word at 0x0004 that its memory usage map does not mark as used: the listing is not "
            "whole"},
        {"WiderThan14Bits", Edited(whole, "0003   2803", "0003   C803"),
            "the word 0xC803 at 0x0003 is wider than the 14 bits of a word"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListingFormProblem(ParseListing(c.text)), c.problem) << c.name;
    // The EEPROM's data, listed as bytes, and the ID locations are not the simulator's.
    EXPECT_EQ(ListingFormProblem(ParseListing(Edited(whole, "2000 : -------X", "2000 : XXXX---X"))), "");
}

// The Z file's nops as the listing shows them, after its first include line.
TEST(ListingCounters, ZFromTheNopsOfTheIncludedFile)
{
    const std::string nops = "0002   0000           00001           nop\n";
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::uint32_t> z;
    } cases[] = {
        {"OneNop", kListing, 1},
        {"ThreeNops",
            Edited(kListing, nops,
                nops
                    + "0010   0000           00002           nop\n"
                      "0011   0000           00003           nop\n"),
            3},
        {"None", Edited(kListing, nops, ""), 0},
        {"AngleBracketsFolderAndCase",
            Edited(kListing, "#include \"z4led.inc\"", "include <inc\\Z4LED.INC>  ; the nops"), 1},
        {"NoBlankBeforeTheName", Edited(kListing, "#include \"z4led.inc\"", "#INCLUDE\"z4led.inc\""), 1},
        {"NotIncluded", Edited(kListing, "#include \"z4led.inc\"", "#include \"nops.inc\""), std::nullopt},
        {"AnotherDirective", Edited(kListing, "#include \"z4led.inc\"", "#includes \"z4led.inc\""), std::nullopt},
        // Included at line 2, the file's third nop is numbered as the next
        // line of the including file: a nop, so the included file's.
        {"IncludedNearTheTop",
            Edited(Edited(kListing, "00008         #include \"z4led.inc\"", "00002         #include \"z4led.inc\""),
                nops,
                nops
                    + "0010   0000           00002           nop\n"
                      "0011   0000           00003           nop\n"
                      "                      00003 ; the including file's line 3\n"),
            3},
    };
    for (const Case& c : cases) {
        std::string failure;
        const std::vector<ListingCounters> counters = ReadListingCounters(ParseListing(c.text), 0, 1, failure);
        ASSERT_EQ(failure, "") << c.name;
        ASSERT_EQ(counters.size(), 1U) << c.name;
        EXPECT_EQ(counters[0].z, c.z) << c.name;
    }
}

TEST(ListingCounters, EachProjectsSymbolsOrWhichAreMissing)
{
    std::string failure;
    const std::vector<ListingCounters> led = ReadListingCounters(ParseListing(kListing), 0, 1, failure);
    ASSERT_EQ(led.size(), 1U);
    ASSERT_EQ(led[0].counters.size(), 3U);
    EXPECT_EQ(led[0].counters[1].name, "T2");
    EXPECT_EQ(led[0].counters[1].value, 182U);
    EXPECT_EQ(led[0].nopFile, "z4led.inc");

    struct Case {
        const char* name;
        int row;
        std::size_t passes;
        std::string failure;
    } cases[] = {
        {"LcdNeedsT4", 10, 1,
            "the symbol table has no T4: the listing's counters come from no symbol, so they cannot be held against "
            "this run's (does the firmware include t1234lcd.inc?)"},
        {"VhfUhfBothPasses", 1, 2,
            "the symbol table has no XT1, XT2, XT3, AT1, AT2 or AT3: the listing's counters come from no symbol, so "
            "they cannot be held against this run's (does the firmware include t1234led.inc and t123uled.inc?)"},
    };
    for (const Case& c : cases) {
        failure.clear();
        EXPECT_TRUE(ReadListingCounters(ParseListing(kListing), c.row, c.passes, failure).empty()) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
    }
    const std::string vhfUhf
        = Edited(Edited(Edited(Edited(kListing, "\nT1 ", "\nXT1"), "\nT2 ", "\nXT2"), "\nT3 ", "\nXT3"), "\nend_gate ",
            "\nAT1 00000047\nAT2 00000080\nAT3 00000009\nend_gate ");
    failure.clear();
    const std::vector<ListingCounters> both = ReadListingCounters(ParseListing(vhfUhf), 1, 2, failure);
    EXPECT_EQ(failure, "");
    ASSERT_EQ(both.size(), 2U);
    EXPECT_EQ(both[1].counters[0].name, "AT1");
    EXPECT_EQ(both[1].counters[0].value, 71U);
    EXPECT_EQ(both[1].nopFile, ""); // the UHF gate's nops are in no file
    EXPECT_FALSE(both[1].z);
}

TEST(ListingCounters, VerdictNamesWhatDiffers)
{
    const auto counters
        = [](std::vector<ListingCounters::Counter> list, const char* nopFile, std::optional<std::uint32_t> z) {
              return ListingCounters{std::move(list), nopFile, z};
          };
    const ListingCounters led = counters({{"T1", 1, 41}, {"T2", 2, 180}, {"T3", 3, 29}}, "z4led.inc", 0);
    TimingResult run{true, 41, 182, 29, 0, 1};
    struct Case {
        const char* name;
        std::vector<ListingCounters> listed;
        std::vector<TimingResult> results;
        bool same;
        std::string line;
    } cases[] = {
        {"Differ", {led}, {run}, false,
            "the listing's counters are not this run's: T2 is 180, this run's 182; Z is 0, this run's 1: assemble "
            "again with the include files this run wrote"},
        {"Same", {counters({{"T1", 1, 41}, {"T2", 2, 182}, {"T3", 3, 29}}, "z4led.inc", 1)}, {run}, true,
            "the listing's counters are this run's: T1=41 T2=182 T3=29 Z=1"},
        {"ZNotShown", {counters({{"T1", 1, 41}, {"T2", 2, 182}, {"T3", 3, 29}}, "z4led.inc", std::nullopt)}, {run},
            true,
            "the listing's counters are this run's: T1=41 T2=182 T3=29 (Z not compared: the listing includes no "
            "z4led.inc)"},
        {"LcdT4", {counters({{"T1", 1, 11}, {"T2", 2, 4}, {"T3", 3, 235}, {"T4", 4, 247}}, "z4lcd.inc", 3)},
            {{true, 11, 4, 235, 248, 3}}, false,
            "the listing's counters are not this run's: T4 is 247, this run's 248: assemble again with the include "
            "files this run wrote"},
        {"TwoPasses",
            {counters({{"XT1", 1, 41}, {"XT2", 2, 182}, {"XT3", 3, 29}}, "z4led.inc", 1),
                counters({{"AT1", 1, 71}, {"AT2", 2, 128}, {"AT3", 3, 9}}, "", std::nullopt)},
            {run, {true, 71, 128, 9, 0, 1}}, true,
            "the listing's counters are this run's: XT1=41 XT2=182 XT3=29 Z=1 AT1=71 AT2=128 AT3=9"},
    };
    for (const Case& c : cases) {
        const CountersVerdict verdict = CompareCounters(c.listed, c.results);
        EXPECT_EQ(verdict.same, c.same) << c.name;
        EXPECT_EQ(verdict.line, c.line) << c.name;
    }
}

// The whole check on a listing file.
class ListingFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(scratch_.Failure(), ""); }

    ListingCheckResult Check(const std::string& text, const std::string& to, const std::string& processor = "",
        std::uint64_t cycleBound = 1000) const
    {
        const fs::path file = scratch_.Path() / "gate.lst";
        std::ofstream(file, std::ios::binary) << text;
        return CheckListing({file, processor, {{"start_gate", to}}, 0, cycleBound});
    }

    std::string Name() const { return (scratch_.Path() / "gate.lst").string(); }

    ScratchFolder scratch_{"gatecalc-listing-test-"};
};

TEST_F(ListingFile, CountsTheGateAndReadsTheCounters)
{
    const ListingCheckResult result = Check(kListing, "end_gate");
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.cycles, (std::vector<std::uint64_t>{3}));
    ASSERT_EQ(result.counters.size(), 1U);
    EXPECT_EQ(result.counters[0].z, 1U);
    // --processor stands in for a listing that names none, and overrides one that does.
    const std::string unnamed = Edited(kListing, "list    p=16f628a, r=dec", "list    r=dec");
    EXPECT_EQ(Check(unnamed, "end_gate", "16f84a").cycles, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(Check(kListing, "end_gate", "16f648a").cycles, (std::vector<std::uint64_t>{3}));
    EXPECT_TRUE(IsListingFile("fw/COUNTER.LST"));
    EXPECT_FALSE(IsListingFile("counter.asm"));
    EXPECT_FALSE(IsListingFile("lst"));
}

TEST_F(ListingFile, FailuresNameTheListingOrTheGate)
{
    const std::string unnamed = Edited(kListing, "list    p=16f628a, r=dec", "list    r=dec");
    const std::string noCounters = Without(kListing, "T1                                00000029", "end_gate ");
    struct Case {
        const char* name;
        std::string text;
        const char* to;
        const char* processor;
        std::string failure;
    } cases[] = {
        {"NotAListing", "        nop\n", "end_gate", "", Name() + ": not a listing of gpasm or MPASM"},
        {"NoProcessor", unnamed, "end_gate", "",
            Name() + ": the listing shows no processor or list p= directive; name the processor with --processor"},
        {"UnknownProcessor", Edited(kListing, "p=16f628a", "p=16f690"), "end_gate", "",
            Name() + ": the simulator does not know the 16f690; it simulates the 16f627, "},
        {"MissingLabel", kListing, "gate_end", "", "gate start_gate..gate_end: label gate_end is not in the program"},
        {"AConstant", kListing, "T1", "", "gate start_gate..T1: T1 is not the label of an instruction"},
        {"NeverReached", kListing, "never", "",
            "gate start_gate..never: never not reached within 1000 cycles from "
            "reset"},
        {"CountersFromNoSymbol", noCounters, "end_gate", "",
            Name() + ": the symbol table has no T1, T2 or T3: the listing's counters come from no symbol"},
    };
    for (const Case& c : cases) {
        const ListingCheckResult result = Check(c.text, c.to, c.processor);
        EXPECT_EQ(result.failure.substr(0, c.failure.size()), c.failure) << c.name << ": " << result.failure;
        EXPECT_TRUE(result.cycles.empty()) << c.name;
    }
    const ListingCheckResult missing
        = CheckListing({scratch_.Path() / "missing.lst", "", {{"start_gate", "end_gate"}}, 0, 1000});
    EXPECT_EQ(missing.failure, (scratch_.Path() / "missing.lst").string() + ": cannot be read");
}

} // namespace
} // namespace gatecalc::cli
