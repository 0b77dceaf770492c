// The firmware's gate skeletons (tests/firmware) with the include files of
// real calculations, assembled by gpasm and run in gpsim and in the
// simulator from power-on to the end label: the same cycle count and state
// there, and at cycle bounds on the way.

#include "calculate.h"
#include "fake_window.h"
#include "gate_check.h"
#include "gpsim_differential.h"
#include "intel_hex.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace gatecalc::pic::gpsim {
namespace {

constexpr std::uint64_t kFirmwareBudget = 4'000'000; // the longest gate here is a million cycles

struct Firmware {
    const char* name;
    int row; // the project row whose include files the skeleton takes
    const char* crystal;
    const char* predivider;
    const char* skeleton;
    const char* endLabel;
};

void PrintTo(const Firmware& firmware, std::ostream* out)
{
    *out << firmware.name;
}

class Skeleton : public GpsimTest<::testing::TestWithParam<Firmware>> { };

TEST_P(Skeleton, RunsAsInGpsimToItsEnd)
{
    const Firmware& f = GetParam();
    const testing::ScratchDirectory includes; // the calculator writes its include files here
    testing::FakeWindow window;
    window.row = f.row;
    window.Set(InputField::Crystal, f.crystal);
    window.Set(InputField::Predivider, f.predivider);
    ASSERT_EQ(RunCalculate(window), CalcOutcome::AllFound);
    // The calculator shows only the UHF pass's Z; the VHF/UHF skeleton takes it as UHF_Z.
    std::vector<std::string> defines;
    if (window.shownPasses.size() == 2)
        defines.push_back("UHF_Z=" + window.shownPasses[1][4]);

    const std::filesystem::path source
        = std::filesystem::path(GATECALC_FIRMWARE_DIR) / (std::string(f.skeleton) + ".asm");
    const cli::Assembly assembly = cli::Assemble(Toolchain().gpasm, {source, {includes.path()}, "", defines}, Folder());
    ASSERT_TRUE(assembly.Succeeded()) << assembly.gpasm.output;
    ASSERT_EQ(assembly.listing.symbols.count(f.endLabel), 1U);
    const auto endAddress = static_cast<std::uint16_t>(assembly.listing.symbols.at(f.endLabel));
    std::string failure;
    const std::optional<Program> program = cli::ReadIntelHex(ReadBytes(Folder() / "firmware.hex"), failure);
    ASSERT_TRUE(program) << failure;
    const Image image{program->words, program->config, {}};

    const ProcessorMap& map = *FindProcessor("16f628a");
    const std::vector<std::uint64_t> boundaries = Boundaries(map, image, endAddress, kFirmwareBudget);
    const auto seed = static_cast<std::uint32_t>(f.row * 1000 + static_cast<int>(boundaries.size() % 1000));
    const std::vector<Outcome> outcomes = RunJobs(
        Toolchain(), {{assembly.codFile, endAddress, kFirmwareBudget}},
        [&](std::size_t, std::uint64_t) { return PickBounds(boundaries, seed, 2); }, Folder());
    ASSERT_EQ(outcomes.front().failure, "");
    const Held held = HoldAgainst(map, image, endAddress, kFirmwareBudget, outcomes.front(), boundaries);
    EXPECT_EQ(held.difference, "");
    EXPECT_EQ(held.boundStops, 2U);

    Figures& figures = SummaryOf(std::string(f.skeleton) + ".asm " + f.name);
    figures.programs = 1;
    figures.Add(held);
    figures.mismatches = held.difference.empty() ? 0 : 1;
    RecordFigures(figures);
}

INSTANTIATE_TEST_SUITE_P(Calculations, Skeleton,
    ::testing::Values(Firmware{"4MHz", 0, "4", "1", "all_led", "end_gate"},
        Firmware{"10MHz", 0, "10", "1", "all_led", "end_gate"}, Firmware{"4MHz", 10, "4", "1", "all_lcd", "end_gate"},
        Firmware{"3_579545MHz", 10, "3.579545", "1", "all_lcd", "end_gate"},
        Firmware{"Predivider256At4MHz", 1, "4", "256", "vhf_uhf_led", "end_uhf"},
        Firmware{"4MHz", 4, "4", "1", "eight_digit_led", "end_gate"},
        Firmware{"4MHz", 6, "4", "1", "two_dot_led", "end_gate"},
        Firmware{"7_3728MHz", 6, "7.3728", "1", "two_dot_led", "end_gate"}),
    [](const ::testing::TestParamInfo<Firmware>& firmware) {
        return std::string(firmware.param.skeleton) + "_" + firmware.param.name;
    });

} // namespace
} // namespace gatecalc::pic::gpsim
