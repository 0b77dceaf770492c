#pragma once

// The 35 instructions of the 14-bit core (and the two old ones, option and
// tris, that the midrange still executes), decoded from a program word.

#include <cstdint>
#include <string>

namespace gatecalc::pic {

enum class Op : std::uint8_t {
    // byte-oriented file register operations: f, d
    Addwf,
    Andwf,
    Clrf,
    Clrw,
    Comf,
    Decf,
    Decfsz,
    Incf,
    Incfsz,
    Iorwf,
    Movf,
    Movwf,
    Nop,
    Rlf,
    Rrf,
    Subwf,
    Swapf,
    Xorwf,
    // bit-oriented: f, b
    Bcf,
    Bsf,
    Btfsc,
    Btfss,
    // literal and control: k
    Addlw,
    Andlw,
    Call,
    Clrwdt,
    Goto,
    Iorlw,
    Movlw,
    Retfie,
    Retlw,
    Return,
    Sleep,
    Sublw,
    Xorlw,
    Option,
    Tris,
    Invalid, // no instruction of the 14-bit core
};

struct Instruction {
    Op op = Op::Invalid;
    std::uint8_t file = 0; // f: 7 bits
    bool toFile = false; // d = 1
    std::uint8_t bit = 0; // b: 0..7
    std::uint8_t literal = 0; // k of the literal operations
    std::uint16_t target = 0; // k of call and goto: 11 bits
};

Instruction Decode(std::uint16_t word);

// "decfsz 0x22,f", "movlw 0x29", "goto 0x007": how the instruction reads in a message.
std::string Disassemble(std::uint16_t word);

} // namespace gatecalc::pic
