#pragma once

// Gate variants made from the skeletons of this folder with a few edits,
// the way a builder changes a loop.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace gatecalc::firmware {

inline std::string ReadSkeletonFile(const std::string& name)
{
    std::ifstream in(std::filesystem::path(GATECALC_FIRMWARE_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Edits = std::vector<std::pair<std::string, std::string>>;

// The file with each edit's first text replaced by its second; a text not
// found leaves a marker that fails the assembly.
inline std::string Edited(std::string text, const Edits& edits)
{
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos)
            return text + "\n        error \"edit not found: " + from + "\"\n";
        text.replace(at, from.size(), to);
    }
    return text;
}

// A loop of 4 cycles a turn, and one of 10: delay3 and delay9 with a nop more.
inline const std::string kLongerLoops = R"(
delay4  macro count, reg
        local   turn
        movlw   count
        movwf   reg
turn:   nop
        decfsz  reg,f
        goto    turn
        endm

delay10 macro count, reg
        local   turn
        movlw   count
        movwf   reg
turn:   nop
        goto    $+1
        goto    $+1
        goto    $+1
        decfsz  reg,f
        goto    turn
        endm
)";

} // namespace gatecalc::firmware
