#pragma once

// The 14-bit core's words encoded as the data sheets' instruction set
// summary gives them, so that the tests write programs without gpasm.

#include <cstdint>

namespace gatecalc::pic::words {

constexpr std::uint16_t kW = 0; // d = 0: the result to W
constexpr std::uint16_t kF = 1; // d = 1: the result to f

constexpr std::uint16_t ByteOp(std::uint16_t opcode, std::uint16_t f, std::uint16_t d)
{
    return static_cast<std::uint16_t>(opcode << 8 | d << 7 | (f & 0x7F));
}
constexpr std::uint16_t BitOp(std::uint16_t opcode, std::uint16_t f, std::uint16_t b)
{
    return static_cast<std::uint16_t>(0x1000 | opcode << 10 | (b & 7) << 7 | (f & 0x7F));
}
constexpr std::uint16_t Literal(std::uint16_t opcode, std::uint16_t k)
{
    return static_cast<std::uint16_t>(0x3000 | opcode << 8 | (k & 0xFF));
}

constexpr std::uint16_t addwf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0x7, f, d);
}
constexpr std::uint16_t andwf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0x5, f, d);
}
constexpr std::uint16_t clrf(std::uint16_t f)
{
    return ByteOp(0x1, f, 1);
}
constexpr std::uint16_t clrw()
{
    return 0x0100;
}
constexpr std::uint16_t comf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0x9, f, d);
}
constexpr std::uint16_t decf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0x3, f, d);
}
constexpr std::uint16_t decfsz(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0xB, f, d);
}
constexpr std::uint16_t incf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0xA, f, d);
}
constexpr std::uint16_t incfsz(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0xF, f, d);
}
constexpr std::uint16_t iorwf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0x4, f, d);
}
constexpr std::uint16_t movf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0x8, f, d);
}
constexpr std::uint16_t movwf(std::uint16_t f)
{
    return ByteOp(0x0, f, 1);
}
constexpr std::uint16_t nop()
{
    return 0x0000;
}
constexpr std::uint16_t rlf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0xD, f, d);
}
constexpr std::uint16_t rrf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0xC, f, d);
}
constexpr std::uint16_t subwf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0x2, f, d);
}
constexpr std::uint16_t swapf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0xE, f, d);
}
constexpr std::uint16_t xorwf(std::uint16_t f, std::uint16_t d)
{
    return ByteOp(0x6, f, d);
}
constexpr std::uint16_t bcf(std::uint16_t f, std::uint16_t b)
{
    return BitOp(0, f, b);
}
constexpr std::uint16_t bsf(std::uint16_t f, std::uint16_t b)
{
    return BitOp(1, f, b);
}
constexpr std::uint16_t btfsc(std::uint16_t f, std::uint16_t b)
{
    return BitOp(2, f, b);
}
constexpr std::uint16_t btfss(std::uint16_t f, std::uint16_t b)
{
    return BitOp(3, f, b);
}
constexpr std::uint16_t addlw(std::uint16_t k)
{
    return Literal(0xE, k);
}
constexpr std::uint16_t andlw(std::uint16_t k)
{
    return Literal(0x9, k);
}
constexpr std::uint16_t iorlw(std::uint16_t k)
{
    return Literal(0x8, k);
}
constexpr std::uint16_t movlw(std::uint16_t k)
{
    return Literal(0x0, k);
}
constexpr std::uint16_t retlw(std::uint16_t k)
{
    return Literal(0x4, k);
}
constexpr std::uint16_t sublw(std::uint16_t k)
{
    return Literal(0xC, k);
}
constexpr std::uint16_t xorlw(std::uint16_t k)
{
    return Literal(0xA, k);
}
constexpr std::uint16_t call(std::uint16_t k)
{
    return static_cast<std::uint16_t>(0x2000 | (k & 0x7FF));
}
constexpr std::uint16_t goto_(std::uint16_t k)
{
    return static_cast<std::uint16_t>(0x2800 | (k & 0x7FF));
}
constexpr std::uint16_t clrwdt()
{
    return 0x0064;
}
constexpr std::uint16_t option()
{
    return 0x0062;
}
constexpr std::uint16_t retfie()
{
    return 0x0009;
}
constexpr std::uint16_t return_()
{
    return 0x0008;
}
constexpr std::uint16_t sleep()
{
    return 0x0063;
}
constexpr std::uint16_t tris(std::uint16_t f)
{
    return static_cast<std::uint16_t>(0x0060 | (f & 7));
}

// Registers and bits every processor here has at these addresses.
constexpr std::uint16_t kIndf = 0x00, kTmr0 = 0x01, kPcl = 0x02, kStatus = 0x03, kFsr = 0x04, kPortA = 0x05,
                        kPortB = 0x06, kPclath = 0x0A, kIntcon = 0x0B, kOption = 0x81, kTrisA = 0x85, kTrisB = 0x86;
constexpr std::uint16_t kC = 0, kDc = 1, kZ = 2, kRp0 = 5, kRp1 = 6, kIrp = 7;

// A configuration word with the watchdog off (WDTE, bit 2, clear).
constexpr std::uint16_t kWatchdogOff = 0x3FFB;

} // namespace gatecalc::pic::words
