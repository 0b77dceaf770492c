#pragma once

// The include files a trial of --measure writes: those a run of the project
// row writes, with chosen counters, by the calculator's own writers.

#include "count_fit.h"

#include <string>
#include <vector>

namespace gatecalc::cli {

// The counters' symbols of a row's include files, every pass's: T1..T3 (LCD
// T1..T4), or XT1..XT3 and AT1..AT3 for the VHF/UHF rows.
std::vector<std::string> CounterSymbols(int row);

// The pass (0 the first, 1 the UHF pass) whose symbol symbols[index] is.
int PassOfSymbol(int row, std::size_t index);

// The kind of the row's formula: LCD for the LCD rows, else LED.
FormulaKind KindOfRow(int row);

// Writes the row's files into the current directory: the first pass's
// counters and Z from passes[0], the UHF pass's from passes[1] (its Z is in
// no file); a missing pass gets counters all 1.
void WriteTrialFiles(int row, const std::vector<TrialCounters>& passes);

// The counters of symbols, as WriteTrialFiles takes them.
std::vector<TrialCounters> PassCounters(int row, const std::vector<int>& values, int z);

} // namespace gatecalc::cli
