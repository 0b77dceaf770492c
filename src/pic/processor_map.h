#pragma once

// The data memory of the PIC midrange processors the counters are built on
// or ported to, from their data sheets: which register each of the 512 data
// addresses (four banks of 128) names, which are mirrors of one another and
// which are not implemented.

#include <cstdint>
#include <span>
#include <string_view>

namespace gatecalc::pic {

// The special function registers whose behaviour the simulator models; every
// other SFR is storage with its reset value and its implemented bits.
enum class SfrKind : std::uint8_t {
    Plain,
    Indf,
    Tmr0,
    Pcl,
    Status,
    Fsr,
    Port, // reads the pins (nothing connected), writes the output latch
    Tris,
    Pclath,
    Intcon,
    Option,
    Eecon1,
    Eecon2,
    T1con,
    T2con,
    Pie, // PIE1, PIE2
};

struct SfrInfo {
    std::string_view name; // as gputils' header names it: "PORTB", "OPTION_REG"
    std::uint16_t address; // its address in the lowest bank it is in
    std::uint8_t mirrors; // bit b set: also at address + 0x80 * b (bit 0 is address itself)
    SfrKind kind;
    std::uint8_t powerOnValue; // after a power-on reset, unknown bits as gpsim sets them
    std::uint8_t implemented; // bits that exist; the others read 0 and ignore writes
};

// A block of general purpose RAM: [first, last], or, with mirrorOf set, the
// same cells as the block starting at mirrorOf.
struct RamBlock {
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t mirrorOf; // 0: cells of its own
};

struct ProcessorMap {
    std::string_view name; // lower case without the 'p': "16f628a"
    std::string_view dataSheet; // the data sheet and section the tables come from
    std::uint16_t programWords; // 1024, 2048, 4096, 8192
    std::uint16_t maxRam; // gputils' __MAXRAM: the highest data address
    std::uint16_t eepromBytes;
    std::span<const SfrInfo> sfrs;
    std::span<const RamBlock> ram;
};

// Every processor the simulator knows, in the order of their names.
std::span<const ProcessorMap> Processors();

// The processor named as gpasm takes it: "16f628a", "p16f628a", "PIC16F628A"
// (any case); nullptr when the simulator does not know it.
const ProcessorMap* FindProcessor(std::string_view name);

} // namespace gatecalc::pic
