#pragma once

// The PIC midrange (14-bit) core simulated instruction by instruction with
// the cycles of the data sheets: one for each instruction, two for a skip
// taken, goto, call, return, retlw, retfie and any write to PCL. W, STATUS's
// C, DC and Z and its bank bits, PCLATH, FSR and INDF, the eight-level stack
// with its wrap, the data memory of the processor's map, and the peripherals
// as gpsim has them with nothing connected to the pins. What the simulator
// does not model (an interrupt, sleep, an EEPROM write, timer 0 in timer
// mode, the watchdog, ...) stops the run with a message that says what, at
// the instruction's address; it never counts on silently.

#include "instruction.h"
#include "processor_map.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gatecalc::pic {

inline constexpr std::uint16_t kErasedWord = 0x3FFF;
inline constexpr std::uint16_t kConfigAddress = 0x2007;

struct Program {
    std::vector<std::uint16_t> words; // from address 0; missing words are erased (0x3FFF)
    std::optional<std::uint16_t> config; // the configuration word, when the program sets one
};

enum class RunEnd {
    Arrived, // at the address asked for
    Bound, // the cycle bound was reached first
    Stopped, // an instruction the simulator does not model: Stop() says which
};

class Core {
public:
    // Program words past the processor's program memory are ignored; the
    // configuration word's watchdog bit, when set, stops the first Step.
    Core(const ProcessorMap& map, const Program& program);

    // Power-on reset: PC 0, the SFRs at their power-on values, the cycle count 0.
    void Reset();

    // Executes the instruction at PC. False when it cannot be simulated: then
    // nothing changed and Stop() says why.
    bool Step();

    // Steps until PC is address (before executing it), the cycle count
    // reaches bound, or a Step fails. A PC already at address arrives at once.
    RunEnd RunTo(std::uint16_t address, std::uint64_t bound);

    std::uint64_t Cycles() const { return cycles_; }
    std::uint16_t Pc() const { return pc_; }
    std::uint8_t W() const { return w_; }
    std::uint8_t Status() const;
    const std::string& Stop() const { return stop_; }
    const ProcessorMap& Map() const { return *map_; }
    std::uint16_t Word(std::uint16_t address) const; // erased past the end

    // The data address that the file field f of an instruction names now:
    // RP1:RP0 and f, or for INDF (f 0) IRP:FSR. The address itself, also
    // when it is INDF or not implemented.
    std::uint16_t FileAddress(std::uint8_t f) const;

    // What an instruction reading data address (0 .. 0x1FF) gets, without the
    // side effects of a read; 0 for an unimplemented address and for INDF
    // itself.
    std::uint8_t Peek(std::uint16_t address) const;

    // The storage cell behind a data address: mirrors share one; -1 for an
    // unimplemented address and INDF. For tools that keep something per cell.
    int Cell(std::uint16_t address) const;
    int CellCount() const;

    int StackDepth() const; // return addresses pushed and not popped, 0..8 (wraps as the core does)

private:
    // Defined in core.cpp; the layout below is the implementer's to change.
    const ProcessorMap* map_;
    Program program_;
    std::vector<std::uint16_t> words_;
    std::array<std::int16_t, 512> cellOf_{};
    std::vector<std::uint8_t> cells_;
    std::array<std::uint16_t, 8> stack_{};
    int stackTop_ = 0;
    int stackDepth_ = 0;
    std::uint64_t cycles_ = 0;
    std::uint16_t pc_ = 0;
    std::uint8_t w_ = 0;
    std::string stop_;
};

} // namespace gatecalc::pic
