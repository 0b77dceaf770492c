#pragma once

// The simulator's state held against a gpsim snapshot: cycles, PC, W,
// STATUS and every data address, mirrors and unimplemented ones too.
//
// Two kinds of difference are gpsim's, not the simulator's, and pass:
// - bits that the data sheet leaves out of a register (the map's
//   unimplemented bits), which gpsim keeps where the chip reads 0, as long
//   as the simulator reads them 0;
// - the 16F62x's PCON<3> (OSCF), 1 at power-on by the data sheet, which
//   gpsim does not have.

#include "core.h"
#include "gpsim_output.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gatecalc::pic::gpsim {

// The first difference, as "W: ours 0x1f, gpsim 0x20"; empty when there is none.
std::string FirstDifference(const Core& core, const Snapshot& gpsim);

// "0x0005  0x0A22  incf 0x22,f" for each word that is not erased, the end
// address marked.
std::string ListProgram(const std::vector<std::uint16_t>& words, std::uint16_t endAddress);

} // namespace gatecalc::pic::gpsim
