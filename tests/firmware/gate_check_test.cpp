// The gate check of gatecalc-cli --verify on firmware that goes wrong: a gate
// one cycle long, labels that are missing or no labels, gates never reached,
// assembly errors, a missing processor or toolchain. Each failure must name
// what is wrong.

#include "calculate.h"
#include "fake_window.h"
#include "firmware_test.h"
#include "gate_check.h"
#include "scratch_dir.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace gatecalc::firmware {
namespace {

namespace fs = std::filesystem;
using testing::FakeWindow;
using testing::ReadFile;
using testing::WriteFile;

const std::string kChip
    = "        list    p=16f628a, r=dec\n"
      "        #include <p16f628a.inc>\n"
      "        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC & _LVP_OFF & _MCLRE_ON\n";
const std::string kHeader = kChip
    + "        org     0\n"
      "        clrf    PORTB\n";

// start_gate is reached after one cycle; end_gate never.
constexpr const char* kStuckBody
    = "start_gate:\n"
      "        nop\n"
      "wait:   goto    wait\n"
      "end_gate:\n"
      "        nop\n"
      "        end\n";

// One turn from top back to top: nop, nop, goto = 4 cycles.
constexpr const char* kLoopBody
    = "limit   equ     5\n"
      "top:    nop\n"
      "middle: nop\n"
      "        goto    top\n"
      "        end\n";

// The gate starts at the reset vector, where the simulation starts.
constexpr const char* kResetBody
    = "        org     0\n"
      "start_gate:\n"
      "        nop\n"
      "        nop\n"
      "end_gate:\n"
      "        goto    start_gate\n"
      "        end\n";

// The watchdog (1:1, the prescaler given to timer 0) resets the PIC while it
// waits: after 18 ms, 90003 cycles at gpsim's default clock of 20 MHz.
constexpr const char* kWatchdogBody
    = "        bsf     STATUS,RP0\n"
      "        clrf    OPTION_REG\n"
      "        bcf     STATUS,RP0\n"
      "start_gate:\n"
      "wait:   goto    wait\n"
      "end_gate:\n"
      "        nop\n"
      "        end\n";

std::string WithWatchdog(std::string header)
{
    header.replace(header.find("_WDT_OFF"), 8, "_WDT_ON");
    return header;
}

struct CheckCase {
    const char* name;
    std::string source; // firmware.asm
    std::vector<cli::GateLabels> gates;
    std::string processor;
    std::uint64_t cycleBound;
    std::vector<std::uint64_t> cycles; // expected when measured
    std::string failure; // expected otherwise
    std::optional<std::string> gpsimFailure = {}; // where gpsim does otherwise
};

void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class GateCheckOfFirmware : public FirmwareTest<CheckCase> { };

// In Gatecalc's simulator and in gpsim alike.
TEST_P(GateCheckOfFirmware, MeasuresOrNamesTheProblem)
{
    const CheckCase& c = GetParam();
    WriteFile("firmware.asm", c.source);
    for (const cli::Simulator simulator : {cli::Simulator::Gatecalc, cli::Simulator::Gpsim}) {
        const bool gpsim = simulator == cli::Simulator::Gpsim;
        SCOPED_TRACE(gpsim ? "gpsim" : "gatecalc");
        const cli::GateCheck check{{"firmware.asm", {}, c.processor, {}}, simulator, c.gates, c.cycleBound};
        const cli::GateCheckResult result = cli::CheckGates(check);
        EXPECT_EQ(result.failure, gpsim && c.gpsimFailure ? *c.gpsimFailure : c.failure);
        EXPECT_EQ(result.cycles, result.failure.empty() ? c.cycles : std::vector<std::uint64_t>{});
    }
}

const std::string kNoProcessor
    = "        org     0\n"
      "        nop\n"
      "start_gate:\n"
      "        goto    $+1\n"
      "end_gate:\n"
      "        nop\n"
      "        end\n";

INSTANTIATE_TEST_SUITE_P(Firmware, GateCheckOfFirmware,
    ::testing::Values(
        // The next arrival: from a label back to itself is one loop turn.
        CheckCase{"OneLoopTurn", kHeader + kLoopBody, {{"top", "top"}, {"middle", "top"}}, "", 1000, {4, 3}, ""},
        CheckCase{"FromAtTheResetVector", kChip + kResetBody,
            {{"start_gate", "end_gate"}, {"start_gate", "start_gate"}}, "", 1000, {2, 4}, ""},
        CheckCase{"ToNeverReached", kHeader + kStuckBody, {{"start_gate", "end_gate"}}, "", 5000, {},
            "gate start_gate..end_gate: end_gate not reached within 5000 cycles from reset"},
        CheckCase{"FromNeverReached", kHeader + kStuckBody, {{"end_gate", "start_gate"}}, "", 5000, {},
            "gate end_gate..start_gate: end_gate not reached within 5000 cycles from reset"},
        CheckCase{"ResetOnTheWay", WithWatchdog(kHeader) + kWatchdogBody, {{"start_gate", "end_gate"}}, "", 10000000,
            {},
            "gate start_gate..end_gate: at 0x0000: the watchdog timer is on in the configuration word (0x3f65): the "
            "simulator does not model the watchdog (line 5: clrf PORTB)",
            "gate start_gate..end_gate: the simulation stopped at 0x0 after 90003 cycles, before reaching end_gate "
            "(a reset?)"},
        CheckCase{"LabelNotInTheProgram", kHeader + kLoopBody, {{"top", "top"}, {"top", "bottom"}}, "", 1000, {},
            "gate top..bottom: label bottom is not in the program"},
        CheckCase{"ConstantIsNoLabel", kHeader + kLoopBody, {{"top", "limit"}}, "", 1000, {},
            "gate top..limit: limit is not the label of an instruction"},
        CheckCase{"NoProcessorNamed", kNoProcessor, {{"start_gate", "end_gate"}}, "", 1000, {},
            "firmware.asm: no processor or list p= directive; name the processor with --processor"},
        // Without __config the configuration word is erased, the watchdog on
        // as in the chip; gpsim leaves it off.
        CheckCase{"ProcessorGiven", kNoProcessor, {{"start_gate", "end_gate"}}, "16f628a", 1000, {2},
            "gate start_gate..end_gate: at 0x0000: the watchdog timer is on in the configuration word (0x3fff): the "
            "simulator does not model the watchdog (line 2: nop)",
            ""},
        CheckCase{"ProcessorNameChecked", kNoProcessor, {{"start_gate", "end_gate"}}, "16f628a -c", 1000, {},
            "--processor '16f628a -c' is not a processor name"},
        CheckCase{"NoGate", kNoProcessor, {}, "", 1000, {}, "--verify needs at least one --gate FROM:TO"}),
    CaseName());

// The include files of All LED at 4 MHz: a gate of 100000 cycles.
class SkeletonCheck : public FirmwareFolderTest {
protected:
    void SetUp() override
    {
        FirmwareFolderTest::SetUp();
        if (IsSkipped())
            return;
        FakeWindow window;
        window.Set(InputField::Crystal, "4");
        ASSERT_EQ(RunCalculate(window), CalcOutcome::AllFound);
        firmwareDir_ = WorkDir() / "firmware";
        fs::create_directory(firmwareDir_);
    }

    // all_led.asm with text put in front of the first line that holds marker.
    fs::path ChangedSkeleton(const std::string& marker, const std::string& text)
    {
        std::string source = ReadFile(SkeletonPath("all_led"));
        source.insert(source.find(marker), text);
        WriteFile(firmwareDir_ / "all_led.asm", source);
        return firmwareDir_ / "all_led.asm";
    }

    cli::GateCheckResult Check(const fs::path& firmware)
    {
        // gate_shapes.inc comes from the skeletons' folder.
        const cli::GateCheck check{{firmware, {fs::current_path(), GATECALC_FIRMWARE_DIR}, "", {}},
            cli::Simulator::Gatecalc, {{"start_gate", "end_gate"}}};
        return cli::CheckGates(check);
    }

    fs::path firmwareDir_;
};

TEST_F(SkeletonCheck, OnePaddingNopMoreIsOneCycleTooLong)
{
    const cli::GateCheckResult result = Check(ChangedSkeleton("gate_nops:", "        nop\n"));
    ASSERT_EQ(result.failure, "");
    ASSERT_EQ(result.cycles, std::vector<std::uint64_t>{100001});
    EXPECT_EQ(cli::GateVerdictLine({"start_gate", "end_gate"}, result.cycles[0], 100000),
        "gate start_gate..end_gate: 100001 cycles, target 100000: 1 cycle too long");
}

TEST_F(SkeletonCheck, AssemblyErrorShowsGpasmsLines)
{
    const fs::path firmware = ChangedSkeleton("gate_nops:", "        movlw\n        bogus   3\n");
    const std::string source = ReadFile(firmware);
    const auto line
        = std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(source.find("movlw\n")), '\n') + 1;
    const cli::GateCheckResult result = Check(firmware);
    EXPECT_EQ(result.failure,
        "gpasm cannot assemble " + firmware.string() + ":\n  " + firmware.string() + ":" + std::to_string(line)
            + ":Error[128]   Missing argument(s).\n  " + firmware.string() + ":" + std::to_string(line + 1)
            + ":Error[181]   Unknown opcode: \"bogus\"");
    EXPECT_TRUE(result.cycles.empty());
}

// The user's folders get nothing from gpasm or gpsim, and the include files
// just written win over stale copies beside the firmware.
TEST_F(SkeletonCheck, FreshIncludeFilesWinAndNoFilesAreLeft)
{
    const fs::path firmware = ChangedSkeleton("start_gate:", "");
    WriteFile(firmwareDir_ / "z4led.inc", "        nop\r\n        nop\r\n        nop\r\n        nop\r\n");
    const auto listing = [](const fs::path& dir) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> outputBefore = listing(fs::current_path());
    const std::set<std::string> firmwareBefore = listing(firmwareDir_);

    const cli::GateCheckResult result = Check(firmware);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.cycles, std::vector<std::uint64_t>{100000});
    EXPECT_EQ(listing(fs::current_path()), outputBefore);
    EXPECT_EQ(listing(firmwareDir_), firmwareBefore);
}

// Without gpasm or gpsim on PATH the check names the Debian packages.
TEST(GateCheckToolchain, MissingProgramsNameTheirPackages)
{
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    testing::ScratchDirectory bin;
    const fs::path gpasm = cli::FindProgram("gpasm");
    const fs::path gpsim = cli::FindProgram("gpsim");
    struct Case {
        fs::path present;
        cli::Simulator simulator;
        const char* failure;
    } cases[] = {
        {{}, cli::Simulator::Gatecalc, "gpasm is not installed; --verify needs it: install the Debian package gputils"},
        {{}, cli::Simulator::Gpsim,
            "gpasm and gpsim are not installed; --verify needs both: install the Debian packages gputils and gpsim"},
        {gpsim, cli::Simulator::Gpsim, "gpasm is not installed; --verify needs it: install the Debian package gputils"},
        {gpasm, cli::Simulator::Gpsim, "gpsim is not installed; --verify needs it: install the Debian package gpsim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        if (!c.present.empty())
            fs::create_symlink(c.present, bin.path() / c.present.filename());
        ::setenv("PATH", bin.path().c_str(), 1);
        const cli::GateCheckResult result = cli::CheckGates({{"firmware.asm", {}, "", {}}, c.simulator, {{"a", "b"}}});
        ::setenv("PATH", savedPath.c_str(), 1);
        EXPECT_EQ(result.failure, c.failure);
        for (const auto& entry : fs::directory_iterator(bin.path()))
            fs::remove(entry.path());
    }
}

} // namespace
} // namespace gatecalc::firmware
