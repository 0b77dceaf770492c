#include "instruction.h"

#include "hex_text.h"

#include <array>

namespace gatecalc::pic {

// The opcode fields of the 14-bit core: PIC16F62X/16F84A/16F87X data sheets,
// "Instruction Set Summary" (Table 15-2 of DS30292, for one).

namespace {

// 00 xxxx dfff ffff, by bits 11..8 (0000 and 0001 are decoded apart).
constexpr std::array<Op, 16> kByteOps{Op::Invalid, Op::Invalid, Op::Subwf, Op::Decf, Op::Iorwf, Op::Andwf, Op::Xorwf,
    Op::Addwf, Op::Movf, Op::Comf, Op::Incf, Op::Decfsz, Op::Rrf, Op::Rlf, Op::Swapf, Op::Incfsz};

constexpr std::array<Op, 4> kBitOps{Op::Bcf, Op::Bsf, Op::Btfsc, Op::Btfss};

// 11 xxxx kkkk kkkk, by bits 11..8: movlw and retlw ignore bits 9..8, sublw
// and addlw bit 8.
constexpr std::array<Op, 16> kLiteralOps{Op::Movlw, Op::Movlw, Op::Movlw, Op::Movlw, Op::Retlw, Op::Retlw, Op::Retlw,
    Op::Retlw, Op::Iorlw, Op::Andlw, Op::Xorlw, Op::Invalid, Op::Sublw, Op::Sublw, Op::Addlw, Op::Addlw};

// The words 0x0000..0x007F that are no movwf: nop is 00 0000 0xx0 0000.
Op DecodeControl(std::uint16_t word)
{
    switch (word) {
    case 0x0000:
    case 0x0020:
    case 0x0040:
    case 0x0060:
        return Op::Nop;
    case 0x0008:
        return Op::Return;
    case 0x0009:
        return Op::Retfie;
    case 0x0062:
        return Op::Option;
    case 0x0063:
        return Op::Sleep;
    case 0x0064:
        return Op::Clrwdt;
    case 0x0065:
    case 0x0066:
    case 0x0067:
        return Op::Tris;
    default:
        return Op::Invalid;
    }
}

} // namespace

Instruction Decode(std::uint16_t word)
{
    Instruction in;
    if (word > 0x3FFF)
        return in;
    const auto file = static_cast<std::uint8_t>(word & 0x7F);
    const auto literal = static_cast<std::uint8_t>(word & 0xFF);
    switch (word >> 12) {
    case 0: {
        const unsigned group = (word >> 8) & 0xF;
        if (group == 0) {
            if (word & 0x80) {
                in.op = Op::Movwf;
                in.file = file;
                in.toFile = true;
            } else {
                in.op = DecodeControl(word);
                if (in.op == Op::Tris)
                    in.file = static_cast<std::uint8_t>(word & 0x07);
            }
        } else if (group == 1) {
            in.op = (word & 0x80) ? Op::Clrf : Op::Clrw; // clrw: 00 0001 0xxx xxxx
            if (in.op == Op::Clrf) {
                in.file = file;
                in.toFile = true;
            }
        } else {
            in.op = kByteOps[group];
            in.file = file;
            in.toFile = (word & 0x80) != 0;
        }
        break;
    }
    case 1:
        in.op = kBitOps[(word >> 10) & 3];
        in.file = file;
        in.bit = static_cast<std::uint8_t>((word >> 7) & 7);
        break;
    case 2:
        in.op = (word & 0x0800) ? Op::Goto : Op::Call;
        in.target = static_cast<std::uint16_t>(word & 0x07FF);
        break;
    default:
        in.op = kLiteralOps[(word >> 8) & 0xF];
        if (in.op != Op::Invalid)
            in.literal = literal;
        break;
    }
    return in;
}

namespace {

constexpr std::array<const char*, 38> kMnemonics{"addwf", "andwf", "clrf", "clrw", "comf", "decf", "decfsz", "incf",
    "incfsz", "iorwf", "movf", "movwf", "nop", "rlf", "rrf", "subwf", "swapf", "xorwf", "bcf", "bsf", "btfsc", "btfss",
    "addlw", "andlw", "call", "clrwdt", "goto", "iorlw", "movlw", "retfie", "retlw", "return", "sleep", "sublw",
    "xorlw", "option", "tris", "dw"};
static_assert(kMnemonics.size() == static_cast<std::size_t>(Op::Invalid) + 1, "a mnemonic for each Op, in its order");

} // namespace

std::string Disassemble(std::uint16_t word)
{
    const Instruction in = Decode(word);
    std::string text = kMnemonics[static_cast<std::size_t>(in.op)];
    switch (in.op) {
    case Op::Clrf:
    case Op::Movwf:
    case Op::Tris:
        return text + ' ' + HexText(in.file, 2);
    case Op::Bcf:
    case Op::Bsf:
    case Op::Btfsc:
    case Op::Btfss:
        return text + ' ' + HexText(in.file, 2) + ',' + static_cast<char>('0' + in.bit);
    case Op::Addlw:
    case Op::Andlw:
    case Op::Iorlw:
    case Op::Movlw:
    case Op::Retlw:
    case Op::Sublw:
    case Op::Xorlw:
        return text + ' ' + HexText(in.literal, 2);
    case Op::Call:
    case Op::Goto:
        return text + ' ' + HexText(in.target, 3);
    case Op::Invalid:
        return text + ' ' + HexText(word, 4);
    case Op::Clrw:
    case Op::Clrwdt:
    case Op::Nop:
    case Op::Option:
    case Op::Retfie:
    case Op::Return:
    case Op::Sleep:
        return text;
    default: // the byte-oriented operations with a destination
        return text + ' ' + HexText(in.file, 2) + (in.toFile ? ",f" : ",w");
    }
}

} // namespace gatecalc::pic
