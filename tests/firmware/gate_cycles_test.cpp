// The counters of real calculations, built into gate skeletons with the loop
// shapes of the timing formulas and run in gpsim: from each gate's start
// label to its end label the cycle counter must show the target count
// exactly. This proves that the counters make the gate, not only that the
// formula adds up.

#include "calculate.h"
#include "fake_window.h"
#include "firmware_test.h"
#include "gate_check.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace gatecalc::firmware {
namespace {

using testing::FakeWindow;

struct TimedGate {
    const char* startLabel;
    const char* endLabel;
    std::uint64_t targetCount;
};

struct GateCase {
    const char* name;
    int row;
    const char* crystal;
    const char* predivider;
    const char* expected; // the VHF calibration reading against an observed 1000000
    const char* skeleton;
    std::vector<TimedGate> gates; // one per pass, in the order they run
};

constexpr const char* kEqualReading = "1000000";

std::vector<TimedGate> OneGate(std::uint64_t targetCount)
{
    return {{"start_gate", "end_gate", targetCount}};
}

std::vector<TimedGate> VhfUhfGates(std::uint64_t vhf, std::uint64_t uhf)
{
    return {{"start_vhf", "end_vhf", vhf}, {"start_uhf", "end_uhf", uhf}};
}

// Keeps test names and failure reports readable.
void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << c.name;
}

class CycleExactInBothSimulators : public FirmwareTest<GateCase> { };

TEST_P(CycleExactInBothSimulators, GateLastsTheTargetCount)
{
    const GateCase& c = GetParam();
    FakeWindow window;
    window.row = c.row;
    window.Set(InputField::Crystal, c.crystal);
    window.Set(InputField::If, "10.7");
    window.Set(InputField::Predivider, c.predivider);
    window.Set(InputField::Expected, c.expected);
    ASSERT_EQ(RunCalculate(window), CalcOutcome::AllFound);
    ASSERT_EQ(window.shownPasses.size(), c.gates.size());

    // The calculator only shows the UHF pass's Z; the skeleton takes it as UHF_Z.
    std::vector<std::string> defines;
    if (c.gates.size() == 2)
        defines.push_back("UHF_Z=" + window.shownPasses[1][4]);
    for (const cli::Simulator simulator : {cli::Simulator::Gatecalc, cli::Simulator::Gpsim}) {
        SCOPED_TRACE(simulator == cli::Simulator::Gpsim ? "gpsim" : "gatecalc");
        cli::GateCheck check{SkeletonRequest(c.skeleton, defines), simulator, {}, cli::kGateCycleBound};
        for (const TimedGate& gate : c.gates)
            check.gates.push_back({gate.startLabel, gate.endLabel});
        const cli::GateCheckResult result = cli::CheckGates(check);
        ASSERT_EQ(result.failure, "");
        ASSERT_EQ(result.cycles.size(), c.gates.size());
        for (std::size_t i = 0; i < c.gates.size(); ++i) {
            SCOPED_TRACE(c.gates[i].startLabel);
            EXPECT_EQ(result.cycles[i], c.gates[i].targetCount);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Calculations, CycleExactInBothSimulators,
    ::testing::Values(GateCase{"AllLed4MHz", 0, "4", "1", kEqualReading, "all_led", OneGate(100000)},
        GateCase{"AllLed7_3728MHz", 0, "7.3728", "1", kEqualReading, "all_led", OneGate(184320)},
        GateCase{"AllLed10MHz", 0, "10", "1", kEqualReading, "all_led", OneGate(250000)},
        GateCase{"AllLedCalibrated", 0, "4", "1", "1000100", "all_led", OneGate(100010)},
        GateCase{"AllLedHalfRatio", 0, "4", "1", "500000", "all_led", OneGate(50000)},
        GateCase{"TwoDotLed4MHz", 6, "4", "1", kEqualReading, "two_dot_led", OneGate(100000)},
        GateCase{"Atv128At4MHz", 7, "4", "1", kEqualReading, "all_led", OneGate(128000)},
        GateCase{"Atv256At4MHz", 8, "4", "1", kEqualReading, "all_led", OneGate(256000)},
        GateCase{"LedDivideBy2At4MHz", 9, "4", "2", kEqualReading, "all_led", OneGate(200000)},
        GateCase{"VhfUhf256At4MHz", 1, "4", "256", kEqualReading, "vhf_uhf_led", VhfUhfGates(100000, 256000)},
        GateCase{"VhfUhf64At4MHz", 2, "4", "64", kEqualReading, "vhf_uhf_led", VhfUhfGates(100000, 64000)},
        GateCase{"VhfUhf128At4MHz", 3, "4", "128", kEqualReading, "vhf_uhf_led", VhfUhfGates(100000, 128000)},
        GateCase{"EightDigit4MHz", 4, "4", "1", kEqualReading, "eight_digit_led", OneGate(1000000)},
        // The largest count of this shape: T1 = 251, T2 = T3 = 255, Z = 8.
        GateCase{"EightDigit7_22375MHz", 4, "7.22375", "1", kEqualReading, "eight_digit_led", OneGate(1805937)},
        GateCase{"EightDigitBy256At4MHz", 5, "4", "1", kEqualReading, "eight_digit_led", OneGate(256000)},
        GateCase{"AllLcd4MHz", 10, "4", "1", kEqualReading, "all_lcd", OneGate(100000)},
        GateCase{"AllLcd3_579545MHz", 10, "3.579545", "1", kEqualReading, "all_lcd", OneGate(89489)},
        GateCase{"AllLcd20MHz", 10, "20", "1", kEqualReading, "all_lcd", OneGate(500000)},
        GateCase{"LcdDivideBy2At4MHz", 11, "4", "2", kEqualReading, "all_lcd", OneGate(200000)}),
    CaseName());

} // namespace
} // namespace gatecalc::firmware
