#pragma once

// The gate check's exchange with gpsim: the commands that make it print where
// a run stopped, and the reading of what it printed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::cli {

struct GpsimStop {
    std::uint64_t pc = 0;
    std::uint64_t cycles = 0;
};

// Command-file lines that print a mark and then where the simulation stands:
// "echo @gatecalc <mark>", "pc", "cycles".
std::string PrintStopCommands(std::string_view mark);

// What those commands printed, found at the first line that ends with
// "@gatecalc <mark>" (gpsim's prompt may stand in front, blanks behind): the
// next line holds "pc = 0x41", the one after starts "100001 = 0x000186A1".
// Nothing when the mark is missing, when those two lines are not so, or when
// a number needs more than 64 bits.
std::optional<GpsimStop> ReadGpsimStop(const std::vector<std::string>& output, std::string_view mark);

} // namespace gatecalc::cli
