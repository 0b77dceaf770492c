#pragma once

// --measure in Gatecalc's own simulator: the gate's formula proven for
// every value of the counters (T1 to T4 from 1 to 255, Z from 0 to 8), both
// passes' counters varying together.
//
// gpasm assembles the firmware once for each Z, with every counter at one
// value, and once more with other values. The listing shows which program
// words each counter makes and how (counter_words.h); the program assembled
// with other values must differ from the first in exactly those words. In
// each of the nine programs a run of the simulator proves that the gate is
// made of counted loops whose turns grow evenly with their counters
// (counter_proof.h), so that its count is multilinear in the counters. The
// corners of the box {1, 2}^n, counted with the counter words changed in
// place, then give that count for every value; and the count of each Z must
// be the count of Z = 0 plus Z cycles: the nops of the Z file each run once.

#include "gate_measure.h"

namespace gatecalc::cli {

MeasureResult ProveFormulas(const MeasureRequest& request);

} // namespace gatecalc::cli
