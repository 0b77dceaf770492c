// The gate formulas of the skeletons and of variants with known changes,
// measured in gpsim by the trials of gatecalc-cli --measure: each must come
// back as the formula its loops add up to, and a gate whose count no delay
// loop gives must be refused with the counter that shows it.

#include "firmware_test.h"
#include "gate_measure.h"
#include "known_variants.h"
#include "loop_formula.h"
#include "simulated_gate.h"
#include "trial_files.h"
#include "variant.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <utility>
#include <vector>

namespace gatecalc::firmware {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class Measured : public FirmwareFolderTest {
protected:
    // variant.asm and gate_shapes.inc, made from a skeleton with edits, in
    // the test's folder.
    fs::path Variant(const std::string& skeleton, const Edits& source, const Edits& shapes = {}) const
    {
        std::ofstream(WorkDir() / "variant.asm", std::ios::binary) << Edited(ReadSkeletonFile(skeleton), source);
        std::ofstream(WorkDir() / "gate_shapes.inc", std::ios::binary)
            << Edited(ReadSkeletonFile("gate_shapes.inc"), shapes) << kLongerLoops;
        return WorkDir() / "variant.asm";
    }

    static cli::MeasureResult Measure(const fs::path& firmware, int row, std::vector<cli::GateLabels> gates = {},
        const std::string& processor = "", std::uint64_t cycleBound = cli::kGateCycleBound,
        cli::Simulator simulator = cli::Simulator::Gatecalc)
    {
        if (gates.empty())
            gates = {{"start_gate", "end_gate"}};
        cli::MeasureRequest request;
        request.Firmware = {firmware, {}, processor, {}};
        request.Row = row;
        for (std::size_t pass = 0; pass < gates.size(); ++pass)
            request.References.push_back(ProjectLoopFormula(row, pass == 1));
        request.Gates = std::move(gates);
        request.CycleBound = cycleBound;
        request.Simulation = simulator;
        return cli::MeasureFormulas(request);
    }
};

// Each skeleton's passes, measured once, give the formula of every project
// that builds on it: all twelve rows and the UHF passes of rows 1 to 3.
TEST_F(Measured, SkeletonsGiveTheirProjectsFormulas)
{
    struct Skeleton {
        const char* file;
        std::vector<int> rows;
    };
    const Skeleton skeletons[] = {{"all_led.asm", {0, 7, 8, 9}}, {"two_dot_led.asm", {6}},
        {"eight_digit_led.asm", {4, 5}}, {"all_lcd.asm", {10, 11}}};
    for (const Skeleton& skeleton : skeletons) {
        SCOPED_TRACE(skeleton.file);
        const cli::MeasureResult result = Measure(fs::path(GATECALC_FIRMWARE_DIR) / skeleton.file, skeleton.rows[0]);
        ASSERT_EQ(result.Failure, "");
        ASSERT_EQ(result.Passes.size(), 1U);
        for (const int row : skeleton.rows)
            EXPECT_EQ(cli::TermsOf(result.Passes[0].Formula), cli::TermsOf(ProjectLoopFormula(row, false))) << row;
        EXPECT_EQ(result.Passes[0].Formula, ProjectLoopFormula(skeleton.rows[0], false));
        EXPECT_TRUE(result.Passes[0].Proven);
    }

    // The UHF gate's nops are the builder's: none here.
    for (const char* name : {"vhf_uhf_led.asm", "gate_shapes.inc"})
        std::ofstream(WorkDir() / name, std::ios::binary) << ReadSkeletonFile(name);
    std::ofstream(WorkDir() / "counter.asm") << "UHF_Z   equ     0\n        #include \"vhf_uhf_led.asm\"\n";
    const cli::MeasureResult vhfUhf
        = Measure(WorkDir() / "counter.asm", 1, {{"start_vhf", "end_vhf"}, {"start_uhf", "end_uhf"}}, "16f628a");
    ASSERT_EQ(vhfUhf.Failure, "");
    ASSERT_EQ(vhfUhf.Passes.size(), 2U);
    for (const int row : {1, 2, 3}) {
        EXPECT_EQ(vhfUhf.Passes[0].Formula, ProjectLoopFormula(row, false));
        EXPECT_EQ(vhfUhf.Passes[1].Formula, ProjectLoopFormula(row, true));
    }
    EXPECT_TRUE(vhfUhf.Passes[1].Uhf);
}

class MeasuredVariant : public InFirmwareFolder<::testing::TestWithParam<VariantCase>> { };

TEST_P(MeasuredVariant, GivesTheKnownFormula)
{
    const VariantCase& c = GetParam();
    std::ofstream(WorkDir() / "variant.asm", std::ios::binary) << Edited(ReadSkeletonFile(c.skeleton), c.source);
    std::ofstream(WorkDir() / "gate_shapes.inc", std::ios::binary)
        << Edited(ReadSkeletonFile("gate_shapes.inc"), c.shapes) << kLongerLoops;
    cli::MeasureRequest request;
    request.Firmware = {WorkDir() / "variant.asm", {}, "", {}};
    request.Gates = {{"start_gate", "end_gate"}};
    request.Row = c.row;
    request.References = {ProjectLoopFormula(c.row, false)};
    const cli::MeasureResult result = cli::MeasureFormulas(request);
    ASSERT_EQ(result.Failure, "");
    ASSERT_EQ(result.Passes.size(), 1U);
    EXPECT_EQ(result.Passes[0].Formula, c.expected)
        << LoopFormulaText(result.Passes[0].Formula) << " instead of " << LoopFormulaText(c.expected);

    // The same gate counted in gpsim, the simulator's oracle, at counters of
    // a real run.
    cli::WriteTrialFiles(c.row, {cli::TrialCounters{41, 182, 29, 7, 1}});
    const cli::Assembly assembly
        = cli::Assemble(cli::FindProgram("gpasm"), {WorkDir() / "variant.asm", {WorkDir()}, "", {}}, WorkDir());
    ASSERT_EQ(cli::ListingProblem(assembly, "variant.asm"), "");
    std::string failure;
    const pic::ProcessorMap* map = cli::FirmwareMap(request.Firmware, failure);
    ASSERT_NE(map, nullptr) << failure;
    const cli::SimulatedGate ours
        = cli::CountGate(*map, *assembly.program, assembly.listing, request.Gates[0], cli::kGateCycleBound);
    const cli::GateRun gpsim
        = cli::MeasureGate(cli::FindProgram("gpsim"), assembly, request.Gates[0], cli::kGateCycleBound, WorkDir());
    ASSERT_TRUE(ours.Cycles.has_value()) << ours.Failure;
    ASSERT_TRUE(gpsim.cycles.has_value()) << gpsim.failure;
    EXPECT_EQ(*ours.Cycles, *gpsim.cycles);
    EXPECT_EQ(static_cast<std::int64_t>(*ours.Cycles), cli::TermsOf(c.expected).Count({41, 182, 29, 7, 1}));
}

INSTANTIATE_TEST_SUITE_P(Changes, MeasuredVariant, ::testing::ValuesIn(KnownVariants()), CaseName());

// The classic counter's chip: measured in Gatecalc's simulator as any
// other. gpsim does not simulate it: there it is named, with the chip gpsim
// does simulate at the same timing.
TEST_F(Measured, SixteenF84AMeasuresHereAndIsNamedForGpsim)
{
    const fs::path firmware = Variant("all_led.asm",
        {{"p=16f628a", "p=16f84a"}, {"p16f628a.inc", "p16f84a.inc"},
            {"        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC & _LVP_OFF & _BOREN_OFF & _MCLRE_ON\n",
                kSixteenF84Config}});
    const cli::MeasureResult measured = Measure(firmware, 0);
    ASSERT_EQ(measured.Failure, "");
    EXPECT_EQ(measured.Passes.at(0).Formula, ProjectLoopFormula(0, false));

    const cli::MeasureResult refused = Measure(firmware, 0, {}, "", cli::kGateCycleBound, cli::Simulator::Gpsim);
    EXPECT_EQ(refused.Status, cli::MeasureStatus::CheckFailed);
    EXPECT_EQ(refused.Failure,
        firmware.string()
            + ": gpsim does not simulate the 16f84a; it simulates the 16f84, which has the same instruction timing: "
              "give --processor 16f84");
    const cli::MeasureResult inGpsim = Measure(firmware, 0, {}, "16f84", cli::kGateCycleBound, cli::Simulator::Gpsim);
    ASSERT_EQ(inGpsim.Failure, "");
    EXPECT_EQ(inGpsim.Passes.at(0).Formula, ProjectLoopFormula(0, false));
    EXPECT_FALSE(inGpsim.Passes.at(0).Proven);
}

// In gpsim the formula is sampled: one cycle more for an even T1 is refused
// with T1 and the trial that showed it.
TEST_F(Measured, SampledInGpsimABranchOnT1IsRefusedNamingT1)
{
    const fs::path firmware = Variant("all_led.asm",
        {{"start_gate:\n",
            "start_gate:\n        movlw   T1\n        andlw   1\n        btfsc   STATUS,Z\n"
            "        goto    $+1\n"}});
    const cli::MeasureResult result = Measure(firmware, 0, {}, "", cli::kGateCycleBound, cli::Simulator::Gpsim);
    EXPECT_EQ(result.Status, cli::MeasureStatus::NotOfForm);
    EXPECT_THAT(result.Failure, HasSubstr("gate start_gate..end_gate: T1: the count does not grow evenly with T1"));
    EXPECT_THAT(result.Failure, HasSubstr("; trial T1="));
    EXPECT_TRUE(result.Passes.empty());
}

// The LCD gate run 255 times over: proven, but its counts pass 32 bits, so
// that no --formula could search it; said instead of printed.
TEST_F(Measured, AFormulaTheSearchCannotTakeIsNotPrinted)
{
    const fs::path firmware = Variant("all_lcd.asm",
        {{"start_gate:\n", "start_gate:\n        movlw   255\n        movwf   cnt_outer\nall_over:\n"},
            {"gate_nops:\n", "        decfsz  cnt_outer,f\n        goto    all_over\ngate_nops:\n"}});
    const cli::MeasureResult result = Measure(firmware, 10);
    EXPECT_EQ(result.Status, cli::MeasureStatus::NotOfForm);
    EXPECT_THAT(result.Failure, HasSubstr("gate start_gate..end_gate: the count is proven as "));
    EXPECT_THAT(result.Failure, HasSubstr(", but the search cannot take it: "));
    EXPECT_TRUE(result.Passes.empty());
}

// No T2 loop at all: no formula of the kind, said as such (it once divided by
// the missing term).
TEST_F(Measured, AGateWithoutItsT2LoopIsNoFormulaOfTheKind)
{
    const fs::path firmware = Variant("all_led.asm", {}, {{"delay3  t2, cnt2", "pad_cycles 4"}});
    const cli::MeasureResult result = Measure(firmware, 0);
    EXPECT_EQ(result.Status, cli::MeasureStatus::NotOfForm);
    EXPECT_EQ(result.Failure,
        "gate start_gate..end_gate: T2: its term in T2 is 0 cycles, which no LED kind's formula of whole loops has");
}

TEST_F(Measured, LabelsMissingOrNeverReachedAreNamed)
{
    const fs::path firmware = fs::path(GATECALC_FIRMWARE_DIR) / "all_led.asm";
    const cli::MeasureResult missing = Measure(firmware, 0, {{"start_gate", "gate_end"}});
    EXPECT_EQ(missing.Status, cli::MeasureStatus::CheckFailed);
    EXPECT_EQ(missing.Failure, "gate start_gate..gate_end: label gate_end is not in the program");

    // end_gate never reached: the gate waits for ever from the first trial on
    // (a bound of ten million cycles keeps the test short).
    const fs::path stuck = Variant("all_led.asm", {{"gate_nops:\n", "gate_nops:\n        goto    $\n"}});
    const cli::MeasureResult never = Measure(stuck, 0, {}, "", 10'000'000);
    EXPECT_EQ(never.Status, cli::MeasureStatus::CheckFailed);
    EXPECT_EQ(never.Failure, "gate start_gate..end_gate: end_gate not reached within 10000000 cycles from reset");
}

} // namespace
} // namespace gatecalc::firmware
