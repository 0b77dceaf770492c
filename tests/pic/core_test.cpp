#include "core.h"
#include "pic_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace gatecalc::pic {
namespace {

using namespace words;

const ProcessorMap& Processor(std::string_view name)
{
    const ProcessorMap* map = FindProcessor(name);
    if (!map)
        throw std::runtime_error("no processor " + std::string(name));
    return *map;
}

Core MakeCore(std::vector<std::uint16_t> program, std::string_view processor = "16f628a",
    std::optional<std::uint16_t> config = kWatchdogOff)
{
    return Core(Processor(processor), Program{std::move(program), config});
}

// Steps until PC is at address (at most a few thousand cycles), expecting no stop.
void RunToAddress(Core& core, std::uint16_t address)
{
    ASSERT_EQ(core.RunTo(address, core.Cycles() + 5000), RunEnd::Arrived) << core.Stop();
}

// One instruction on f = 0x20, from W, f and C that four words set up:
// movlw f; movwf 0x20; bcf/bsf STATUS,C; movlw W. Z and DC start at 0.
struct OpCase {
    const char* name;
    std::uint16_t word;
    std::uint8_t w, f;
    bool carry;
    // after it:
    std::uint8_t endW, endF;
    std::uint8_t flags; // STATUS<2:0>: Z, DC, C
    int skipped; // 1 when the next instruction is skipped
    int cycles;
};

class InstructionTest : public testing::TestWithParam<OpCase> { };

TEST_P(InstructionTest, EndStateAndCycles)
{
    const OpCase& c = GetParam();
    Core core = MakeCore({movlw(c.f), movwf(0x20), c.carry ? bsf(kStatus, kC) : bcf(kStatus, kC), movlw(c.w), c.word,
        nop(), nop(), nop()});
    RunToAddress(core, 4);
    const std::uint64_t before = core.Cycles();
    ASSERT_TRUE(core.Step()) << core.Stop();
    EXPECT_EQ(core.Pc(), 5 + c.skipped);
    EXPECT_EQ(core.Cycles() - before, static_cast<std::uint64_t>(c.cycles));
    EXPECT_EQ(core.W(), c.endW);
    EXPECT_EQ(core.Peek(0x20), c.endF);
    EXPECT_EQ(core.Status() & 0x07, c.flags);
    EXPECT_EQ(core.Status() & 0xF8, 0x18); // bank 0, TO and PD at their power-on 1
}

constexpr std::uint8_t C = 1, DC = 2, Z = 4;

// Data sheets, "Instruction Set Summary": C and DC of subtraction are "no
// borrow"; rlf and rrf rotate through C and leave Z; the skips and the
// increments/decrements that skip leave every flag.
INSTANTIATE_TEST_SUITE_P(Ops, InstructionTest,
    testing::Values(OpCase{"addwf_dc_at_0x0f", addwf(0x20, kF), 0x01, 0x0F, false, 0x01, 0x10, DC, 0, 1},
        OpCase{"addwf_wraps_at_0xff", addwf(0x20, kF), 0x01, 0xFF, false, 0x01, 0x00, C | DC | Z, 0, 1},
        OpCase{"addwf_carry_without_dc", addwf(0x20, kW), 0x80, 0x80, false, 0x00, 0x80, C | Z, 0, 1},
        OpCase{"addwf_ignores_carry_in", addwf(0x20, kW), 0x00, 0x00, true, 0x00, 0x00, Z, 0, 1},
        OpCase{"addlw_dc", addlw(0x01), 0x0F, 0x00, false, 0x10, 0x00, DC, 0, 1},
        OpCase{"addlw_wraps", addlw(0x01), 0xFF, 0x00, false, 0x00, 0x00, C | DC | Z, 0, 1},
        OpCase{"subwf_borrow_from_high_nibble", subwf(0x20, kF), 0x01, 0x10, false, 0x01, 0x0F, C, 0, 1},
        OpCase{"subwf_borrow_below_0", subwf(0x20, kF), 0x01, 0x00, true, 0x01, 0xFF, 0, 0, 1},
        OpCase{"subwf_equal_is_zero_no_borrow", subwf(0x20, kW), 0x05, 0x05, false, 0x00, 0x05, C | DC | Z, 0, 1},
        OpCase{"subwf_0xff_minus_0", subwf(0x20, kW), 0x00, 0xFF, false, 0xFF, 0xFF, C | DC, 0, 1},
        OpCase{"sublw_equal", sublw(0x10), 0x10, 0x00, false, 0x00, 0x00, C | DC | Z, 0, 1},
        OpCase{"sublw_borrow", sublw(0x10), 0x11, 0x00, true, 0xFF, 0x00, 0, 0, 1},
        OpCase{"sublw_nibble_borrow", sublw(0x10), 0x01, 0x00, false, 0x0F, 0x00, C, 0, 1},
        OpCase{"sublw_0_minus_0", sublw(0x00), 0x00, 0x00, false, 0x00, 0x00, C | DC | Z, 0, 1},
        OpCase{"rlf_out_to_carry_leaves_z", rlf(0x20, kF), 0x00, 0x80, false, 0x00, 0x00, C, 0, 1},
        OpCase{"rlf_in_from_carry", rlf(0x20, kF), 0x00, 0x01, true, 0x00, 0x03, 0, 0, 1},
        OpCase{"rlf_to_w", rlf(0x20, kW), 0x00, 0x7F, true, 0xFF, 0x7F, 0, 0, 1},
        OpCase{"rrf_out_to_carry", rrf(0x20, kF), 0x00, 0x01, false, 0x00, 0x00, C, 0, 1},
        OpCase{"rrf_in_from_carry", rrf(0x20, kF), 0x00, 0x80, true, 0x00, 0xC0, 0, 0, 1},
        OpCase{"comf_to_zero_keeps_c", comf(0x20, kF), 0x00, 0xFF, true, 0x00, 0x00, Z | C, 0, 1},
        OpCase{"comf_to_w", comf(0x20, kW), 0x00, 0x0F, false, 0xF0, 0x0F, 0, 0, 1},
        OpCase{"decf_to_zero", decf(0x20, kF), 0x00, 0x01, false, 0x00, 0x00, Z, 0, 1},
        OpCase{"decf_wraps_keeps_c", decf(0x20, kF), 0x00, 0x00, true, 0x00, 0xFF, C, 0, 1},
        OpCase{"incf_wraps_sets_only_z", incf(0x20, kF), 0x00, 0xFF, false, 0x00, 0x00, Z, 0, 1},
        OpCase{"incf_to_w", incf(0x20, kW), 0x00, 0x7F, false, 0x80, 0x7F, 0, 0, 1},
        OpCase{"movf_zero_to_w", movf(0x20, kW), 0x55, 0x00, false, 0x00, 0x00, Z, 0, 1},
        OpCase{"movf_to_itself", movf(0x20, kF), 0x55, 0x80, false, 0x55, 0x80, 0, 0, 1},
        OpCase{"andwf_zero", andwf(0x20, kW), 0x0F, 0xF0, false, 0x00, 0xF0, Z, 0, 1},
        OpCase{"iorwf", iorwf(0x20, kF), 0x0F, 0xF0, false, 0x0F, 0xFF, 0, 0, 1},
        OpCase{"xorwf_zero", xorwf(0x20, kW), 0xFF, 0xFF, false, 0x00, 0xFF, Z, 0, 1},
        OpCase{"swapf_leaves_flags", swapf(0x20, kF), 0x00, 0x12, true, 0x00, 0x21, C, 0, 1},
        OpCase{"clrf", clrf(0x20), 0x00, 0x5A, true, 0x00, 0x00, Z | C, 0, 1},
        OpCase{"clrw", clrw(), 0x55, 0x5A, false, 0x00, 0x5A, Z, 0, 1},
        OpCase{"movwf_sets_no_flag", movwf(0x20), 0x00, 0x5A, false, 0x00, 0x00, 0, 0, 1},
        OpCase{"decfsz_skips_at_zero", decfsz(0x20, kF), 0x00, 0x01, false, 0x00, 0x00, 0, 1, 2},
        OpCase{"decfsz_no_skip", decfsz(0x20, kF), 0x00, 0x02, false, 0x00, 0x01, 0, 0, 1},
        OpCase{"decfsz_to_w_skips", decfsz(0x20, kW), 0x33, 0x01, false, 0x00, 0x01, 0, 1, 2},
        OpCase{"decfsz_wraps_from_zero", decfsz(0x20, kF), 0x00, 0x00, false, 0x00, 0xFF, 0, 0, 1},
        OpCase{"incfsz_skips_at_zero", incfsz(0x20, kF), 0x00, 0xFF, true, 0x00, 0x00, C, 1, 2},
        OpCase{"incfsz_no_skip", incfsz(0x20, kF), 0x00, 0x00, false, 0x00, 0x01, 0, 0, 1},
        OpCase{"btfsc_skips_on_clear", btfsc(0x20, 3), 0x00, 0xF7, false, 0x00, 0xF7, 0, 1, 2},
        OpCase{"btfsc_no_skip_on_set", btfsc(0x20, 3), 0x00, 0x08, false, 0x00, 0x08, 0, 0, 1},
        OpCase{"btfss_skips_on_set", btfss(0x20, 7), 0x00, 0x80, false, 0x00, 0x80, 0, 1, 2},
        OpCase{"btfss_no_skip_on_clear", btfss(0x20, 7), 0x00, 0x7F, false, 0x00, 0x7F, 0, 0, 1},
        OpCase{"bcf", bcf(0x20, 7), 0x00, 0xFF, false, 0x00, 0x7F, 0, 0, 1},
        OpCase{"bsf", bsf(0x20, 0), 0x00, 0x00, false, 0x00, 0x01, 0, 0, 1},
        OpCase{"nop", nop(), 0x12, 0x34, true, 0x12, 0x34, C, 0, 1},
        OpCase{"andlw_zero", andlw(0x0F), 0xF0, 0x00, false, 0x00, 0x00, Z, 0, 1},
        OpCase{"iorlw_zero", iorlw(0x00), 0x00, 0x00, false, 0x00, 0x00, Z, 0, 1},
        OpCase{"xorlw", xorlw(0xFF), 0x0F, 0x00, false, 0xF0, 0x00, 0, 0, 1},
        OpCase{"movlw_sets_no_flag", movlw(0x00), 0x55, 0x00, false, 0x00, 0x00, 0, 0, 1},
        OpCase{"clrwdt_with_the_watchdog_off", clrwdt(), 0x00, 0x00, false, 0x00, 0x00, 0, 0, 1}),
    [](const testing::TestParamInfo<OpCase>& row) { return std::string(row.param.name); });

// "Program Memory Organization", PCL and PCLATH: a write to PCL loads
// PC<12:8> from PCLATH<4:0> and takes two cycles; goto and call take
// PC<12:11> from PCLATH<4:3>; reading PCL gives the next instruction's address.
TEST(ProgramCounter, WritesToPclJumpThroughPclathInTwoCycles)
{
    struct Case {
        const char* name;
        std::uint16_t word;
        std::uint16_t target;
    };
    // At 0x0FE, PCLATH 0x01, W 0x05: a computed goto's page does not carry.
    for (const Case& c : {Case{"movwf", movwf(kPcl), 0x105}, Case{"addwf", addwf(kPcl, kF), 0x104},
             Case{"clrf", clrf(kPcl), 0x100}, Case{"incf", incf(kPcl, kF), 0x100}, Case{"bsf", bsf(kPcl, 0), 0x1FF},
             Case{"bcf", bcf(kPcl, 7), 0x17F}, Case{"decf", decf(kPcl, kF), 0x1FE}}) {
        std::vector<std::uint16_t> program(0x200, nop());
        program[0] = movlw(0x01);
        program[1] = movwf(kPclath);
        program[2] = movlw(0x05);
        program[3] = goto_(0x0FE);
        program[0x0FE] = c.word;
        Core core = MakeCore(program);
        RunToAddress(core, 0x0FE);
        const std::uint64_t before = core.Cycles();
        ASSERT_TRUE(core.Step()) << c.name << ": " << core.Stop();
        EXPECT_EQ(core.Pc(), c.target) << c.name;
        EXPECT_EQ(core.Cycles() - before, 2U) << c.name;
    }
}

TEST(ProgramCounter, ComputedGotoSetsCarryAndReadsTheNextAddress)
{
    std::vector<std::uint16_t> program(0x200, nop());
    program[0] = movlw(0x01);
    program[1] = movwf(kPclath);
    program[2] = goto_(0x0FD);
    program[0x0FD] = movf(kPcl, kW); // 0xFE
    program[0x0FE] = addwf(kPcl, kF); // 0xFF + 0xFE
    Core core = MakeCore(program);
    RunToAddress(core, 0x0FE);
    EXPECT_EQ(core.W(), 0xFE);
    EXPECT_EQ(core.Peek(kPcl), 0xFF);
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Pc(), 0x1FD);
    EXPECT_EQ(core.Status() & 1, 1);
}

TEST(ProgramCounter, GotoAndCallTakeThePageFromPclath)
{
    std::vector<std::uint16_t> program(0x2000, nop());
    program[0] = movlw(0x18);
    program[1] = movwf(kPclath); // page 3: 0x1800
    program[2] = call(0x005);
    program[0x1805] = movlw(0x08);
    program[0x1806] = movwf(kPclath);
    program[0x1807] = goto_(0x010); // page 1: 0x0810
    program[0x0810] = return_();
    Core core = MakeCore(program, "16f877");
    RunToAddress(core, 0x1805);
    EXPECT_EQ(core.Cycles(), 4U);
    EXPECT_EQ(core.StackDepth(), 1);
    RunToAddress(core, 0x0810);
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Pc(), 3); // the full 13-bit return address
    EXPECT_EQ(core.Cycles(), 4U + 2 + 2 + 2);
}

TEST(ProgramCounter, WrapsAtTheEndOfProgramMemoryAndStopsOnJumpsPastIt)
{
    std::vector<std::uint16_t> program(0x400, nop());
    program[0] = btfss(0x20, 0);
    program[1] = goto_(0x3FF);
    program[2] = movlw(0x04);
    program[3] = movwf(kPclath);
    program[4] = movlw(0x01);
    program[5] = movwf(kPcl);
    program[0x3FF] = bsf(0x20, 0);
    Core core = MakeCore(program, "16f84a");
    RunToAddress(core, 0x3FF);
    EXPECT_EQ(core.Peek(kPcl), 0x00);
    ASSERT_TRUE(core.Step()); // the last word
    EXPECT_EQ(core.Pc(), 0);
    RunToAddress(core, 5);
    EXPECT_FALSE(core.Step());
    EXPECT_EQ(core.Stop(), "movwf 0x02 at 0x0005: 0x0401 is past the 1024 words of program memory");
    EXPECT_EQ(core.Pc(), 5);

    Core paged = MakeCore({movlw(0x08), movwf(kPclath), goto_(0x005)});
    RunToAddress(paged, 2);
    EXPECT_FALSE(paged.Step());
    EXPECT_EQ(paged.Stop(), "goto 0x005 at 0x0002: 0x0805 is past the 2048 words of program memory");
}

// "Stack": eight levels, a circular buffer, no overflow or underflow flags.
TEST(Stack, TheNinthCallOverwritesTheFirstReturnAddress)
{
    // call 0x10 from 0, then 0x10, 0x12, .. 0x1E each call the next: nine
    // deep at 0x20; every word after a call is a return.
    std::vector<std::uint16_t> program(0x40, return_());
    program[0] = call(0x10);
    program[1] = goto_(0x01);
    for (std::uint16_t n = 0; n < 8; ++n)
        program[0x10U + 2U * n] = call(static_cast<std::uint16_t>(0x12 + 2 * n));
    Core core = MakeCore(program);
    RunToAddress(core, 0x20);
    EXPECT_EQ(core.StackDepth(), 8);
    std::vector<std::uint16_t> returns;
    for (int n = 0; n < 9; ++n) {
        ASSERT_TRUE(core.Step());
        returns.push_back(core.Pc());
    }
    // 0x1F .. 0x11 from the eight entries, then 0x1F again, written over 0x01.
    EXPECT_EQ(returns, (std::vector<std::uint16_t>{0x1F, 0x1D, 0x1B, 0x19, 0x17, 0x15, 0x13, 0x11, 0x1F}));
    EXPECT_EQ(core.StackDepth(), 0);
}

TEST(Stack, AReturnWithNothingPushedTakesTheBuffersEntryBeforeTheTop)
{
    Core fresh = MakeCore({return_()});
    ASSERT_TRUE(fresh.Step());
    EXPECT_EQ(fresh.Pc(), 0); // the buffer powers on as zeros
    EXPECT_EQ(fresh.Cycles(), 2U);

    std::vector<std::uint16_t> program(0x40, return_());
    for (std::uint16_t n = 0; n < 7; ++n)
        program[0x10U + 2U * n] = call(static_cast<std::uint16_t>(0x12 + 2 * n));
    program[0] = call(0x10);
    Core core = MakeCore(program);
    RunToAddress(core, 0x1E); // eight deep
    for (int n = 0; n < 8; ++n)
        ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Pc(), 1);
    ASSERT_TRUE(core.Step()); // nothing pushed: the entry of the eighth call
    EXPECT_EQ(core.Pc(), 0x1D);
    EXPECT_EQ(core.StackDepth(), 0);
}

TEST(Stack, RetlwLoadsW)
{
    Core core = MakeCore({call(0x02), goto_(0x01), retlw(0x42)});
    RunToAddress(core, 1);
    EXPECT_EQ(core.W(), 0x42);
    EXPECT_EQ(core.Cycles(), 4U);
}

// "STATUS Register": TO and PD are read only; an instruction that sets Z
// (and C, DC) and has STATUS as its destination does not write those bits.
TEST(StatusRegister, WritesKeepToPdAndTheFlagsOfAFlagSettingInstruction)
{
    Core core = MakeCore({movlw(0x07), movwf(kStatus), clrf(kStatus), bcf(kStatus, kZ), incf(kStatus, kF), movlw(0x01),
        addwf(kStatus, kF), movlw(0xE0), iorwf(kStatus, kF)});
    ASSERT_TRUE(core.Step());
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Status(), 0x1F); // movwf writes C, DC, Z but not TO, PD
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Status(), 0x1F); // clrf STATUS: 000u u1uu, C and DC too (gpsim clears them)
    ASSERT_TRUE(core.Step());
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Status(), 0x1B); // incf: 0x1C is not written to C, DC, Z; Z from the result
    ASSERT_TRUE(core.Step());
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Status(), 0x18); // addwf 0x1B + 1: C, DC, Z from the addition
    ASSERT_TRUE(core.Step());
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Status(), 0xF8); // iorwf writes IRP, RP1, RP0
    EXPECT_EQ(core.FileAddress(0x20), 0x1A0);
}

// Banks: RP1:RP0 select the bank of f; mirrors share one cell;
// unimplemented addresses read 0 and keep nothing.
TEST(DataMemory, BanksMirrorsAndUnimplementedAddresses)
{
    Core core = MakeCore({movlw(0x5A), movwf(0x70), bsf(kStatus, kRp0), movlw(0x3C), movwf(0x70), movwf(0x20),
        movwf(0x07), bsf(kStatus, kRp1), movwf(0x20), movf(0x70, kW)});
    RunToAddress(core, 9);
    EXPECT_EQ(core.Peek(0x70), 0x3C); // 0xF0 is 0x70
    EXPECT_EQ(core.Peek(0x1F0), 0x3C);
    EXPECT_EQ(core.Cell(0x70), core.Cell(0xF0));
    EXPECT_EQ(core.Cell(0x70), core.Cell(0x170));
    EXPECT_EQ(core.Peek(0xA0), 0x3C);
    EXPECT_EQ(core.Peek(0x20), 0x00);
    EXPECT_EQ(core.Cell(0x87), -1);
    EXPECT_EQ(core.Peek(0x87), 0x00);
    EXPECT_EQ(core.Cell(0x1A0), -1); // bank 3's 0x1A0 is not implemented on the 16F628A
    EXPECT_EQ(core.Peek(0x1A0), 0x00);
    EXPECT_EQ(core.FileAddress(0x70), 0x1F0);
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.W(), 0x3C);
    EXPECT_EQ(core.Cell(kStatus), core.Cell(0x183));
    EXPECT_EQ(core.Cell(kTrisB), core.Cell(0x186));
    EXPECT_NE(core.Cell(kPortA), core.Cell(0x105));
    EXPECT_EQ(core.Cell(0x00), -1);
    EXPECT_GT(core.CellCount(), 224);
}

TEST(DataMemory, PowersOnWithTheMapsValuesAndRamAtZero)
{
    const ProcessorMap& map = Processor("16f877");
    Core core(map, Program{{}, kWatchdogOff});
    for (const SfrInfo& sfr : map.sfrs) {
        if (sfr.kind != SfrKind::Pcl && sfr.kind != SfrKind::Port && sfr.kind != SfrKind::Indf) {
            EXPECT_EQ(core.Peek(sfr.address), sfr.powerOnValue & sfr.implemented) << sfr.name;
        }
    }
    for (const RamBlock& block : map.ram)
        for (unsigned address = block.first; address <= block.last; ++address)
            EXPECT_EQ(core.Peek(static_cast<std::uint16_t>(address)), 0) << address;
    EXPECT_EQ(core.W(), 0);
    EXPECT_EQ(core.Pc(), 0);
}

// "INDF and FSR Registers": INDF addresses IRP:FSR; INDF through FSR 0
// (INDF itself) reads 0 and keeps nothing.
TEST(DataMemory, IndirectAddressingWithIrp)
{
    Core core = MakeCore({movlw(0x20), movwf(kFsr), movlw(0x11), movwf(kIndf), bsf(kStatus, kIrp), movlw(0x22),
        movwf(kIndf), incf(kIndf, kF), clrf(kFsr), movwf(kIndf), movf(kIndf, kW)});
    RunToAddress(core, 7);
    EXPECT_EQ(core.FileAddress(0), 0x120);
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.Peek(0x20), 0x11);
    EXPECT_EQ(core.Peek(0x120), 0x23);
    RunToAddress(core, 10);
    EXPECT_EQ(core.FileAddress(0), 0x100);
    ASSERT_TRUE(core.Step());
    EXPECT_EQ(core.W(), 0x00);
    EXPECT_EQ(core.Status() & 0x04, 0x04);
    EXPECT_EQ(core.Peek(0x00), 0x00);
}

// What the simulator does not model stops the step at its address with
// nothing changed.
struct StopCase {
    const char* name;
    const char* processor;
    std::vector<std::uint16_t> program; // the last word stops
    const char* message;
};

class StopTest : public testing::TestWithParam<StopCase> { };

TEST_P(StopTest, NamesWhatAndWhereAndChangesNothing)
{
    const StopCase& c = GetParam();
    Core core = MakeCore(c.program, c.processor);
    const auto last = static_cast<std::uint16_t>(c.program.size() - 1);
    RunToAddress(core, last);
    std::vector<std::uint8_t> before;
    for (std::uint16_t address = 0; address < 0x200; ++address)
        before.push_back(core.Peek(address));
    const std::uint64_t cycles = core.Cycles();
    const std::uint8_t w = core.W();
    EXPECT_FALSE(core.Step());
    EXPECT_EQ(core.Stop(), c.message);
    EXPECT_EQ(core.Pc(), last);
    EXPECT_EQ(core.Cycles(), cycles);
    EXPECT_EQ(core.W(), w);
    for (std::uint16_t address = 0; address < 0x200; ++address)
        EXPECT_EQ(core.Peek(address), before[address]) << address;
    EXPECT_EQ(core.RunTo(0x7FF, 1000), RunEnd::Stopped);
}

INSTANTIATE_TEST_SUITE_P(Unsupported, StopTest,
    testing::Values(
        StopCase{"sleep", "16f628a", {nop(), sleep()}, "sleep at 0x0001: the simulator does not model sleep"},
        StopCase{"gie", "16f628a", {bsf(kIntcon, 7)},
            "bsf 0x0b,7 at 0x0000: the simulator does not model an interrupt enabled (GIE)"},
        StopCase{"retfie", "16f628a", {retfie()},
            "retfie at 0x0000: the simulator does not model interrupts (retfie sets GIE)"},
        StopCase{"timer_mode", "16f628a", {bsf(kStatus, kRp0), bcf(kOption, 5)},
            "bcf 0x01,5 at 0x0001: the simulator does not model timer 0 in timer mode (T0CS = 0)"},
        StopCase{"option_instruction", "16f628a", {movlw(0x07), option()},
            "option at 0x0001: the simulator does not model timer 0 in timer mode (T0CS = 0)"},
        StopCase{"eeprom_write", "16f628a", {bsf(kStatus, kRp0), bsf(0x9C, 1)},
            "bsf 0x1c,1 at 0x0001: the simulator does not model an EEPROM write"},
        StopCase{"eeprom_read_unknown", "16f84a", {bsf(kStatus, kRp0), bsf(0x88, 0)},
            "bsf 0x08,0 at 0x0001: the simulator does not model an EEPROM read of contents not known"},
        StopCase{"timer1", "16f628a", {bsf(0x10, 0)}, "bsf 0x10,0 at 0x0000: the simulator does not model timer 1 on"},
        StopCase{"timer2", "16f877", {movlw(0x04), movwf(0x12)},
            "movwf 0x12 at 0x0001: the simulator does not model timer 2 on"},
        StopCase{"comparators", "16f628a", {movlw(0x05), movwf(0x1F)},
            "movwf 0x1f at 0x0001: the simulator does not model the comparators (CMCON mode 5)"},
        StopCase{"adc", "16f877", {bsf(0x1F, 2)},
            "bsf 0x1f,2 at 0x0000: the simulator does not model an A/D conversion (ADCON0,GO)"},
        StopCase{"usart", "16f628a", {bsf(0x18, 7)},
            "bsf 0x18,7 at 0x0000: the simulator does not model the USART (RCSTA,SPEN)"},
        StopCase{"tris_without_port", "16f628a", {tris(7)},
            "tris 0x07 at 0x0000: the processor has no TRIS register at 0x87"},
        StopCase{"skip_on_pcl", "16f628a", {decfsz(kPcl, kF)},
            "decfsz 0x02,f at 0x0000: the simulator does not model a skip after a write to PCL"},
        StopCase{
            "no_instruction", "16f628a", {nop(), 0x0001}, "0x0001 at 0x0001 is no instruction of the 14-bit core"}),
    [](const testing::TestParamInfo<StopCase>& row) { return std::string(row.param.name); });

TEST(Watchdog, OnInTheConfigurationWordStopsTheFirstStep)
{
    for (const std::optional<std::uint16_t> config :
        {std::optional<std::uint16_t>{}, std::optional<std::uint16_t>{0x3F74}}) {
        Core core = MakeCore({nop()}, "16f628a", config);
        EXPECT_FALSE(core.Step());
        EXPECT_EQ(core.Stop(),
            "at 0x0000: the watchdog timer is on in the configuration word ("
                + std::string(config ? "0x3f74" : "0x3fff") + "): the simulator does not model the watchdog");
        EXPECT_EQ(core.Cycles(), 0U);
        EXPECT_EQ(core.RunTo(5, 100), RunEnd::Stopped);
    }
    Core off = MakeCore({nop()}, "16f628a", 0x3F70);
    EXPECT_TRUE(off.Step());
}

// "I/O Ports" with nothing connected, as gpsim 0.31 has them: a pin keeps
// the level it last had; a change of the latch gives the changed pins their
// level, input or output; PORTB's pull-ups raise its inputs when RBPU clears.
TEST(Ports, PinsWithNothingConnected)
{
    Core core = MakeCore({
        movf(kPortB, kW), // 0: power-on: 0
        movlw(0xAA),
        movwf(kPortB), // latch written while input
        movf(kPortB, kW), // 3: 0xAA
        bsf(kStatus, kRp0),
        bcf(kOption, 7),
        bcf(kStatus, kRp0), // pull-ups on
        movf(kPortB, kW), // 7: 0xFF
        clrf(kPortB), // changed pins (0xAA) fall
        movf(kPortB, kW), // 9: 0x55
        bsf(kStatus, kRp0),
        movlw(0x0F),
        movwf(kTrisB),
        bcf(kStatus, kRp0), // RB7:4 outputs (latch 0)
        movf(kPortB, kW), // 14: 0x05
        nop(),
    });
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> reads{
        {1, 0x00}, {4, 0xAA}, {8, 0xFF}, {10, 0x55}, {15, 0x05}};
    for (const auto& [address, value] : reads) {
        RunToAddress(core, address);
        EXPECT_EQ(core.W(), value) << address;
    }
    EXPECT_EQ(core.Peek(kIntcon) & 0x03, 0x03); // INTF from RB0 rising, RBIF from RB7:4
}

TEST(Ports, AnalogPinsOfThe16f877ReadZeroUntilAdcon1MakesThemDigital)
{
    Core core = MakeCore({movlw(0xFF), movwf(kPortA), movwf(0x09), movf(kPortA, kW), bsf(kStatus, kRp0), movlw(0x06),
                             movwf(0x9F), bcf(kStatus, kRp0), movf(kPortA, kW), movf(0x09, kW), nop()},
        "16f877");
    RunToAddress(core, 4);
    EXPECT_EQ(core.W(), 0x10); // RA4 alone is digital at power-on
    EXPECT_EQ(core.Peek(0x09), 0x00);
    RunToAddress(core, 9);
    EXPECT_EQ(core.W(), 0x3F);
    RunToAddress(core, 10);
    EXPECT_EQ(core.W(), 0x07);
}

// What a port's read sees of pins driven high: every pin an output (TRISA
// and TRISE 0), the setup words in bank 1, then the latches written 0xFF.
// A pin that is an analog input or the oscillator's reads 0.
struct PinReadCase {
    const char* name;
    const char* processor;
    std::uint16_t config;
    std::vector<std::uint16_t> setup; // in bank 1, after TRISA and TRISE are cleared
    std::uint16_t port; // read at the end
    std::uint8_t read;
};

void PrintTo(const PinReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class PinReadTest : public testing::TestWithParam<PinReadCase> { };

TEST_P(PinReadTest, AnalogAndOscillatorPinsReadZero)
{
    const PinReadCase& c = GetParam();
    std::vector<std::uint16_t> program{bsf(kStatus, kRp0), clrf(kTrisA), clrf(0x89)};
    program.insert(program.end(), c.setup.begin(), c.setup.end());
    for (const std::uint16_t word : {bcf(kStatus, kRp0), movlw(0xFF), movwf(kPortA), movwf(0x09), nop()})
        program.push_back(word);
    Core core = MakeCore(program, c.processor, c.config);
    RunToAddress(core, static_cast<std::uint16_t>(program.size() - 1));
    EXPECT_EQ(core.Peek(c.port), c.read);
}

// 16F62x and 16F648A configuration words with the watchdog off (WDTE clear)
// for each FOSC2:FOSC0; MCLRE (bit 5) set, which leaves RA5 a pin that reads.
constexpr std::uint16_t Fosc(unsigned fosc)
{
    return static_cast<std::uint16_t>(0x3F68 | (fosc & 3) | (fosc & 4) << 2);
}

// Writes of CMCON (the 16F62x's at 0x1F in bank 0, the 16F87XA's at 0x9C)
// and ADCON1 (0x9F) in the setup's bank 1.
std::vector<std::uint16_t> Cmcon(std::uint16_t mode)
{
    return {bcf(kStatus, kRp0), movlw(mode), movwf(0x1F), bsf(kStatus, kRp0)};
}
std::vector<std::uint16_t> CmconA(std::uint16_t mode)
{
    return {movlw(mode), movwf(0x9C)};
}
std::vector<std::uint16_t> Adcon1(std::uint16_t pcfg)
{
    return {movlw(pcfg), movwf(0x9F)};
}
std::vector<std::uint16_t> Both(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// PIC16F627A/628A/648A (DS40044) and PIC16F62X (DS40300): PORTA<3:0> are
// the comparators' analog inputs from power-on (CMCON mode 0) until mode 7;
// FOSC2:FOSC0 give RA7 (OSC1/CLKIN) and RA6 (OSC2/CLKOUT) to the
// oscillator. PIC16F87X(A) ADCON1 PCFG3:0 (Register 11-2): AN0-AN3 are
// RA0-RA3, AN4 is RA5, AN5-AN7 are RE0-RE2; the A parts' comparators take
// RA3:0 in mode 0 as well. The 16F84 has neither.
INSTANTIATE_TEST_SUITE_P(Ports, PinReadTest,
    testing::Values(PinReadCase{"f628a_comparators_reset_at_power_on", "16f628a", Fosc(4), {}, kPortA, 0xF0},
        PinReadCase{"f628a_comparators_off", "16f628a", Fosc(4), Cmcon(7), kPortA, 0xFF},
        PinReadCase{"f628a_comparators_reset_again", "16f628a", Fosc(4), Both(Cmcon(7), Cmcon(0)), kPortA, 0xF0},
        PinReadCase{"f628a_lp_crystal", "16f628a", Fosc(0), Cmcon(7), kPortA, 0x3F},
        PinReadCase{"f628a_xt_crystal", "16f628a", Fosc(1), Cmcon(7), kPortA, 0x3F},
        PinReadCase{"f628a_hs_crystal", "16f628a", Fosc(2), Cmcon(7), kPortA, 0x3F},
        PinReadCase{"f628a_ec_clkin_on_ra7", "16f628a", Fosc(3), Cmcon(7), kPortA, 0x7F},
        PinReadCase{"f628a_intosc_clkout_on_ra6", "16f628a", Fosc(5), Cmcon(7), kPortA, 0xBF},
        PinReadCase{"f628a_rc_without_clkout", "16f628a", Fosc(6), Cmcon(7), kPortA, 0x7F},
        PinReadCase{"f628a_rc_with_clkout", "16f628a", Fosc(7), Cmcon(7), kPortA, 0x3F},
        PinReadCase{"f627_xt_and_comparators_reset", "16f627", Fosc(1), {}, kPortA, 0x30},
        PinReadCase{"f648a_intosc_io", "16f648a", Fosc(4), Cmcon(7), kPortA, 0xFF},
        PinReadCase{"f84_all_five_pins", "16f84", 0x3FF9, {}, kPortA, 0x1F},
        PinReadCase{"f877_pcfg_1100_an4_analog", "16f877", 0x3F79, Adcon1(0x0C), kPortA, 0x10},
        PinReadCase{"f877_pcfg_1100_porte_digital", "16f877", 0x3F79, Adcon1(0x0C), 0x09, 0x07},
        PinReadCase{"f877_pcfg_1101_ra5_digital", "16f877", 0x3F79, Adcon1(0x8D), kPortA, 0x30},
        PinReadCase{"f877_pcfg_1001_an5_analog", "16f877", 0x3F79, Adcon1(0x09), 0x09, 0x06},
        PinReadCase{"f877_pcfg_1111_ra1_digital", "16f877", 0x3F79, Adcon1(0x0F), kPortA, 0x32},
        PinReadCase{"f877a_comparators_reset", "16f877a", 0x3F79, Both(Adcon1(0x06), CmconA(0)), kPortA, 0x30},
        PinReadCase{"f877a_comparators_off_by_default", "16f877a", 0x3F79, Adcon1(0x06), kPortA, 0x3F}),
    [](const testing::TestParamInfo<PinReadCase>& row) { return std::string(row.param.name); });

// Timer 0 counts RA4/T0CKI's edges: none with nothing connected, the
// program's own when it drives the pin; the prescaler divides them when PSA
// is 0 and a write to TMR0 clears it.
TEST(Timer0, CountsOnlyTheEdgesOfT0cki)
{
    std::vector<std::uint16_t> idle{nop(), decfsz(0x20, kF), goto_(0x01), nop()};
    Core quiet = MakeCore(idle);
    RunToAddress(quiet, 3);
    EXPECT_EQ(quiet.Cycles(), 1U + 3 * 256 - 1);
    EXPECT_EQ(quiet.Peek(kTmr0), 0);

    Core core = MakeCore({movlw(0x07), movwf(0x1F), bsf(kStatus, kRp0), bcf(kTrisA, 4), movlw(0xEF), movwf(kOption),
        bcf(kStatus, kRp0), bsf(kPortA, 4), bcf(kPortA, 4), bsf(kPortA, 4), movlw(0xFF), movwf(kTmr0), bcf(kPortA, 4),
        bsf(kPortA, 4), // 0xFF -> 0x00: T0IF
        bsf(kStatus, kRp0), movlw(0xE0), movwf(kOption), bcf(kStatus, kRp0), clrf(kTmr0), // prescaler 1:2
        bcf(kPortA, 4), bsf(kPortA, 4), bcf(kPortA, 4), bsf(kPortA, 4), bcf(kPortA, 4), bsf(kPortA, 4), nop()});
    RunToAddress(core, 10);
    EXPECT_EQ(core.Peek(kTmr0), 2);
    RunToAddress(core, 14);
    EXPECT_EQ(core.Peek(kTmr0), 0);
    EXPECT_EQ(core.Peek(kIntcon) & 0x04, 0x04);
    RunToAddress(core, 25);
    EXPECT_EQ(core.Peek(kTmr0), 1); // three rising edges through 1:2
}

TEST(Eeprom, ReadsTheContentsGiven)
{
    Core core = MakeCore(
        {movlw(0x03), movwf(0x09), bsf(kStatus, kRp0), bsf(0x88, 0), bcf(kStatus, kRp0), movf(0x08, kW), nop()},
        "16f84a");
    core.SetEeprom({0x10, 0x11, 0x12, 0x13});
    RunToAddress(core, 6);
    EXPECT_EQ(core.W(), 0x13);
    EXPECT_EQ(core.Peek(0x88) & 0x01, 0); // RD clears itself
}

// The loop shape of the gate skeletons: delay3 costs 3 * count + 1 cycles
// (count 0 turns 256 times).
TEST(RunTo, DelayLoopCyclesAndItsEnds)
{
    for (const unsigned count : {1U, 2U, 100U, 255U, 0U}) {
        Core core = MakeCore(
            {movlw(static_cast<std::uint16_t>(count)), movwf(0x22), decfsz(0x22, kF), goto_(0x02), nop(), goto_(0x05)});
        EXPECT_EQ(core.RunTo(4, 1'000'000), RunEnd::Arrived);
        EXPECT_EQ(core.Cycles(), 3 * (count == 0 ? 256 : count) + 1) << count;
        EXPECT_EQ(core.RunTo(4, 1'000'000), RunEnd::Arrived); // at once
        EXPECT_EQ(core.RunTo(0x7FF, 1000), RunEnd::Bound);
        EXPECT_LE(core.Cycles() - 1000, 1U); // a goto may end one past the bound
        core.Reset();
        EXPECT_EQ(core.Cycles(), 0U);
        EXPECT_EQ(core.Pc(), 0);
        EXPECT_EQ(core.Peek(0x22), 0);
    }
}

TEST(Core, ProgramWordsPastTheMemoryAreIgnoredAndTheRestIsErased)
{
    std::vector<std::uint16_t> program(0x500, nop());
    program[0x450] = sleep();
    Core core = MakeCore(program, "16f84a");
    EXPECT_EQ(core.Word(0x3FF), nop());
    EXPECT_EQ(core.Word(0x450), kErasedWord);
    Core small = MakeCore({nop()});
    EXPECT_EQ(small.Word(1), kErasedWord);
    ASSERT_TRUE(small.Step());
    ASSERT_TRUE(small.Step()); // addlw 0xff
    EXPECT_EQ(small.W(), 0xFF);
}

} // namespace
} // namespace gatecalc::pic
