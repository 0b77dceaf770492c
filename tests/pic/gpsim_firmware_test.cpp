// The firmware's gate skeletons (tests/firmware) with the include files of
// real calculations, assembled by gpasm and run in gpsim and in the
// simulator from power-on to the end label: the same cycle count and state
// there, and at cycle bounds on the way.

#include "calculate.h"
#include "fake_window.h"
#include "gate_check.h"
#include "gpsim_differential.h"
#include "intel_hex.h"
#include "known_variants.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// The include files of a calculation of row at crystal into folder, and the
// UHF pass's Z as the VHF/UHF skeleton takes it (gpasm -D UHF_Z=n).
std::vector<std::string> CalculatedIncludes(
    int row, const char* crystal, const char* predivider, const std::filesystem::path& folder)
{
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    testing::FakeWindow window;
    window.row = row;
    window.Set(InputField::Crystal, crystal);
    window.Set(InputField::Predivider, predivider);
    const CalcOutcome outcome = RunCalculate(window);
    std::filesystem::current_path(start);
    EXPECT_EQ(outcome, CalcOutcome::AllFound);
    std::vector<std::string> defines;
    if (window.shownPasses.size() == 2)
        defines.push_back("UHF_Z=" + window.shownPasses[1][4]);
    return defines;
}

// The firmware run from power-on to endLabel in gpsim and in the simulator:
// the same cycles and state there and at two cycle bounds on the way.
void RunsAsInGpsim(const Tools& toolchain, const cli::AssembleRequest& request, const std::filesystem::path& folder,
    const std::string& endLabel, std::uint32_t seed, const std::string& name)
{
    const cli::Assembly assembly = cli::Assemble(toolchain.gpasm, request, folder);
    ASSERT_TRUE(assembly.Succeeded()) << assembly.gpasm.output;
    ASSERT_EQ(assembly.listing.symbols.count(endLabel), 1U);
    const auto endAddress = static_cast<std::uint16_t>(assembly.listing.symbols.at(endLabel));
    std::string failure;
    const std::optional<Program> program = cli::ReadIntelHex(ReadBytes(folder / "firmware.hex"), failure);
    ASSERT_TRUE(program) << failure;
    const Image image{program->words, program->config, {}};
    const ProcessorMap* map = cli::FirmwareMap(request, failure);
    ASSERT_NE(map, nullptr) << failure;

    const std::vector<std::uint64_t> boundaries = Boundaries(*map, image, endAddress, kFirmwareBudget);
    const std::vector<Outcome> outcomes = RunJobs(
        toolchain, {{assembly.codFile, endAddress, kFirmwareBudget}},
        [&](std::size_t, std::uint64_t) { return PickBounds(boundaries, seed, 2); }, folder);
    ASSERT_EQ(outcomes.front().failure, "");
    const Held held = HoldAgainst(*map, image, endAddress, kFirmwareBudget, outcomes.front(), boundaries);
    EXPECT_EQ(held.difference, "");
    EXPECT_EQ(held.boundStops, 2U);

    Figures& figures = SummaryOf(name);
    figures.programs = 1;
    figures.Add(held);
    figures.mismatches = held.difference.empty() ? 0 : 1;
    RecordFigures(figures);
}

TEST_P(Skeleton, RunsAsInGpsimToItsEnd)
{
    const Firmware& f = GetParam();
    const testing::ScratchDirectory includes; // the calculator writes its include files here
    const std::vector<std::string> defines = CalculatedIncludes(f.row, f.crystal, f.predivider, includes.path());
    const std::filesystem::path source
        = std::filesystem::path(GATECALC_FIRMWARE_DIR) / (std::string(f.skeleton) + ".asm");
    RunsAsInGpsim(Toolchain(), {source, {includes.path()}, "", defines}, Folder(), f.endLabel,
        static_cast<std::uint32_t>(f.row * 1000), std::string(f.skeleton) + ".asm " + f.name);
}

class Variant : public GpsimTest<::testing::TestWithParam<firmware::VariantCase>> { };

// Each variant --measure reads, with the include files of a run at 4 MHz.
TEST_P(Variant, RunsAsInGpsimToItsEnd)
{
    const firmware::VariantCase& c = GetParam();
    const testing::ScratchDirectory folder;
    std::ofstream(folder.path() / "variant.asm", std::ios::binary)
        << firmware::Edited(firmware::ReadSkeletonFile(c.skeleton), c.source);
    std::ofstream(folder.path() / "gate_shapes.inc", std::ios::binary)
        << firmware::Edited(firmware::ReadSkeletonFile("gate_shapes.inc"), c.shapes) << firmware::kLongerLoops;
    CalculatedIncludes(c.row, "4", "1", folder.path());
    RunsAsInGpsim(Toolchain(), {folder.path() / "variant.asm", {folder.path()}, "", {}}, Folder(), "end_gate",
        static_cast<std::uint32_t>(c.row * 1000 + 1), std::string("variant ") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Measured, Variant, ::testing::ValuesIn(firmware::KnownVariants()),
    [](const ::testing::TestParamInfo<firmware::VariantCase>& variant) { return std::string(variant.param.name); });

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
