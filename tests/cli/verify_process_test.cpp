// gatecalc-cli --verify as a firmware build runs it: the include files go
// into one folder, the firmware sits in another, and the gates of the
// project's gate skeletons are measured and held against the targets.

#include "gate_check.h"
#include "process_runner.h"
#include "scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace gatecalc::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path kSkeletons = GATECALC_FIRMWARE_DIR;
const std::string kAllLed4MHz = "T1=41 T2=182 T3=29 T4= Z=1\n";

// A folder with out/ (the include files; the program runs there) and fw/
// (the firmware: the skeletons and the loop blocks they include).
class VerifyProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"gpasm", "gpsim"}) {
            if (cli::FindProgram(program).empty())
                GTEST_SKIP() << program << " is not installed (package gputils / gpsim)";
        }
        ASSERT_EQ(scratch_.Failure(), "");
        root_ = scratch_.Path();
        fs::create_directory(Out());
        fs::create_directory(Fw());
        for (const char* name : {"all_led.asm", "vhf_uhf_led.asm", "gate_shapes.inc"})
            fs::copy_file(kSkeletons / name, Fw() / name);
    }

    fs::path Out() const { return root_ / "out"; }
    fs::path Fw() const { return root_ / "fw"; }

    ProcessResult Run(const std::vector<std::string>& args) const { return RunProcess(GATECALC_CLI_PATH, args, Out()); }

    // all_led.asm in fw/ with text put in front of the line that holds marker.
    void ChangeAllLed(const std::string& marker, const std::string& text) const
    {
        std::ifstream in(Fw() / "all_led.asm", std::ios::binary);
        std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        source.insert(source.find(marker), text);
        std::ofstream(Fw() / "all_led.asm", std::ios::binary) << source;
    }

    static std::set<std::string> Files(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::vector<std::string> AllLedAt4MHz(const std::vector<std::string>& more) const
    {
        std::vector<std::string> args{"--project", "0", "--xtal", "4", "--verify", (Fw() / "all_led.asm").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    ScratchFolder scratch_{"gatecalc-verify-test-"};
    fs::path root_;
};

TEST_F(VerifyProcess, ExactGateEndsTheOutputAndLeavesNoFiles)
{
    const ProcessResult result = Run(AllLedAt4MHz({"--gate", "start_gate:end_gate"}));
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_THAT(
        result.Stdout, EndsWith(kAllLed4MHz + "gate start_gate..end_gate: 100000 cycles, target 100000: exact\n"));
    EXPECT_EQ(Files(Out()), (std::set<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc"}));
    EXPECT_EQ(Files(Fw()), (std::set<std::string>{"all_led.asm", "vhf_uhf_led.asm", "gate_shapes.inc"}));
}

TEST_F(VerifyProcess, OnePaddingNopMoreIsOneCycleTooLongWithStatus3)
{
    ChangeAllLed("gate_nops:", "        nop\n");
    const ProcessResult result = Run(AllLedAt4MHz({"--gate", "start_gate:end_gate"}));
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.ExitStatus, 3);
    EXPECT_THAT(result.Stdout,
        EndsWith(kAllLed4MHz + "gate start_gate..end_gate: 100001 cycles, target 100000: 1 cycle too long\n"));
}

// Both gates of a VHF/UHF project. The skeleton takes the UHF gate's Z from
// a symbol, so a small firmware defines it and includes the skeleton, whose
// list directive it does not see: --processor names the chip.
TEST_F(VerifyProcess, TwoGatesHeldAgainstTheVhfAndUhfTargets)
{
    std::ofstream(Fw() / "counter.asm") << "UHF_Z   equ     1\n        #include \"vhf_uhf_led.asm\"\n";
    const std::vector<std::string> args{"--project", "1", "--xtal", "4", "--verify", (Fw() / "counter.asm").string(),
        "--gate", "start_vhf:end_vhf", "--gate", "start_uhf:end_uhf"};
    const ProcessResult withoutProcessor = Run(args);
    EXPECT_EQ(withoutProcessor.ExitStatus, 2);
    EXPECT_THAT(withoutProcessor.Stderr, HasSubstr("counter.asm: no processor or list p= directive"));

    std::vector<std::string> withProcessor = args;
    withProcessor.insert(withProcessor.end(), {"--processor", "16f628a"});
    const ProcessResult result = Run(withProcessor);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_THAT(result.Stdout,
        EndsWith("gate start_vhf..end_vhf: 100000 cycles, target 100000: exact\n"
                 "gate start_uhf..end_uhf: 256000 cycles, target 256000: exact\n"));
}

TEST_F(VerifyProcess, JsonGivesEachPassItsMeasuredCycles)
{
    ChangeAllLed("gate_nops:", "        nop\n");
    const ProcessResult result = Run(AllLedAt4MHz({"--json", "--gate", "start_gate:end_gate"}));
    EXPECT_EQ(result.ExitStatus, 3);
    const nlohmann::json report = nlohmann::json::parse(result.Stdout);
    ASSERT_EQ(report["passes"].size(), 1U);
    EXPECT_EQ(report["passes"][0]["target_cycles"], 100000);
    EXPECT_EQ(report["passes"][0]["measured_cycles"], 100001);

    // A VHF/UHF project checked on its first gate only.
    std::ofstream(Fw() / "counter.asm") << "UHF_Z   equ     1\n        #include \"vhf_uhf_led.asm\"\n";
    const ProcessResult vhfOnly = Run({"--project", "1", "--xtal", "4", "--json", "--verify",
        (Fw() / "counter.asm").string(), "--gate", "start_vhf:end_vhf", "--processor", "16f628a"});
    EXPECT_EQ(vhfOnly.ExitStatus, 0);
    const nlohmann::json passes = nlohmann::json::parse(vhfOnly.Stdout)["passes"];
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[0]["measured_cycles"], 100000);
    EXPECT_TRUE(passes[1]["measured_cycles"].is_null());
}

// FIRMWARE is read from the folder the program started in, -C only moves
// the include files.
TEST_F(VerifyProcess, RelativeFirmwareWithDirectory)
{
    const ProcessResult result = RunProcess(GATECALC_CLI_PATH,
        {"-C", "out", "--project", "0", "--xtal", "4", "--verify", "fw/all_led.asm", "--gate", "start_gate:end_gate"},
        root_);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_THAT(result.Stdout, EndsWith("100000 cycles, target 100000: exact\n"));
}

TEST_F(VerifyProcess, FailuresNameTheProblemWithStatus2)
{
    struct Case {
        const char* name;
        std::vector<std::string> more;
        const char* change; // inserted in front of gate_nops:, or nullptr
        std::string stderrStart;
    } cases[] = {
        {"MissingLabel", {"--gate", "start_gate:gate_end"}, nullptr,
            "gatecalc-cli: gate start_gate..gate_end: label gate_end is not in the program\n"},
        {"AssemblyError", {"--gate", "start_gate:end_gate"}, "        bogus   3\n",
            "gatecalc-cli: gpasm cannot assemble " + (Fw() / "all_led.asm").string() + ":\n  "
                + (Fw() / "all_led.asm").string() + ":"},
        {"NoGate", {}, nullptr, "gatecalc-cli: --verify needs at least one --gate FROM:TO\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change != nullptr)
            ChangeAllLed("gate_nops:", c.change);
        const ProcessResult result = Run(AllLedAt4MHz(c.more));
        EXPECT_EQ(result.ExitStatus, 2);
        EXPECT_THAT(result.Stderr, StartsWith(c.stderrStart));
        EXPECT_THAT(result.Stdout, ::testing::Not(HasSubstr("gate start_gate")));
    }
    // The assembly error shows gpasm's own line.
    EXPECT_THAT(Run(AllLedAt4MHz({"--gate", "start_gate:end_gate"})).Stderr,
        HasSubstr("Error[181]   Unknown opcode: \"bogus\""));
    // --verify without --gate calculates nothing.
    fs::remove_all(Out());
    fs::create_directory(Out());
    EXPECT_EQ(Run(AllLedAt4MHz({})).ExitStatus, 2);
    EXPECT_TRUE(Files(Out()).empty());
}

// A calculation that does not find every counter checks nothing and keeps
// its status: the firmware named here does not even exist.
TEST_F(VerifyProcess, CalculationWithoutEveryCounterChecksNothing)
{
    const std::vector<std::string> verify{"--verify", "missing.asm", "--gate", "start_gate:end_gate"};
    const std::vector<std::vector<std::string>> runs{
        {"--xtal", ""}, // refused
        {"--xtal", "20"}, // no solution
        {"--project", "1", "--xtal", "12", "--gate", "u0:u1"}, // the UHF search finds none
    };
    for (std::vector<std::string> args : runs) {
        SCOPED_TRACE(args[1]);
        args.insert(args.end(), verify.begin(), verify.end());
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.ExitStatus, 1);
        EXPECT_EQ(result.Stderr, "");
        EXPECT_THAT(result.Stdout, ::testing::Not(HasSubstr("gate ")));
    }
}

// --measure of a gate with one nop more in each turn of its T2 loop: the
// formula in both forms, what differs from the project's, and no file
// anywhere but in its scratch folders. The measured --formula then verifies
// exactly at three crystals.
TEST_F(VerifyProcess, MeasuredFormulaThenVerifiesAtThreeCrystals)
{
    std::ifstream in(Fw() / "gate_shapes.inc", std::ios::binary);
    std::string shapes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    shapes.replace(shapes.find("delay3  t2, cnt2"), 16, "delay4  t2, cnt2");
    std::ofstream(Fw() / "gate_shapes.inc", std::ios::binary)
        << shapes << "delay4  macro count, reg\n        local   turn\n        movlw   count\n        movwf   reg\n"
        << "turn:   nop\n        decfsz  reg,f\n        goto    turn\n        endm\n";
    const std::string firmware = (Fw() / "all_led.asm").string();
    const ProcessResult measured = Run({"--measure", firmware, "--gate", "start_gate:end_gate"});
    EXPECT_EQ(measured.Stderr, "");
    EXPECT_EQ(measured.ExitStatus, 0);
    EXPECT_EQ(measured.Stdout,
        "gate start_gate..end_gate: proven for every T1, T2 and T3 from 1 to 255 and Z from 0 to 8 (13 programs, 81 "
        "runs in the simulator)\n"
        "  formula:   60*[7*(36 + 3*T1) + 6 + 4*T2] + 12 + 3*T3 + Z\n"
        "  --formula: led:60,7,36,6,12/3,4,3\n"
        "  equals:    no project's formula\n"
        "  differs from project 0 All LED:\n"
        "    the T2 loop takes 4 cycles a turn, the project's formula 3\n");
    EXPECT_TRUE(Files(Out()).empty());
    EXPECT_EQ(Files(Fw()), (std::set<std::string>{"all_led.asm", "vhf_uhf_led.asm", "gate_shapes.inc"}));

    const nlohmann::json report
        = nlohmann::json::parse(Run({"--json", "--measure", firmware, "--gate", "start_gate:end_gate"}).Stdout);
    EXPECT_TRUE(report["failure"].is_null());
    ASSERT_EQ(report["passes"].size(), 1U);
    const nlohmann::json& pass = report["passes"][0];
    EXPECT_EQ(pass["trials"], 81);
    EXPECT_EQ(pass["every_trial_exact"], true);
    EXPECT_EQ(pass["proven"], true);
    EXPECT_TRUE(pass["seed"].is_null());
    EXPECT_EQ(pass["formula_argument"], "led:60,7,36,6,12/3,4,3");
    EXPECT_EQ(pass["equals"], nlohmann::json::array());
    EXPECT_EQ(
        pass["differences"], nlohmann::json::array({"the T2 loop takes 4 cycles a turn, the project's formula 3"}));

    for (const char* crystal : {"4", "7.3728", "10"}) {
        SCOPED_TRACE(crystal);
        const ProcessResult verified = Run({"--formula", pass["formula_argument"], "--cycles-per-mhz", "25000",
            "--xtal", crystal, "--verify", firmware, "--gate", "start_gate:end_gate"});
        EXPECT_EQ(verified.ExitStatus, 0);
        EXPECT_THAT(verified.Stdout, EndsWith(": exact\n"));
    }
}

TEST_F(VerifyProcess, MeasureRefusesABranchOnT1WithStatus3)
{
    ChangeAllLed(
        "        led_nest", "        movlw   T1\n        andlw   1\n        btfsc   STATUS,Z\n        goto    $+1\n");
    const ProcessResult result = Run({"--measure", (Fw() / "all_led.asm").string(), "--gate", "start_gate:end_gate"});
    EXPECT_EQ(result.ExitStatus, 3);
    EXPECT_THAT(result.Stderr,
        StartsWith("gatecalc-cli: gate start_gate..end_gate: T1 steers the gate: the skip of "
                   "btfsc 0x03,2 at 0x0003 (line 20: btfsc STATUS,Z) depends on it\n"));
    EXPECT_EQ(result.Stdout, "");
    EXPECT_TRUE(Files(Out()).empty());

    // Sampled in gpsim, the same branch shows in a trial.
    const ProcessResult sampled
        = Run({"--measure", (Fw() / "all_led.asm").string(), "--gate", "start_gate:end_gate", "--simulator", "gpsim"});
    EXPECT_EQ(sampled.ExitStatus, 3);
    EXPECT_THAT(sampled.Stderr,
        StartsWith("gatecalc-cli: gate start_gate..end_gate: T1: the count does not grow evenly with T1"));
    EXPECT_THAT(sampled.Stderr, HasSubstr("; trial T1="));
}

// The program of a verified build, kept where FILE says from the folder the
// program started in (as FIRMWARE is), only when every gate is exact.
TEST_F(VerifyProcess, HexOfAnExactBuildOnly)
{
    const std::vector<std::string> args{"-C", "out", "--project", "0", "--xtal", "4", "--verify", "fw/all_led.asm",
        "--gate", "start_gate:end_gate", "--hex", "fw/counter.hex"};
    const ProcessResult exact = RunProcess(GATECALC_CLI_PATH, args, root_);
    EXPECT_EQ(exact.Stderr, "");
    EXPECT_EQ(exact.ExitStatus, 0);
    std::ifstream in(Fw() / "counter.hex", std::ios::binary);
    const std::string hex{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_THAT(hex, StartsWith(":"));
    EXPECT_THAT(hex, HasSubstr(":00000001FF"));
    EXPECT_EQ(Files(Fw()), (std::set<std::string>{"all_led.asm", "counter.hex", "vhf_uhf_led.asm", "gate_shapes.inc"}));

    fs::remove(Fw() / "counter.hex");
    ChangeAllLed("gate_nops:", "        nop\n");
    const ProcessResult off = RunProcess(GATECALC_CLI_PATH, args, root_);
    EXPECT_EQ(off.ExitStatus, 3);
    EXPECT_FALSE(fs::exists(Fw() / "counter.hex"));

    // A FILE whose folder is missing fails before the run writes anything.
    fs::remove_all(Out());
    fs::create_directory(Out());
    std::vector<std::string> missing = args;
    missing.back() = "nowhere/counter.hex";
    const ProcessResult refused = RunProcess(GATECALC_CLI_PATH, missing, root_);
    EXPECT_EQ(refused.ExitStatus, 2);
    EXPECT_THAT(refused.Stderr, StartsWith("gatecalc-cli: " + (root_ / "nowhere").string() + ": "));
    EXPECT_TRUE(Files(Out()).empty());
}

} // namespace
} // namespace gatecalc::testing
