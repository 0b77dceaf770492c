#pragma once

// The All LED gate skeleton's loop shape (led_nest in
// tests/firmware/gate_shapes.inc) as program words: three nested
// decfsz/goto loops with nops between, for timing the PIC core.

#include "pic_words.h"

#include <cstdint>
#include <vector>

namespace gatecalc::bench {

inline constexpr std::uint16_t kOuter = 0x20, kMiddle = 0x21, kInner = 0x22, kMiddleDelay = 0x23;

// led_nest outer, middle, 36, 6, 12 with t1 = t2 = 255:
// outer * (middle * 801 + 771) + 2 cycles. Returns the program and the
// address of the gate's end.
inline std::vector<std::uint16_t> LedNest(std::uint16_t outer, std::uint16_t middle, std::uint16_t& end)
{
    using namespace gatecalc::pic::words;
    std::vector<std::uint16_t> program;
    auto here = [&] { return static_cast<std::uint16_t>(program.size()); };
    auto delay3 = [&](std::uint16_t count, std::uint16_t reg) {
        program.insert(program.end(), {movlw(count), movwf(reg)});
        const std::uint16_t turn = here();
        program.insert(program.end(), {decfsz(reg, kF), goto_(turn)});
    };
    program.insert(program.end(), {movlw(outer), movwf(kOuter)});
    const std::uint16_t outerTurn = here();
    program.insert(program.end(), {movlw(middle), movwf(kMiddle)});
    const std::uint16_t middleTurn = here();
    delay3(255, kInner);
    program.insert(program.end(), 32, nop());
    program.insert(program.end(), {decfsz(kMiddle, kF), goto_(middleTurn)});
    delay3(255, kMiddleDelay);
    program.push_back(nop());
    program.insert(program.end(), {decfsz(kOuter, kF), goto_(outerTurn)});
    end = here();
    program.push_back(goto_(end));
    return program;
}

} // namespace gatecalc::bench
