#pragma once

// A gate counted in Gatecalc's own simulator of the PIC core: the cycles
// from the first arrival at one label to the next arrival at another, in a
// program assembled by gpasm (its .hex and its listing).

#include "gpasm_listing.h"

#include "core.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gatecalc::cli {

struct GateLabels;

// Empty when both labels label instructions of the program; otherwise
// "gate FROM..TO: label X is not in the program" or "... X is not the
// label of an instruction" (a register, an equ constant, a label after
// the last instruction).
std::string GateLabelProblem(const Listing& listing, const GateLabels& gate);

struct SimulatedGate {
    std::optional<std::uint64_t> Cycles;
    std::uint64_t End = 0; // with Cycles: the cycles from reset to the arrival at TO
    std::string Failure; // otherwise why not, with the gate's name
};

// Why the simulator stopped, with the source line of the instruction:
// "sleep at 0x0012: the simulator does not model sleep (line 40: sleep)".
std::string StopText(const pic::Core& core, const Listing& listing);

// Runs the program from a power-on reset; the run stops at cycleBound
// cycles from reset at the latest.
SimulatedGate CountGate(const pic::ProcessorMap& map, const pic::Program& program, const Listing& listing,
    const GateLabels& gate, std::uint64_t cycleBound);

} // namespace gatecalc::cli
