#pragma once

// An instruction of the 14-bit core as its program word (the encodings of
// pic_words.h, chosen by Op; clrw as gpasm writes it), for a generator that
// picks operations at random; held against gpasm by gpsim_encoding_test.cpp.

#include "instruction.h"

#include <cstdint>

namespace gatecalc::pic::gpsim {

std::uint16_t Encode(const Instruction& instruction);

// Shorthands for the generator.
inline std::uint16_t FileOp(Op op, std::uint8_t file, bool toFile)
{
    return Encode({op, file, toFile, 0, 0, 0});
}
inline std::uint16_t BitOp(Op op, std::uint8_t file, std::uint8_t bit)
{
    return Encode({op, file, false, bit, 0, 0});
}
inline std::uint16_t LiteralOp(Op op, std::uint8_t literal)
{
    return Encode({op, 0, false, 0, literal, 0});
}
inline std::uint16_t JumpOp(Op op, std::uint16_t target)
{
    return Encode({op, 0, false, 0, 0, static_cast<std::uint16_t>(target & 0x7FF)});
}

} // namespace gatecalc::pic::gpsim
