#include "gpsim_addresses.h"

#include <map>

namespace gatecalc::pic::gpsim {

const DataAddresses& AddressesOf(const ProcessorMap& map)
{
    static std::map<const ProcessorMap*, DataAddresses> known;
    const auto found = known.find(&map);
    if (found != known.end())
        return found->second;
    DataAddresses addresses;
    for (const SfrInfo& sfr : map.sfrs) {
        for (std::uint32_t bank = 0; bank < 4; ++bank) {
            const std::uint32_t address = sfr.address + 0x80 * bank;
            if ((sfr.mirrors >> bank & 1U) != 0 && address < kDataAddresses)
                addresses.sfr[address] = &sfr;
        }
    }
    for (const RamBlock& block : map.ram) {
        for (std::uint32_t address = block.first; address <= block.last && address < kDataAddresses; ++address)
            addresses.ram.set(address);
    }
    return known.emplace(&map, addresses).first->second;
}

} // namespace gatecalc::pic::gpsim
