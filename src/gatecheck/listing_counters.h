#pragma once

// Whether the counters a listing was built with are the ones a run
// calculated: T1 to T4 (XT and AT for the VHF/UHF projects) from its symbol
// table, Z from the nops of the included nop file as the listing shows them
// (gpasm and MPASM keep no symbol for it).

#include "gpasm_listing.h"
#include "search.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gatecalc::cli {

// One pass's counters in a listing.
struct ListingCounters {
    struct Counter {
        std::string name; // "T1", "XT2", "AT3"
        int index = 0; // 1 to 4: which of the run's T1 to T4 it is
        std::uint32_t value = 0;
    };
    std::vector<Counter> counters;
    std::string nopFile; // "z4led.inc", "z4lcd.inc"; empty for the UHF pass, whose nops are in no file
    std::optional<std::uint32_t> z; // the nops of nopFile; none when the listing includes no such file
};

// The counters of the first passes of row, one for each gate. Empty, with
// failure set, when a counter has no symbol in the listing: "the symbol
// table has no T1, T2 or T3: ...".
std::vector<ListingCounters> ReadListingCounters(
    const Listing& listing, int row, std::size_t passes, std::string& failure);

struct CountersVerdict {
    bool same = true; // every counter, and Z where the listing shows it, is the run's
    // "the listing's counters are this run's: T1=41 T2=182 T3=29 Z=1", or
    // "the listing's counters are not this run's: T2 is 180, this run's 182;
    // Z is 0, this run's 1: assemble again with the include files this run
    // wrote"
    std::string line;
};

// listed[i] against results[i], the run's result of pass i.
CountersVerdict CompareCounters(const std::vector<ListingCounters>& listed, const std::vector<TimingResult>& results);

} // namespace gatecalc::cli
