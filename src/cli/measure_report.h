#pragma once

// What gatecalc-cli --measure prints: for each gate its trials, the measured
// formula in the forms --list and --formula write, the projects' formulas it
// equals and where it differs from the formula it was measured against.

#include "gate_measure.h"
#include "own_formula.h"

#include <string>
#include <vector>

namespace gatecalc::cli {

// A project's pass whose formula gives the same counts.
struct ProjectPass {
    int Row = 0;
    bool Uhf = false; // the UHF pass of rows 1 to 3

    friend bool operator==(const ProjectPass&, const ProjectPass&) = default;
};

// Every project pass (the VHF/UHF rows' two passes each) whose formula gives
// the same count as formula for every counter.
std::vector<ProjectPass> EqualProjectPasses(const LoopFormula& formula);

// The formula --measure compares with when --formula was given.
LoopFormula MeasureReference(const OwnFormula& formula);

struct MeasureReport {
    MeasureResult Result;
    std::vector<LoopFormula> References; // per pass, as measured against
    bool ReferenceIsProject = true; // --project, else --formula
    int Row = 0;
    std::uint32_t Seed = 0;
};

std::string MeasureText(const MeasureReport& report);
std::string MeasureJson(const MeasureReport& report);

} // namespace gatecalc::cli
