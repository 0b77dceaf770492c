#pragma once

// Short random programs for holding the simulator against gpsim. Each is a
// run of blocks from reset to "goto $" at its end address; together they
// use every instruction of the 14-bit core on the edges of its flags (C, DC
// and Z of add, subtract and rotate), every bank with its mirrors, STATUS
// as an operand, INDF through FSR and IRP, reads and computed writes of PCL
// with PCLATH, tables of retlw, call chains that fill the stack (gpsim does
// not wrap it; gpsim_deviation_test.cpp has deeper ones), skips taken and not, goto and call into other program pages,
// the ports and TRIS with nothing connected, OPTION (timer 0 stays a counter) and EEPROM reads. A block stores what it
// computed into RAM, so a wrong step shows in the registers at the end.
//
// What the simulator refuses is left out: sleep, interrupts (GIE, and so
// retfie), timer 0 in timer mode, timers 1 and 2, the comparators, EEPROM
// writes, program memory reads, a skip on a write to PCL and the watchdog
// (off in the configuration word).

#include "gpsim_runner.h"
#include "processor_map.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gatecalc::pic::gpsim {

inline constexpr std::uint64_t kRandomProgramBudget = 20000; // cycles; the programs take a few hundred

struct RandomProgram {
    std::uint32_t seed = 0;
    Image image;
    std::uint16_t endAddress = 0;
    std::vector<std::string> blocks; // what each block does, in order: "loop x3", "call chain 10 deep"
};

// The configuration word with the watchdog off, the XT oscillator and no
// low-voltage programming, for the processor's family.
std::uint16_t QuietConfig(const ProcessorMap& map);

RandomProgram GenerateProgram(const ProcessorMap& map, std::uint32_t seed);

} // namespace gatecalc::pic::gpsim
