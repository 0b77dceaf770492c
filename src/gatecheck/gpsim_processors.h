#pragma once

// Which processors gpsim simulates: gpasm assembles for many more, and
// gpsim, given a .cod file of a processor it does not know, loads no program
// and so finds none of its labels.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::cli {

// The names of gpsim's "processor list" ("pic16f84", ...), read from its
// output; empty when it could not be run. The command file goes into folder.
std::vector<std::string> SimulatedProcessors(const std::filesystem::path& gpsim, const std::filesystem::path& folder);

// The names gpsim prints in its list, as the output of "processor list".
std::vector<std::string> ReadProcessorList(std::string_view output);

// Empty when gpsim simulates processor (a name as gpasm takes it: "16F84A",
// "p16f84a", "pic16f84a"; any letter case); otherwise the failure text, with
// a processor gpsim does simulate that has the same instruction timing where
// there is one: for the A revisions of the mid-range chips, the chip without
// the A.
std::string UnsimulatedProcessor(std::string_view processor, const std::vector<std::string>& simulated);

} // namespace gatecalc::cli
