// A listing that gpasm wrote, as a builder assembles (no -L, no -w), stands
// for the program it built: the words and the configuration word read from
// it are those of gpasm's .hex, for every shape of gate skeleton, and
// checking the listing counts each gate at its target with the counters the
// run wrote.

#include "calculate.h"
#include "fake_window.h"
#include "firmware_test.h"
#include "intel_hex.h"
#include "listing_check.h"
#include "listing_program.h"
#include "run_program.h"
#include "scratch_dir.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace gatecalc::firmware {
namespace {

namespace fs = std::filesystem;
using testing::FakeWindow;
using testing::ReadFile;

struct ListedGate {
    const char* from;
    const char* to;
    std::uint64_t target;
};

struct ListingCase {
    const char* name;
    int row;
    const char* crystal;
    const char* predivider;
    const char* skeleton;
    std::vector<ListedGate> gates;
};

void PrintTo(const ListingCase& c, std::ostream* out)
{
    *out << c.name;
}

class ListingOfTheBuild : public FirmwareTest<ListingCase> { };

TEST_P(ListingOfTheBuild, HoldsGpasmsProgramAndCountsTheGates)
{
    const ListingCase& c = GetParam();
    FakeWindow window;
    window.row = c.row;
    window.Set(InputField::Crystal, c.crystal);
    window.Set(InputField::If, "10.7");
    window.Set(InputField::Predivider, c.predivider);
    ASSERT_EQ(RunCalculate(window), CalcOutcome::AllFound);

    std::vector<std::string> args{"-I", WorkDir().string(), "-I", GATECALC_FIRMWARE_DIR};
    if (c.gates.size() == 2) // the UHF gate's Z, which the calculator only shows
        args.insert(args.end(), {"-D", "UHF_Z=" + window.shownPasses[1][4]});
    args.insert(args.end(), {"-o", (WorkDir() / "counter.hex").string(), SkeletonPath(c.skeleton).string()});
    const cli::ProgramRun gpasm = cli::RunProgram(cli::FindProgram("gpasm"), args, WorkDir());
    ASSERT_EQ(gpasm.exitCode, 0) << gpasm.output;

    const cli::Listing listing = cli::ParseListing(ReadFile(WorkDir() / "counter.lst"));
    EXPECT_EQ(cli::ListingFormProblem(listing), "");
    std::string hexProblem;
    const std::optional<pic::Program> hex = cli::ReadIntelHex(ReadFile(WorkDir() / "counter.hex"), hexProblem);
    ASSERT_TRUE(hex) << hexProblem;
    const pic::Program listed = cli::ListingProgram(listing);
    EXPECT_EQ(listed.words, hex->words);
    EXPECT_EQ(listed.config, hex->config);

    cli::ListingCheck check{WorkDir() / "counter.lst", "", {}, c.row};
    for (const ListedGate& gate : c.gates)
        check.gates.push_back({gate.from, gate.to});
    const cli::ListingCheckResult result = cli::CheckListing(check);
    ASSERT_EQ(result.failure, "");
    ASSERT_EQ(result.counters.size(), c.gates.size());
    for (std::size_t pass = 0; pass < c.gates.size(); ++pass) {
        SCOPED_TRACE(c.gates[pass].from);
        EXPECT_EQ(result.cycles.at(pass), c.gates[pass].target);
        const std::array<std::string, 5>& shown = window.shownPasses.at(pass);
        for (const cli::ListingCounters::Counter& counter : result.counters[pass].counters) {
            EXPECT_EQ(std::to_string(counter.value), shown.at(static_cast<std::size_t>(counter.index - 1)))
                << counter.name;
        }
        // The UHF gate's nops are in no file.
        if (pass == 0) {
            ASSERT_TRUE(result.counters[pass].z);
            EXPECT_EQ(std::to_string(*result.counters[pass].z), shown[4]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Skeletons, ListingOfTheBuild,
    ::testing::Values(ListingCase{"AllLed4MHz", 0, "4", "1", "all_led", {{"start_gate", "end_gate", 100000}}},
        ListingCase{"TwoDotLed4MHz", 6, "4", "1", "two_dot_led", {{"start_gate", "end_gate", 100000}}},
        ListingCase{"VhfUhf256At4MHz", 1, "4", "256", "vhf_uhf_led",
            {{"start_vhf", "end_vhf", 100000}, {"start_uhf", "end_uhf", 256000}}},
        // 255 outer turns unrolled: the listing's largest program here.
        ListingCase{
            "EightDigit7_22375MHz", 4, "7.22375", "1", "eight_digit_led", {{"start_gate", "end_gate", 1805937}}},
        ListingCase{"AllLcd3_579545MHz", 10, "3.579545", "1", "all_lcd", {{"start_gate", "end_gate", 89489}}}),
    CaseName());

} // namespace
} // namespace gatecalc::firmware
