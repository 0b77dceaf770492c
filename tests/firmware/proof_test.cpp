// Gates that a sampled check would measure as exact, each steered by a
// counter at one value or bent by arithmetic on it: --measure's proof must
// refuse every one (exit status 3 in gatecalc-cli) and name the counter and
// the instruction or directive through which it steers the gate. And the
// shapes it must keep taking: T2+1 loaded, and the skeletons themselves.

#include "firmware_test.h"
#include "gate_measure.h"
#include "loop_formula.h"
#include "variant.h"

#include <gmock/gmock.h>

#include <ostream>

namespace gatecalc::firmware {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Adversary {
    const char* name;
    const char* skeleton;
    int row;
    Edits source;
    Edits shapes;
    std::vector<cli::GateLabels> gates;
    std::vector<const char*> says; // each in the failure
};

void PrintTo(const Adversary& c, std::ostream* out)
{
    *out << c.name;
}

class Refused : public InFirmwareFolder<::testing::TestWithParam<Adversary>> { };

const std::vector<cli::GateLabels> kGate{{"start_gate", "end_gate"}};
const std::vector<cli::GateLabels> kVhfUhfGates{{"start_vhf", "end_vhf"}, {"start_uhf", "end_uhf"}};

TEST_P(Refused, NamesTheCounterAndWhereItSteers)
{
    const Adversary& c = GetParam();
    std::string source = Edited(ReadSkeletonFile(c.skeleton), c.source);
    if (std::string(c.skeleton) == "vhf_uhf_led.asm")
        source = "UHF_Z   equ     0\n" + source;
    std::ofstream(WorkDir() / "variant.asm", std::ios::binary) << source;
    std::ofstream(WorkDir() / "gate_shapes.inc", std::ios::binary)
        << Edited(ReadSkeletonFile("gate_shapes.inc"), c.shapes) << kLongerLoops;
    cli::MeasureRequest request;
    request.Firmware = {WorkDir() / "variant.asm", {}, "", {}};
    request.Gates = c.gates;
    request.Row = c.row;
    for (std::size_t pass = 0; pass < c.gates.size(); ++pass)
        request.References.push_back(ProjectLoopFormula(c.row, pass == 1));
    const cli::MeasureResult result = cli::MeasureFormulas(request);
    EXPECT_EQ(result.Status, cli::MeasureStatus::NotOfForm) << result.Failure;
    for (const char* part : c.says)
        EXPECT_THAT(result.Failure, HasSubstr(part));
    EXPECT_TRUE(result.Passes.empty());
    std::cout << "  " << c.name << ": " << result.Failure << "\n";
}

const char* const kLcdNopsInTheT3Loop = "        #include \"z4lcd.inc\"\n        decfsz  cnt3,f";

INSTANTIATE_TEST_SUITE_P(Adversaries, Refused,
    ::testing::Values(
        // One cycle more only when Z = 1: an assembler conditional on the
        // nops' own length, which no counter symbol shows.
        Adversary{"OneCycleMoreAtZOne", "all_led.asm", 0,
            {{"end_gate:\n", "        if ($ - gate_nops) == 1\n        nop\n        endif\nend_gate:\n"}}, {}, kGate,
            {"gate start_gate..end_gate: Z: the nops of the Z file do not each run once in the gate: 1 nop adds 2 "
             "cycles, not 1"}},
        Adversary{"OneCycleMoreAtT2Is182", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        if T2 == 182\n        nop\n        endif\n"}}, {}, kGate,
            {"T2 steers the assembly through the directive at line ", ": if T2 == 182"}},
        Adversary{"OneCycleMoreAtT3Is235", "all_lcd.asm", 10,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T3\n        xorlw   235\n        btfsc   STATUS,Z\n"
                "        nop\n"}},
            {}, kGate, {"T3 steers the gate: the skip of btfsc 0x03,2 at 0x", ": btfsc STATUS,Z) depends on it"}},
        Adversary{"ComputedGotoOnT1", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T1\n        andlw   3\n        addwf   PCL,f\n"
                "        nop\n        nop\n        nop\n        nop\n"}},
            {}, kGate, {"T1 steers the gate: the computed goto addwf 0x02,f at 0x", ": addwf PCL,f) depends on it"}},
        Adversary{"ProductOfTwoCounters", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        movlw   T1*T2\n        movwf   cnt4\n"}}, {}, kGate,
            {"T1 is loaded through an expression that cannot be followed at line ", ": movlw T1*T2"}},
        // T2 - 1 makes 256 turns at T2 = 1.
        Adversary{"TwoMinusOneLoaded", "all_led.asm", 0, {}, {{"delay3  t2, cnt2", "delay3  t2-1, cnt2"}}, kGate,
            {"the loop of T2 at 0x", "(line ", "decfsz cnt2,f) runs 256 times at T2 = 1 and 1 time at T2 = 2"}},
        Adversary{"OtherPassCounterInTheUhfGate", "vhf_uhf_led.asm", 1,
            {{"start_uhf:\n", "start_uhf:\n        delay3  XT2, cnt4\n"}}, {}, kVhfUhfGates,
            {"gate start_uhf..end_uhf: the gate runs a loop of XT2, a counter of the other pass, at 0x",
                "decfsz cnt4,f)"}},
        Adversary{"NopsInsideTheT3Loop", "all_lcd.asm", 10,
            {{"        decfsz  cnt3,f", kLcdNopsInTheT3Loop}, {"gate_nops:\n        #include \"z4lcd.inc\"\n", ""}}, {},
            kGate,
            {"Z: the nops of the Z file do not each run once in the gate: 1 nop adds T3 cycles, not 1 (are they "
             "inside a loop?)"}},
        Adversary{"T1LoopInsideAT1Loop", "all_lcd.asm", 10, {{"movlw   T2\n", "movlw   T1\n"}}, {}, kGate,
            {"the loop of T1 at 0x", "runs inside another loop of T1, counted at 0x", "T1 times T1"}},
        Adversary{"BranchOnAnEvenT1", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T1\n        andlw   1\n        btfsc   STATUS,Z\n"
                "        goto    $+1\n"}},
            {}, kGate, {"T1 steers the gate: the skip of btfsc 0x03,2 at 0x"}}),
    CaseName());

// T2 + 1 loaded holds for every T2: at 255 the register starts at 0 and
// the loop turns 256 times, T2 + 1 still.
TEST_F(FirmwareFolderTest, TwoPlusOneLoadedIsProven)
{
    std::ofstream(WorkDir() / "variant.asm", std::ios::binary) << ReadSkeletonFile("all_led.asm");
    std::ofstream(WorkDir() / "gate_shapes.inc", std::ios::binary)
        << Edited(ReadSkeletonFile("gate_shapes.inc"), {{"delay3  t2, cnt2", "delay3  t2+1, cnt2"}});
    cli::MeasureRequest request;
    request.Firmware = {WorkDir() / "variant.asm", {}, "", {}};
    request.Gates = kGate;
    request.References = {ProjectLoopFormula(0, false)};
    const cli::MeasureResult result = cli::MeasureFormulas(request);
    ASSERT_EQ(result.Failure, "");
    ASSERT_EQ(result.Passes.size(), 1U);
    EXPECT_TRUE(result.Passes[0].Proven);
    EXPECT_EQ(result.Passes[0].Formula, LedLoopFormula({60, 7, 36, 9, 12}));
}

// A register or an equ constant given as a gate label is refused before
// anything is simulated.
TEST_F(FirmwareFolderTest, RegisterOrConstantAsGateLabelIsRefusedAtOnce)
{
    for (const char* label : {"cnt1", "T1", "PORTB"}) {
        cli::MeasureRequest request;
        request.Firmware = {fs::path(GATECALC_FIRMWARE_DIR) / "all_led.asm", {}, "", {}};
        request.Gates = {{label, "end_gate"}};
        request.References = {ProjectLoopFormula(0, false)};
        request.CycleBound = 1; // a simulation would stop at once with another message
        const cli::MeasureResult result = cli::MeasureFormulas(request);
        EXPECT_EQ(result.Status, cli::MeasureStatus::CheckFailed);
        EXPECT_EQ(result.Failure,
            "gate " + std::string(label) + "..end_gate: " + label + " is not the label of an instruction");
    }
}

} // namespace
} // namespace gatecalc::firmware
