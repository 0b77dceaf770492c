// gatecalc-cli --verify FIRMWARE.lst on listings gpasm wrote of the gate
// skeletons when the tests were built (tests/cli/listings): the program as
// it was built, counted without an assembler, in every build and under wine
// too. A listing that cannot be checked ends the run before it writes a file.

#include "cli_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace gatecalc::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path kListings = GATECALC_TEST_LISTING_DIR;
const std::string kAllLed4MHz = "T1=41 T2=182 T3=29 T4= Z=1\n";
const std::string kWritten[] = {"iftable.inc", "t1234led.inc", "z4led.inc"};

class VerifyListing : public CliProcess {
protected:
    // listings/<name>/<name>.lst into the run's folder, as file.
    void Copy(const std::string& name, const std::string& file) const
    {
        fs::copy_file(kListings / name / (name + ".lst"), directory_ / file);
    }

    // The All LED gate at 4 MHz on file, with more options.
    ProcessResult AllLed(const std::string& file, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> args{
            "--project", "0", "--xtal", "4", "--if", "10.7", "--verify", file, "--gate", "start_gate:end_gate"};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }

    std::set<std::string> WithWritten(const std::string& file) const
    {
        std::set<std::string> names(std::begin(kWritten), std::end(kWritten));
        names.insert(file);
        return names;
    }
};

TEST_F(VerifyListing, ExactGateAndTheRunsCounters)
{
    Copy("all_led", "counter.lst");
    const ProcessResult result = AllLed("counter.lst");
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_THAT(result.Stdout,
        EndsWith(kAllLed4MHz
            + "gate start_gate..end_gate: 100000 cycles, target 100000: exact\n"
              "the listing's counters are this run's: T1=41 T2=182 T3=29 Z=1\n"));
    EXPECT_EQ(Files(), WithWritten("counter.lst"));

    // The letter case of .lst does not matter, nor CR LF line ends (as
    // MPASM writes them on Windows); -C moves only the include files.
    fs::create_directory(directory_ / "out");
    std::string crLf;
    for (const char c : FileText("counter.lst"))
        crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream(directory_ / "FW.LST", std::ios::binary) << crLf;
    fs::remove(directory_ / "counter.lst");
    const ProcessResult moved
        = Run({"-C", "out", "--xtal", "4", "--verify", "FW.LST", "--gate", "start_gate:end_gate"});
    EXPECT_EQ(moved.ExitStatus, 0) << moved.Stderr;
    EXPECT_TRUE(fs::exists(directory_ / "out" / "t1234led.inc"));
}

TEST_F(VerifyListing, OnePaddingNopMoreIsOneCycleTooLong)
{
    Copy("all_led_long", "counter.lst");
    const ProcessResult result = AllLed("counter.lst");
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.ExitStatus, 3);
    EXPECT_THAT(result.Stdout,
        EndsWith("gate start_gate..end_gate: 100001 cycles, target 100000: 1 cycle too long\n"
                 "the listing's counters are this run's: T1=41 T2=182 T3=29 Z=1\n"));
}

// A listing of another run's counters: at 8 MHz the gate is far off; with a
// formula whose search picks another T3 for the same count it is exact, and
// the check still fails, since the firmware built from this run's files is
// not the one the listing shows. With --json the reason goes to standard
// error.
TEST_F(VerifyListing, CountersOfAnotherRunFailWithStatus3)
{
    Copy("all_led", "counter.lst");
    const ProcessResult eight = Run({"--xtal", "8", "--verify", "counter.lst", "--gate", "start_gate:end_gate"});
    EXPECT_EQ(eight.ExitStatus, 3);
    EXPECT_THAT(eight.Stdout,
        EndsWith("T1=121 T2=178 T3=2 T4= Z=2\n"
                 "gate start_gate..end_gate: 100000 cycles, target 200000: 100000 cycles too short\n"
                 "the listing's counters are not this run's: T1 is 41, this run's 121; T2 is 182, this run's 178; "
                 "T3 is 29, this run's 2; Z is 1, this run's 2: assemble again with the include files this run "
                 "wrote\n"));

    const std::vector<std::string> formula{"--formula", "led:60,7,36,6,15", "--cycles-per-mhz", "25000", "--xtal", "4",
        "--verify", "counter.lst", "--gate", "start_gate:end_gate"};
    const std::string line
        = "the listing's counters are not this run's: T3 is 29, this run's 28: assemble again "
          "with the include files this run wrote\n";
    const ProcessResult exact = Run(formula);
    EXPECT_EQ(exact.ExitStatus, 3);
    EXPECT_THAT(exact.Stdout, EndsWith("gate start_gate..end_gate: 100000 cycles, target 100000: exact\n" + line));

    std::vector<std::string> json = formula;
    json.push_back("--json");
    const ProcessResult report = Run(json);
    EXPECT_EQ(report.ExitStatus, 3);
    EXPECT_EQ(report.Stderr, "gatecalc-cli: " + line);
    const nlohmann::json passes = nlohmann::json::parse(report.Stdout)["passes"];
    ASSERT_EQ(passes.size(), 1U);
    EXPECT_EQ(passes[0]["measured_cycles"], 100000);
    EXPECT_EQ(passes[0]["target_cycles"], 100000);
}

// Both gates of a VHF/UHF project with its XT and AT counters, and the LCD
// kind with T4 and the three nops of z4lcd.inc.
TEST_F(VerifyListing, TheOtherKindsOfProject)
{
    Copy("vhf_uhf_led", "vhf_uhf.lst");
    const ProcessResult vhfUhf = Run({"--project", "1", "--xtal", "4", "--verify", "vhf_uhf.lst", "--gate",
        "start_vhf:end_vhf", "--gate", "start_uhf:end_uhf"});
    EXPECT_EQ(vhfUhf.Stderr, "");
    EXPECT_EQ(vhfUhf.ExitStatus, 0);
    EXPECT_THAT(vhfUhf.Stdout,
        EndsWith("gate start_vhf..end_vhf: 100000 cycles, target 100000: exact\n"
                 "gate start_uhf..end_uhf: 256000 cycles, target 256000: exact\n"
                 "the listing's counters are this run's: XT1=41 XT2=182 XT3=29 Z=1 AT1=71 AT2=128 AT3=9\n"));

    Copy("all_lcd", "all_lcd.lst");
    const ProcessResult lcd
        = Run({"--project", "10", "--xtal", "4", "--verify", "all_lcd.lst", "--gate", "start_gate:end_gate"});
    EXPECT_EQ(lcd.Stderr, "");
    EXPECT_EQ(lcd.ExitStatus, 0);
    EXPECT_THAT(lcd.Stdout, EndsWith(": exact\nthe listing's counters are this run's: T1=11 T2=4 T3=235 T4=248 Z=3\n"));
}

// Each listing that cannot be checked: status 2, a message that names the
// listing and says why, and no file written.
TEST_F(VerifyListing, ListingsThatCannotBeCheckedWriteNothing)
{
    Copy("all_led", "whole.lst");
    const std::string whole = FileText("whole.lst");
    fs::remove(directory_ / "whole.lst");
    const auto write
        = [this](const std::string& text) { std::ofstream(directory_ / "counter.lst", std::ios::binary) << text; };
    struct Case {
        const char* name;
        std::string listing; // the text of counter.lst, or the folder a listing is copied from
        bool copy;
        std::vector<std::string> more;
        std::string message;
    } cases[] = {
        {"AnAssemblerSource", ReadFile(fs::path(GATECALC_FIRMWARE_DIR) / "all_led.asm"), false, {},
            "counter.lst: not a listing of gpasm or MPASM (it has no \"LOC  OBJECT CODE\" heading)\n"},
        {"CutShort", whole.substr(0, whole.size() / 2), false, {},
            "counter.lst: the listing is cut short: it ends before its last lines (\"Errors : 0\")\n"},
        {"NoSymbolTable", whole.substr(0, whole.find("SYMBOL TABLE")) + whole.substr(whole.find("MEMORY USAGE MAP")),
            false, {},
            "counter.lst: the listing has no symbol table (list st=off?): the check needs its labels and counters\n"},
        {"AProcessorTheSimulatorLacks", "all_led", true, {"--processor", "16f690"},
            "counter.lst: the simulator does not know the 16f690; it simulates the 16f627, 16f627a, "},
        {"MissingLabel", "all_led", true, {"--gate", "start_gate:gate_end"},
            "gate start_gate..gate_end: label gate_end is not in the program\n"},
        {"ALabelOfNoInstruction", "all_led", true, {"--gate", "start_gate:cnt1"},
            "gate start_gate..cnt1: cnt1 is not the label of an instruction\n"},
        {"CountersFromNoSymbol", "all_led_numbers", true, {},
            "counter.lst: the symbol table has no T1, T2 or T3: the listing's counters come from no symbol, so they "
            "cannot be held against this run's (does the firmware include t1234led.inc?)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.copy)
            Copy(c.listing, "counter.lst");
        else
            write(c.listing);
        std::vector<std::string> args{"--xtal", "4", "--verify", "counter.lst"};
        const bool gateGiven = !c.more.empty() && c.more.front() == "--gate";
        if (!gateGiven)
            args.insert(args.end(), {"--gate", "start_gate:end_gate"});
        args.insert(args.end(), c.more.begin(), c.more.end());
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.ExitStatus, 2);
        EXPECT_THAT(result.Stderr, StartsWith("gatecalc-cli: "));
        EXPECT_THAT(result.Stderr, HasSubstr(c.message));
        EXPECT_EQ(result.Stdout, "");
        EXPECT_EQ(Files(), std::set<std::string>{"counter.lst"});
        fs::remove(directory_ / "counter.lst");
    }
    const ProcessResult missing = AllLed("missing.lst");
    EXPECT_EQ(missing.ExitStatus, 2);
    EXPECT_THAT(missing.Stderr, HasSubstr("missing.lst: cannot be read\n"));
    EXPECT_TRUE(Files().empty());
}

// The Windows build starts no gpasm: an assembler source is a failure that
// points to the listing.
TEST_F(VerifyListing, AnAssemblerSourceOnWindowsPointsToTheListing)
{
#ifndef _WIN32
    GTEST_SKIP() << "the Windows build's behaviour";
#endif
    const ProcessResult result = AllLed("counter.asm");
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_THAT(result.Stderr,
        EndsWith(
            "gatecalc-cli: --verify of an assembler source is not supported on Windows: it runs gpasm and gpsim as "
            "POSIX processes; assemble the firmware yourself (gpasm or MPASM) and give its listing: --verify "
            "FIRMWARE.lst\n"));
}

} // namespace
} // namespace gatecalc::testing
