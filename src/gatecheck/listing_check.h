#pragma once

// The gate check of a firmware's listing (.lst): the program as gpasm or
// MPASM built it, read from the listing alone and counted in Gatecalc's
// simulator, with the counters the listing holds. Needs no assembler, so it
// works on every platform.

#include "gate_check.h"
#include "listing_counters.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gatecalc::cli {

// A firmware named *.lst (any letter case) is a listing.
bool IsListingFile(const std::filesystem::path& firmware);

struct ListingCheck {
    std::filesystem::path listing;
    std::string processor; // empty: the one the listing's source names
    std::vector<GateLabels> gates; // the first for the first pass, the second for the UHF pass
    int row = 0; // the project whose counters the listing holds (a --formula's stand-in row)
    std::uint64_t cycleBound = kGateCycleBound;
};

struct ListingCheckResult {
    std::string failure; // empty when every gate was counted
    std::vector<std::uint64_t> cycles; // one per gate, in order
    std::vector<ListingCounters> counters; // the counters of each gate's pass
};

// Reads the listing and refuses one that is not whole, names no processor
// the simulator knows, lacks a gate's labels or its counters' symbols; then
// counts every gate. A failure of the listing itself names it; one of a
// gate names the gate.
ListingCheckResult CheckListing(const ListingCheck& check);

} // namespace gatecalc::cli
