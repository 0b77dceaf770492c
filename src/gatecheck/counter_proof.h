#pragma once

// The proof that a gate's count is a delay loops' count for every value of
// the counters, made in one run of the simulator with the counters at one
// value each, beside which every register carries what its value depends
// on: nothing, exactly (sign * counter + constant) mod 256, or some function
// of some counters. The run is refused where a counter decides anything but
// the end of a counted loop (a skip, a computed goto, an indirect address, a
// bank), and every counted loop (decfsz or incfsz on a register loaded from
// a counter) must be a loop of whole turns: the same instruction counts it
// down, and the machine's state before each count is the same as before the
// count before it but for that register. Then every value of the counter
// gives the same turns, only more or fewer of them, and the gate's count is a
// sum of products of the loops' turns. With the turns of each loop
// growing evenly with its counter (checked from the loop's start value
// over 1..255), and no loop of a counter inside another loop of the same
// counter, the count is multilinear in the counters: the counts at the
// corners of the box {1, 2}^n determine it for every value.

#include "counter_words.h"
#include "gpasm_listing.h"

#include "core.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gatecalc::cli {

struct GateProofRequest {
    const pic::ProcessorMap* Map = nullptr;
    const pic::Program* Program = nullptr; // assembled with the counters at Values
    const Listing* Source = nullptr; // of that assembly, for the messages
    std::vector<std::string> Names; // the counters of every pass
    std::vector<int> Values;
    std::vector<CounterWord> Words;
    std::uint32_t OwnCounters = 0; // bit i: counter i is the gate's own
    std::string From; // the labels and their addresses
    std::string To;
    std::uint16_t FromAddress = 0;
    std::uint16_t ToAddress = 0;
    std::uint64_t CycleBound = 0; // from reset
};

enum class ProofOutcome {
    Proven,
    NotProven, // a counter steers the gate otherwise: Failure names it and where
    CheckFailed, // the run itself failed: a label not reached, an instruction not simulated
};

struct GateProof {
    ProofOutcome Outcome = ProofOutcome::CheckFailed;
    std::string Failure;
    std::uint64_t Cycles = 0; // the gate's count at Values
};

GateProof ProveGate(const GateProofRequest& request);

} // namespace gatecalc::cli
