#pragma once

// What each of a processor's 512 data addresses is by its map: an SFR
// (mirrors too), RAM (mirrors too) or nothing.

#include "gpsim_output.h"
#include "processor_map.h"

#include <array>
#include <bitset>

namespace gatecalc::pic::gpsim {

struct DataAddresses {
    std::array<const SfrInfo*, kDataAddresses> sfr{};
    std::bitset<kDataAddresses> ram;
};

// Worked out once per map.
const DataAddresses& AddressesOf(const ProcessorMap& map);

} // namespace gatecalc::pic::gpsim
