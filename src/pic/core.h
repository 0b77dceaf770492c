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
#include <string_view>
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
    // The return address depth levels down: 1 is the one the next return
    // pops; a level past the depth gives what the circular buffer holds there.
    std::uint16_t StackEntry(int level) const { return stack_[static_cast<std::size_t>((stackTop_ - level) & 7)]; }

    // What decides the core's next steps besides the PC, W, the data memory
    // as instructions read it and the stack: every special register's stored
    // bits (a port's output latch among them), the ports' pins and timer 0's
    // prescaler. For tools that compare two moments of one run.
    std::vector<std::uint8_t> PeripheralState() const;

    // The EEPROM's contents (the program's words from 0x2100 on, one byte
    // each). Without them an EEPROM read stops the run: what it would read is
    // not known.
    void SetEeprom(std::vector<std::uint8_t> bytes);

private:
    // How a storage cell behaves beyond holding its implemented bits.
    enum class CellKind : std::uint8_t {
        Ram,
        Plain,
        Tmr0,
        Pcl,
        Status,
        Port,
        Tris,
        Intcon,
        Option,
        Eecon1,
        Eecon2,
        T1con,
        T2con,
        Cmcon, // the comparators' mode
        Adcon1, // which port pins are analog inputs
        StopOnBits, // a peripheral that setting any of stopBits_ would start
    };
    // A port's pins with nothing connected, as gpsim has them: each pin keeps
    // the level it was last given. A change of the output latch gives the
    // changed bits' pins their new level (whether input or output), an output
    // pin has its latch's level, and turning PORTB's pull-ups on raises its
    // input pins.
    struct PortState {
        int latchCell = -1;
        int trisCell = -1;
        std::uint8_t pins = 0;
        std::uint8_t implemented = 0;
        std::uint8_t oscillator = 0; // RA7:6 where the configuration word gives them to the oscillator
        std::uint8_t analog = 0; // analog inputs as ADCON1 and CMCON have them now
        std::uint8_t readable = 0; // implemented, neither oscillator nor analog: the pins a read sees; the rest
                                   // read 0
        char letter = 0; // RA4 is T0CKI; RB0 is INT, RB7:4 interrupt on change, PORTB has the pull-ups;
                         // RE2:0 and RA5, RA3:0 may be analog inputs
    };
    struct StopBits {
        int cell;
        std::uint8_t mask;
        std::string_view what;
    };

    bool Execute();
    bool Fail(std::string_view what);
    bool FailWith(std::string message);
    bool Advance(std::uint16_t next);
    bool Jump(std::uint16_t target, std::uint64_t cycles);
    std::uint8_t Read(std::uint16_t address) const;
    std::uint8_t ReadSpecial(int cell) const;
    bool Write(std::uint16_t address, std::uint8_t value, bool setsFlags);
    bool WriteCell(int cell, std::uint8_t value, bool setsFlags);
    bool WriteSpecial(int cell, std::uint8_t value, bool setsFlags);
    void SetFlags(std::uint8_t mask, std::uint8_t flags);
    void Push(std::uint16_t address);
    std::uint16_t Pop();
    void SetPins(PortState& port, std::uint8_t pins);
    void CountT0ckiEdge();
    void UpdateAnalogPins();
    std::uint8_t& CellAt(int cell) { return cells_[static_cast<std::size_t>(cell)]; }
    std::uint8_t CellAt(int cell) const { return cells_[static_cast<std::size_t>(cell)]; }

    const ProcessorMap* map_;
    std::uint16_t programWords_;
    std::uint16_t config_;
    std::vector<std::uint16_t> words_; // programWords_ of them
    std::vector<Instruction> code_; // words_ decoded
    std::array<std::int16_t, 512> cellOf_{};
    std::vector<std::uint8_t> cells_;
    std::vector<CellKind> kinds_;
    std::vector<std::uint8_t> implemented_;
    std::vector<std::uint8_t> powerOn_;
    std::vector<std::int8_t> portOf_; // for Port and Tris cells: the index into ports_
    std::vector<PortState> ports_;
    std::vector<StopBits> stopBits_;
    std::vector<std::uint8_t> eeprom_;
    bool eepromKnown_ = false;
    int statusCell_ = -1;
    int fsrCell_ = -1;
    int pclathCell_ = -1;
    int pclCell_ = -1;
    int intconCell_ = -1;
    int optionCell_ = -1;
    int tmr0Cell_ = -1;
    int eeadrCell_ = -1;
    int eedataCell_ = -1;
    int adcon1Cell_ = -1;
    int cmconCell_ = -1;
    std::array<std::uint16_t, 8> stack_{};
    int stackTop_ = 0; // the slot the next call writes
    int stackDepth_ = 0;
    std::uint8_t prescaler_ = 0;
    bool jumpPending_ = false; // the instruction wrote PCL
    std::uint16_t jumpTarget_ = 0;
    std::uint64_t cycles_ = 0;
    std::uint16_t pc_ = 0;
    std::uint8_t w_ = 0;
    std::string stop_;
};

} // namespace gatecalc::pic
