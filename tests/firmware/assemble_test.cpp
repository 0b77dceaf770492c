// The include files of real calculations, assembled by gpasm inside the gate
// skeletons the way the firmware includes them: no error or warning, every
// equ symbol has the value the window showed, the nop run is Z words long,
// and the IF table's retlw bytes are IfCount.

#include "calculate.h"
#include "fake_window.h"
#include "firmware_test.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace gatecalc::firmware {
namespace {

using testing::FakeWindow;

// The constants of one pass, and where its nops sit in the skeleton.
struct PassSymbols {
    const char* prefix; // label set: "" (T1..), "X" (XT1..), "A" (AT1..)
    bool withT4;
    const char* nopsLabel; // the nops run from here up to endLabel
    const char* endLabel;
    const char* zDefine; // the pass's Z is given with gpasm -D, not a nop file
    int z; // the Z this calculation finds
};

struct AssembleCase {
    const char* name;
    int row;
    const char* crystal;
    const char* ifMHz;
    const char* skeleton;
    std::uint32_t ifCount;
    std::vector<PassSymbols> passes;
};

// Keeps test names and failure reports readable.
void PrintTo(const AssembleCase& c, std::ostream* out)
{
    *out << c.name;
}

class AssembledByGpasm : public FirmwareTest<AssembleCase> { };

TEST_P(AssembledByGpasm, SymbolsNopsAndIfTableMatchTheCalculation)
{
    const AssembleCase& c = GetParam();
    FakeWindow window;
    window.row = c.row;
    window.Set(InputField::Crystal, c.crystal);
    window.Set(InputField::If, c.ifMHz);
    ASSERT_EQ(RunCalculate(window), CalcOutcome::AllFound);
    const auto& shown = window.shownPasses;
    ASSERT_EQ(shown.size(), c.passes.size());

    std::vector<std::string> defines;
    for (std::size_t i = 0; i < c.passes.size(); ++i) {
        if (c.passes[i].zDefine != nullptr)
            defines.push_back(std::string(c.passes[i].zDefine) + "=" + shown[i][4]);
    }
    const cli::Assembly assembly = AssembleSkeleton(c.skeleton, defines);
    ASSERT_TRUE(Clean(assembly)) << Report(assembly);
    const auto& symbols = assembly.listing.symbols;
    const auto& words = assembly.listing.words;

    for (std::size_t i = 0; i < c.passes.size(); ++i) {
        const PassSymbols& pass = c.passes[i];
        SCOPED_TRACE("pass " + std::to_string(i + 1));
        for (int counter = 1; counter <= (pass.withT4 ? 4 : 3); ++counter) {
            const std::string label = std::string(pass.prefix) + "T" + std::to_string(counter);
            ASSERT_EQ(symbols.count(label), 1U) << label;
            EXPECT_EQ(std::to_string(symbols.at(label)), shown[i][static_cast<std::size_t>(counter - 1)]) << label;
        }

        const int z = std::stoi(shown[i][static_cast<std::size_t>(ResultField::Z)]);
        EXPECT_EQ(z, pass.z);
        const std::uint32_t nops = symbols.at(pass.nopsLabel);
        ASSERT_EQ(symbols.at(pass.endLabel) - nops, static_cast<std::uint32_t>(z));
        for (std::uint32_t address = nops; address < nops + static_cast<std::uint32_t>(z); ++address)
            EXPECT_EQ(words.at(address), 0x0000) << "not a nop at " << address;
    }

    // addwf PCL,f then three retlw k (opcode 0x34kk), most significant byte first.
    const std::uint32_t table = symbols.at("if_table");
    std::uint32_t bytes = 0;
    for (std::uint32_t address = table + 1; address <= table + 3; ++address) {
        ASSERT_EQ(words.count(address), 1U);
        const std::uint16_t word = words.at(address);
        EXPECT_EQ(word & 0x3F00, 0x3400) << "not a retlw at " << address;
        bytes = bytes << 8 | (word & 0xFFU);
    }
    EXPECT_EQ(bytes, c.ifCount & 0xFFFFFFU);
}

PassSymbols LedGate(int z)
{
    return {"", false, "gate_nops", "end_gate", nullptr, z};
}

INSTANTIATE_TEST_SUITE_P(Calculations, AssembledByGpasm,
    ::testing::Values(AssembleCase{"AllLed", 0, "4", "10.7", "all_led", 1070000, {LedGate(1)}},
        // The IF of the ATV rows counts in kHz.
        AssembleCase{"AtvIfInKilohertz", 7, "4", "38.9", "all_led", 38900, {LedGate(2)}},
        AssembleCase{"VhfUhfBothPasses", 1, "4", "10.7", "vhf_uhf_led", 1070000,
            {{"X", false, "vhf_nops", "end_vhf", nullptr, 1}, {"A", false, "uhf_nops", "end_uhf", "UHF_Z", 1}}},
        AssembleCase{"AllLcd", 10, "4", "0.455", "all_lcd", 45500, {{"", true, "gate_nops", "end_gate", nullptr, 3}}},
        // An empty z4led.inc, then eight nop lines.
        AssembleCase{"EightDigitZ0", 4, "4", "10.7", "eight_digit_led", 1070000, {LedGate(0)}},
        AssembleCase{"EightDigitZ8", 4, "7.22375", "10.7", "eight_digit_led", 1070000, {LedGate(8)}}),
    CaseName());

} // namespace
} // namespace gatecalc::firmware
