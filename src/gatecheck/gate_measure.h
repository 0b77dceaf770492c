#pragma once

// gatecalc-cli --measure: a firmware's gate formula worked out in the
// simulator. In Gatecalc's own simulator the formula is proven for every
// value of the counters (proven_measure.h). In gpsim each trial writes
// include files of chosen counters (with the calculator's own writers) into
// a folder of its own, assembles the firmware with them and counts the gate,
// as --verify does; the trials run side by side. The fit's polynomial is
// then sampled, not proven: on random counters over each counter's whole
// range and on the counters the search picks at both ends of the counts it
// meets.

#include "count_fit.h"
#include "gate_check.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gatecalc::cli {

struct MeasureRequest {
    AssembleRequest Firmware; // its includeFolders are ignored: each trial's folder comes first
    std::vector<GateLabels> Gates; // one per pass; the second is the UHF pass of rows 1 to 3
    int Row = 0; // the project whose include files the firmware takes
    std::vector<LoopFormula> References; // per pass: the formula the measured one is read against
    std::uint32_t Seed = 1; // of the random counters
    int RandomTrials = 8; // per pass
    unsigned Workers = 0; // trials at once; 0: one for each usable core
    std::uint64_t CycleBound = kGateCycleBound; // from reset, for every trial
    Simulator Simulation = Simulator::Gatecalc; // --simulator
};

struct MeasuredPass {
    GateLabels Gate;
    bool Uhf = false; // the UHF pass: Z is in no file (see MeasureFormulas)
    LoopFormula Formula;
    int Trials = 0; // all of them exact
    bool Proven = false; // for every value of the counters, not sampled
    int Programs = 0; // proven: the programs assembled and proven, one for each Z
};

enum class MeasureStatus {
    Measured,
    CheckFailed, // the trials could not be made: tools, firmware, labels
    NotOfForm, // a count that no formula of the kind gives
};

struct MeasureResult {
    MeasureStatus Status = MeasureStatus::CheckFailed;
    std::string Failure;
    std::vector<MeasuredPass> Passes;
};

// Measures each gate's formula. The UHF gate of rows 1 to 3 ends in nops
// that the builder writes by hand, since no file holds its Z: its count is
// taken as the form's "+ Z" of one cycle a nop, with the nops in the
// firmware as it is counted into G. Changes and restores the current
// directory while it writes the trials' files.
MeasureResult MeasureFormulas(const MeasureRequest& request);

// The counters of the random proof trials: T1..T4 from 1 to 255, Z from 0 to
// 8, from std::mt19937 with this seed, the same on every platform.
std::vector<TrialCounters> RandomCounters(FormulaKind kind, std::uint32_t seed, int count);

// The counters the search of formula picks for the least and the largest
// count it meets; none for a formula whose counts do not fit 32 bits, which
// the search does not take.
std::vector<TrialCounters> SearchEnds(const LoopFormula& formula);

} // namespace gatecalc::cli
