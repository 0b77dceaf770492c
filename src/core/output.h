#pragma once

#include "extended.h"
#include "include_file.h"
#include "search.h"

#include <cstdint>
#include <string>

namespace gatecalc {

// The IF in the units the firmware's table counts: 10 Hz, or 1 kHz for the
// rows that divide the IF by 100. Raises the rounding failures.
std::uint32_t IfCountFor(double ifMHz, int row);

// The number of the table's comment line: six decimals, right-aligned in
// nine characters, digits as the firmware tools have always printed them.
// Takes values below 10^10, which every IF that passes IfCountFor is.
std::string FormatIfComment(const Extended& value);

// Writes "iftable.inc": the comment line and three retlw bytes of IfCount.
void WriteIfTable(double ifMHz, int row);

// Label sets of the constants files: T1.., XT1.. (VHF pass of the VHF/UHF
// counters), AT1.. (their UHF pass).
enum class LabelSet { T, XT, AT };

// The constants file is opened first and stays open, empty, while the found
// values are shown; then the lines are written and the file closed.
IncludeFile OpenConstantsFile(const std::string& name);
void WriteConstantsAndClose(IncludeFile& file, LabelSet labels, bool withT4, const TimingResult& result);

// A file of Z lines "          nop"; empty for Z = 0.
void WriteNopFile(const std::string& name, std::uint8_t z);

} // namespace gatecalc
