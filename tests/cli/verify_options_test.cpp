// --verify, --gate and --processor as the option parser takes them.

#include "cli_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gatecalc::cli {
namespace {

using Args = std::vector<std::string_view>;

std::string Gates(const VerifyOptions& verify)
{
    std::string text;
    for (const GateLabels& gate : verify.Gates)
        text += gate.from + ".." + gate.to + " ";
    return text;
}

TEST(VerifyOptions, FirmwareGatesAndProcessor)
{
    struct Case {
        const char* name;
        Args args;
        std::string firmware;
        std::string gates;
        std::string processor;
    } cases[] = {
        {"OneGate", {"--verify", "counter.asm", "--gate", "gate_start:gate_end"}, "counter.asm",
            "gate_start..gate_end ", ""},
        {"InlineValuesAndProcessor", {"--gate=a:b", "--processor=16f628a", "--verify=fw/c.asm"}, "fw/c.asm", "a..b ",
            "16f628a"},
        {"TwoGatesOfAVhfUhfProject", {"--project", "2", "--verify", "c.asm", "--gate", "v0:v1", "--gate", "u0:u1"},
            "c.asm", "v0..v1 u0..u1 ", ""},
        // Not a usage error: the run reports it, with its own exit status.
        {"NoGate", {"--verify", "c.asm"}, "c.asm", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseCliOptions(c.args);
        const auto* options = std::get_if<CliOptions>(&parsed);
        ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).Message;
        ASSERT_TRUE(options->Verify);
        EXPECT_EQ(options->Verify->Firmware, c.firmware);
        EXPECT_EQ(Gates(*options->Verify), c.gates);
        EXPECT_EQ(options->Verify->Processor, c.processor);
    }
    const auto plain = ParseCliOptions({"--xtal", "4"});
    EXPECT_FALSE(std::get<CliOptions>(plain).Verify);
}

// --measure takes --gate and --processor as --verify does, and a --formula
// without --cycles-per-mhz: it only says the kind and what to compare with.
TEST(VerifyOptions, MeasureAndHex)
{
    const auto measure = ParseCliOptions(
        {"--project", "1", "--measure", "fw/c.asm", "--gate", "v0:v1", "--gate", "u0:u1", "--processor", "16f84"});
    const auto* options = std::get_if<CliOptions>(&measure);
    ASSERT_NE(options, nullptr) << std::get<UsageError>(measure).Message;
    ASSERT_TRUE(options->Measure);
    EXPECT_FALSE(options->Verify);
    EXPECT_EQ(options->Measure->Firmware, "fw/c.asm");
    ASSERT_EQ(options->Measure->Gates.size(), 2U);
    EXPECT_EQ(options->Measure->Gates[1].from, "u0");
    EXPECT_EQ(options->Measure->Processor, "16f84");

    const auto formula = ParseCliOptions({"--formula", "lcd", "--measure", "c.asm", "--gate", "a:b", "--json"});
    ASSERT_NE(std::get_if<CliOptions>(&formula), nullptr) << std::get<UsageError>(formula).Message;
    EXPECT_TRUE(std::get<CliOptions>(formula).Formula);

    const auto hex = ParseCliOptions({"--verify", "c.asm", "--gate", "a:b", "--hex", "build/c.hex"});
    ASSERT_NE(std::get_if<CliOptions>(&hex), nullptr) << std::get<UsageError>(hex).Message;
    EXPECT_EQ(std::get<CliOptions>(hex).Verify->Hex, std::filesystem::path("build/c.hex"));
}

TEST(VerifyOptions, UsageErrors)
{
    struct Case {
        Args args;
        const char* message;
    } cases[] = {
        {{"--gate", "a:b"}, "--gate and --processor need --verify or --measure"},
        {{"--processor", "16f84"}, "--gate and --processor need --verify or --measure"},
        {{"--hex", "c.hex"}, "--hex needs --verify"},
        {{"--measure", "c.asm", "--gate", "a:b", "--hex", "c.hex"}, "--hex needs --verify"},
        {{"--verify", "c.asm", "--gate", "a:b", "--hex="}, "--hex needs the name of the file to write"},
        {{"--measure", "c.asm", "--verify", "c.asm", "--gate", "a:b"}, "--measure and --verify exclude each other"},
        {{"-C", "out", "--measure", "c.asm", "--gate", "a:b"}, "--measure writes no file and takes no -C"},
        {{"--measure", "c.asm", "--gate", "a:b", "--survey"}, "--measure and --survey exclude each other"},
        {{"--measure", "c.asm", "--gate", "a:b", "--explain"}, "--measure and --explain exclude each other"},
        {{"--measure", "c.asm", "--gate", "a:b", "--gate", "c:d"},
            "a second --gate needs a VHF/UHF project (rows 1 to 3)"},
        {{"--verify", "c.asm", "--gate", "a"}, "--gate 'a': not FROM:TO with two assembler labels"},
        {{"--verify", "c.asm", "--gate", "a:b;quit"}, "--gate 'a:b;quit': not FROM:TO with two assembler labels"},
        {{"--verify", "c.asm", "--gate", "a:b", "--processor", "16f84 -c"},
            "--processor '16f84 -c': not a processor name (letters and digits)"},
        {{"--verify=", "--gate", "a:b"}, "--verify needs the firmware's assembler source or listing"},
        {{"--verify", "c.asm", "--gate", "a:b", "--gate", "c:d"},
            "a second --gate needs a VHF/UHF project (rows 1 to 3)"},
        {{"--formula", "led:60,7,36,6,12", "--cycles-per-mhz", "25000", "--verify", "c.asm", "--gate", "a:b", "--gate",
             "c:d"},
            "a second --gate needs a VHF/UHF project (rows 1 to 3)"},
        {{"--project", "1", "--verify", "c.asm", "--gate", "a:b", "--gate", "c:d", "--gate", "e:f"},
            "a VHF/UHF project has two gates, not 3"},
        {{"--verify", "c.asm", "--gate"}, "option --gate needs a value"},
        // A listing is the program as it was built: it keeps no .hex, only
        // Gatecalc's simulator counts it, and --measure assembles trials.
        {{"--verify", "fw/c.lst", "--gate", "a:b", "--hex", "c.hex"},
            "--hex is not taken with a listing: nothing is assembled, the listing is checked as it was built"},
        {{"--verify", "c.LST", "--gate", "a:b", "--simulator", "gpsim"},
            "--simulator gpsim is not taken with a listing: Gatecalc's simulator counts it"},
        {{"--measure", "c.lst", "--gate", "a:b"},
            "--measure needs the firmware's assembler source, not a listing: it assembles it with trial counters"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCliOptions(c.args);
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << c.message;
        EXPECT_EQ(error->Message, c.message);
    }
}

} // namespace
} // namespace gatecalc::cli
