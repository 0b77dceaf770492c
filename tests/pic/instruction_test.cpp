#include "instruction.h"
#include "pic_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace gatecalc::pic {
namespace {

using namespace words;

struct DecodeCase {
    const char* name;
    std::uint16_t word;
    Op op;
    std::uint8_t file;
    bool toFile;
    std::uint8_t bit;
    std::uint8_t literal;
    std::uint16_t target;
    const char* text;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> { };

TEST_P(DecodeTest, FieldsAndText)
{
    const DecodeCase& c = GetParam();
    const Instruction in = Decode(c.word);
    EXPECT_EQ(in.op, c.op);
    EXPECT_EQ(in.file, c.file);
    EXPECT_EQ(in.toFile, c.toFile);
    EXPECT_EQ(in.bit, c.bit);
    EXPECT_EQ(in.literal, c.literal);
    EXPECT_EQ(in.target, c.target);
    EXPECT_EQ(Disassemble(c.word), c.text);
}

// Each opcode's field edges: d, the highest f, b 7, k 0xFF and 0x7FF; the
// don't-care bits of movlw/retlw (bits 9:8), sublw/addlw (bit 8), clrw (bits
// 6:0) and nop (bits 6:5).
INSTANTIATE_TEST_SUITE_P(Words, DecodeTest,
    testing::Values(DecodeCase{"addwf_f", addwf(0x7F, kF), Op::Addwf, 0x7F, true, 0, 0, 0, "addwf 0x7f,f"},
        DecodeCase{"andwf_w", andwf(0x20, kW), Op::Andwf, 0x20, false, 0, 0, 0, "andwf 0x20,w"},
        DecodeCase{"clrf", clrf(0x03), Op::Clrf, 0x03, true, 0, 0, 0, "clrf 0x03"},
        DecodeCase{"clrw", 0x0100, Op::Clrw, 0, false, 0, 0, 0, "clrw"},
        DecodeCase{"clrw_any_low_bits", 0x017F, Op::Clrw, 0, false, 0, 0, 0, "clrw"},
        DecodeCase{"comf", comf(0x21, kF), Op::Comf, 0x21, true, 0, 0, 0, "comf 0x21,f"},
        DecodeCase{"decf", decf(0x21, kW), Op::Decf, 0x21, false, 0, 0, 0, "decf 0x21,w"},
        DecodeCase{"decfsz", decfsz(0x22, kF), Op::Decfsz, 0x22, true, 0, 0, 0, "decfsz 0x22,f"},
        DecodeCase{"incf", incf(0x22, kF), Op::Incf, 0x22, true, 0, 0, 0, "incf 0x22,f"},
        DecodeCase{"incfsz", incfsz(0x22, kW), Op::Incfsz, 0x22, false, 0, 0, 0, "incfsz 0x22,w"},
        DecodeCase{"iorwf", iorwf(0x0C, kF), Op::Iorwf, 0x0C, true, 0, 0, 0, "iorwf 0x0c,f"},
        DecodeCase{"movf", movf(0x00, kW), Op::Movf, 0x00, false, 0, 0, 0, "movf 0x00,w"},
        DecodeCase{"movwf", movwf(0x7F), Op::Movwf, 0x7F, true, 0, 0, 0, "movwf 0x7f"},
        DecodeCase{"nop", 0x0000, Op::Nop, 0, false, 0, 0, 0, "nop"},
        DecodeCase{"nop_0x60", 0x0060, Op::Nop, 0, false, 0, 0, 0, "nop"},
        DecodeCase{"rlf", rlf(0x30, kF), Op::Rlf, 0x30, true, 0, 0, 0, "rlf 0x30,f"},
        DecodeCase{"rrf", rrf(0x30, kW), Op::Rrf, 0x30, false, 0, 0, 0, "rrf 0x30,w"},
        DecodeCase{"subwf", subwf(0x30, kF), Op::Subwf, 0x30, true, 0, 0, 0, "subwf 0x30,f"},
        DecodeCase{"swapf", swapf(0x30, kW), Op::Swapf, 0x30, false, 0, 0, 0, "swapf 0x30,w"},
        DecodeCase{"xorwf", xorwf(0x30, kF), Op::Xorwf, 0x30, true, 0, 0, 0, "xorwf 0x30,f"},
        DecodeCase{"bcf", bcf(0x03, 5), Op::Bcf, 0x03, false, 5, 0, 0, "bcf 0x03,5"},
        DecodeCase{"bsf", bsf(0x7F, 7), Op::Bsf, 0x7F, false, 7, 0, 0, "bsf 0x7f,7"},
        DecodeCase{"btfsc", btfsc(0x03, 2), Op::Btfsc, 0x03, false, 2, 0, 0, "btfsc 0x03,2"},
        DecodeCase{"btfss", btfss(0x0B, 0), Op::Btfss, 0x0B, false, 0, 0, 0, "btfss 0x0b,0"},
        DecodeCase{"addlw", addlw(0xFF), Op::Addlw, 0, false, 0, 0xFF, 0, "addlw 0xff"},
        DecodeCase{"addlw_bit8", 0x3F01, Op::Addlw, 0, false, 0, 0x01, 0, "addlw 0x01"},
        DecodeCase{"andlw", andlw(0x0F), Op::Andlw, 0, false, 0, 0x0F, 0, "andlw 0x0f"},
        DecodeCase{"iorlw", iorlw(0x80), Op::Iorlw, 0, false, 0, 0x80, 0, "iorlw 0x80"},
        DecodeCase{"movlw", movlw(0x29), Op::Movlw, 0, false, 0, 0x29, 0, "movlw 0x29"},
        DecodeCase{"movlw_bits_9_8", 0x3329, Op::Movlw, 0, false, 0, 0x29, 0, "movlw 0x29"},
        DecodeCase{"retlw", retlw(0x00), Op::Retlw, 0, false, 0, 0x00, 0, "retlw 0x00"},
        DecodeCase{"retlw_bits_9_8", 0x3742, Op::Retlw, 0, false, 0, 0x42, 0, "retlw 0x42"},
        DecodeCase{"sublw", sublw(0x10), Op::Sublw, 0, false, 0, 0x10, 0, "sublw 0x10"},
        DecodeCase{"sublw_bit8", 0x3D10, Op::Sublw, 0, false, 0, 0x10, 0, "sublw 0x10"},
        DecodeCase{"xorlw", xorlw(0xAA), Op::Xorlw, 0, false, 0, 0xAA, 0, "xorlw 0xaa"},
        DecodeCase{"call", call(0x7FF), Op::Call, 0, false, 0, 0, 0x7FF, "call 0x7ff"},
        DecodeCase{"goto", goto_(0x007), Op::Goto, 0, false, 0, 0, 0x007, "goto 0x007"},
        DecodeCase{"clrwdt", 0x0064, Op::Clrwdt, 0, false, 0, 0, 0, "clrwdt"},
        DecodeCase{"option", 0x0062, Op::Option, 0, false, 0, 0, 0, "option"},
        DecodeCase{"tris_porta", 0x0065, Op::Tris, 0x05, false, 0, 0, 0, "tris 0x05"},
        DecodeCase{"tris_portc", 0x0067, Op::Tris, 0x07, false, 0, 0, 0, "tris 0x07"},
        DecodeCase{"retfie", 0x0009, Op::Retfie, 0, false, 0, 0, 0, "retfie"},
        DecodeCase{"return", 0x0008, Op::Return, 0, false, 0, 0, 0, "return"},
        DecodeCase{"sleep", 0x0063, Op::Sleep, 0, false, 0, 0, 0, "sleep"},
        DecodeCase{"erased_word_is_addlw", 0x3FFF, Op::Addlw, 0, false, 0, 0xFF, 0, "addlw 0xff"},
        DecodeCase{"invalid_0x0001", 0x0001, Op::Invalid, 0, false, 0, 0, 0, "dw 0x0001"},
        DecodeCase{"invalid_tris_8", 0x0068, Op::Invalid, 0, false, 0, 0, 0, "dw 0x0068"},
        DecodeCase{"invalid_0x3b00", 0x3B00, Op::Invalid, 0, false, 0, 0, 0, "dw 0x3b00"},
        DecodeCase{"invalid_past_14_bits", 0x4000, Op::Invalid, 0, false, 0, 0, 0, "dw 0x4000"}),
    [](const testing::TestParamInfo<DecodeCase>& row) { return std::string(row.param.name); });

// The words that are no instruction: in 0x0000..0x007F all but the four nops,
// return, retfie, option, sleep, clrwdt and tris 5..7 (116), and the 256 of
// 11 1011 kkkk kkkk.
TEST(Decode, NoInstructionWordsAreExactlyTheUnassignedOpcodes)
{
    int invalid = 0;
    for (unsigned word = 0; word <= 0x3FFF; ++word)
        if (Decode(static_cast<std::uint16_t>(word)).op == Op::Invalid) {
            ++invalid;
            EXPECT_TRUE(word < 0x80 || (word & 0x3F00) == 0x3B00) << std::hex << word;
        }
    EXPECT_EQ(invalid, 116 + 256);
}

} // namespace
} // namespace gatecalc::pic
