// Where gpsim 0.31 parts from the data sheets, so that the random programs
// leave it out: the simulator does what the data sheet says, and gpsim what
// it does (should a later gpsim do otherwise, this shows it, and the random
// programs may take the case back).

#include "core.h"
#include "gpsim_differential.h"
#include "gpsim_random_program.h"
#include "hex_text.h"
#include "pic_words.h"

#include <gtest/gtest.h>

#include <vector>

namespace gatecalc::pic::gpsim {
namespace {

using namespace words;

constexpr std::uint64_t kDeviationCycles = 1000;

class GpsimDeviation : public GpsimTest<::testing::Test> {
protected:
    struct Both {
        Outcome gpsim;
        Core ours;
        RunEnd oursEnd;
    };

    // The program from power-on with the quiet configuration word.
    Both Run(const char* processor, const std::vector<std::uint16_t>& words, std::uint16_t endAddress)
    {
        const ProcessorMap& map = *FindProcessor(processor);
        const std::uint16_t config = QuietConfig(map);
        Both both{RunInGpsim(Toolchain(), map, {words, config, {}}, endAddress, kDeviationCycles, Folder()),
            Core(map, {words, config}), RunEnd::Stopped};
        both.oursEnd = both.ours.RunTo(endAddress, kDeviationCycles);
        return both;
    }
};

// The stack is a circular buffer of eight (data sheets, "Stack"): a ninth
// call overwrites the first return address, and the returns then go round
// the eight that are left. gpsim stalls at the ninth call for good.
TEST_F(GpsimDeviation, NinthCallWrapsTheStack)
{
    // call s1 at 0; s1..s8 at 0x10, 0x12, ..: "call next; return"; s9 at 0x20: return.
    std::vector<std::uint16_t> program(0x21, nop());
    program[0] = call(0x10);
    program[1] = goto_(1);
    for (std::uint16_t at = 0x10; at < 0x20; at += 2) {
        program[at] = call(static_cast<std::uint16_t>(at + 2));
        program[at + 1U] = return_();
    }
    program[0x20] = return_();
    const Both run = Run("16f628a", program, 1);

    // Nine calls, nine returns: the ninth pops s8's return address (0x1F)
    // where the first call's was, and the program never gets back to 1.
    Core stepped(*FindProcessor("16f628a"), {program, QuietConfig(*FindProcessor("16f628a"))});
    for (int i = 0; i < 18; ++i)
        ASSERT_TRUE(stepped.Step()) << stepped.Stop();
    EXPECT_EQ(stepped.Pc(), 0x1F);
    EXPECT_EQ(stepped.Cycles(), 36U);
    EXPECT_EQ(run.oursEnd, RunEnd::Bound);

    EXPECT_FALSE(run.gpsim.failure.empty()); // gpsim does not get to 1 either, but
    EXPECT_EQ(run.gpsim.atEnd.pc, 0x1EU); // sits at the ninth call
}

// With STATUS the destination of an instruction that sets C, DC or Z, the
// write to all three is disabled: "clrf STATUS leaves 000u u1uu" (data
// sheets, "STATUS Register"). gpsim writes the result's bits into those the
// instruction does not set.
TEST_F(GpsimDeviation, FlagsKeptOutOfAStatusDestination)
{
    const Both run = Run("16f628a",
        {movlw(0x03), movwf(kStatus), clrf(kStatus), swapf(kStatus, kW), movwf(0x20), bcf(kStatus, kC),
            bcf(kStatus, kDc), incf(kStatus, kF), swapf(kStatus, kW), movwf(0x21), goto_(10)},
        10);
    ASSERT_EQ(run.oursEnd, RunEnd::Arrived) << run.ours.Stop();
    ASSERT_EQ(run.gpsim.failure, "");
    // clrf: C and DC stay 1, Z is set. incf of 0x1C: C and DC stay 0, Z is clear.
    EXPECT_EQ(run.ours.Peek(0x20), 0xF1);
    EXPECT_EQ(run.ours.Peek(0x21), 0x81);
    EXPECT_EQ(run.gpsim.atEnd.files[0x20], 0xC1); // gpsim's clrf clears C and DC
    EXPECT_EQ(run.gpsim.atEnd.files[0x21], 0x91); // its incf writes the result's C
}

// clrw is 00 0001 0xxx xxxx (data sheets, instruction set summary); gpasm
// writes 0x0103, and gpsim takes no other of its encodings for clrw.
TEST_F(GpsimDeviation, EveryClrwEncodingClearsW)
{
    const Both run = Run("16f628a", {movlw(0x55), 0x0100, movwf(0x20), movlw(0x55), 0x0103, movwf(0x21), goto_(6)}, 6);
    ASSERT_EQ(run.oursEnd, RunEnd::Arrived) << run.ours.Stop();
    ASSERT_EQ(run.gpsim.failure, "");
    EXPECT_EQ(run.ours.Peek(0x20), 0x00);
    EXPECT_EQ(run.ours.Peek(0x21), 0x00);
    EXPECT_EQ(run.gpsim.atEnd.files[0x20], 0x55);
    EXPECT_EQ(run.gpsim.atEnd.files[0x21], 0x00);
}

// ADCON1's PCFG3:0 (16F87x data sheets, ADCON1 register): at 1100 AN5 (RE0)
// is a digital pin, at 1101 AN4 (RA5) too; gpsim takes each for an analog
// input, which reads 0.
TEST_F(GpsimDeviation, AdconPinsOf1100And1101)
{
    constexpr std::uint16_t kAdcon1 = 0x1F; // in bank 1
    constexpr std::uint16_t kPortE = 0x09;
    const Both run = Run("16f877a",
        {bsf(kStatus, kRp0), movlw(0x0C), movwf(kAdcon1), bcf(kStatus, kRp0), movlw(0x07), movwf(kPortE),
            movf(kPortE, kW), movwf(0x20), bsf(kStatus, kRp0), movlw(0x0D), movwf(kAdcon1), bcf(kStatus, kRp0),
            movlw(0x3F), movwf(kPortA), movf(kPortA, kW), movwf(0x21), goto_(16)},
        16);
    ASSERT_EQ(run.oursEnd, RunEnd::Arrived) << run.ours.Stop();
    ASSERT_EQ(run.gpsim.failure, "");
    EXPECT_EQ(run.ours.Peek(0x20), 0x07);
    EXPECT_EQ(run.ours.Peek(0x21), 0x30); // RA5 and RA4 digital
    EXPECT_EQ(run.gpsim.atEnd.files[0x20], 0x06);
    EXPECT_EQ(run.gpsim.atEnd.files[0x21], 0x10);
}

} // namespace
} // namespace gatecalc::pic::gpsim
