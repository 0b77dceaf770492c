#pragma once

// "0x0012": a value in hexadecimal with a fixed number of digits, as the
// simulator's messages and disassembly show addresses and words.

#include <string>

namespace gatecalc::pic {

inline std::string HexText(unsigned value, int digits)
{
    std::string text = "0x";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += "0123456789abcdef"[(value >> shift) & 0xF];
    return text;
}

} // namespace gatecalc::pic
