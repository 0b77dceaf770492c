#include "gpsim_compare.h"

#include "gpsim_addresses.h"
#include "hex_text.h"
#include "instruction.h"

namespace gatecalc::pic::gpsim {

namespace {

std::string Differ(const std::string& what, std::uint64_t ours, std::uint64_t theirs, int digits)
{
    if (digits == 0)
        return what + ": ours " + std::to_string(ours) + ", gpsim " + std::to_string(theirs);
    return what + ": ours " + HexText(static_cast<std::uint32_t>(ours), digits) + ", gpsim "
        + HexText(static_cast<std::uint32_t>(theirs), digits);
}

// The bits of sfr that gpsim may show otherwise (see the header).
std::uint8_t GpsimsOwnBits(const ProcessorMap& map, const SfrInfo& sfr, std::uint8_t ours)
{
    std::uint8_t bits = 0;
    if ((ours & ~sfr.implemented) == 0)
        bits = static_cast<std::uint8_t>(~sfr.implemented);
    if (sfr.name == "PCON" && map.name.starts_with("16f6"))
        bits = static_cast<std::uint8_t>(bits | 0x08);
    return bits;
}

} // namespace

std::string FirstDifference(const Core& core, const Snapshot& gpsim)
{
    if (core.Cycles() != gpsim.cycles)
        return Differ("cycles", core.Cycles(), gpsim.cycles, 0);
    if (core.Pc() != gpsim.pc)
        return Differ("PC", core.Pc(), gpsim.pc, 4);
    if (core.W() != gpsim.w)
        return Differ("W", core.W(), gpsim.w, 2);
    if (core.Status() != gpsim.status)
        return Differ("STATUS", core.Status(), gpsim.status, 2);
    const ProcessorMap& map = core.Map();
    const DataAddresses& addresses = AddressesOf(map);
    for (std::uint32_t address = 0; address < gpsim.covered && address < kDataAddresses; ++address) {
        const SfrInfo* sfr = addresses.sfr[address];
        const std::string name = HexText(address, 4) + (sfr != nullptr ? " " + std::string(sfr->name) : "");
        const bool ours = sfr != nullptr || addresses.ram[address];
        const std::int16_t theirs = gpsim.files[address];
        if (ours != (theirs >= 0))
            return name + (ours ? ": in the map, not in gpsim" : ": in gpsim, not in the map");
        if (!ours)
            continue;
        const std::uint8_t value = core.Peek(static_cast<std::uint16_t>(address));
        const std::uint8_t own = sfr != nullptr ? GpsimsOwnBits(map, *sfr, value) : 0;
        if ((value & ~own) != (theirs & ~own))
            return Differ(name, value, static_cast<std::uint64_t>(theirs), 2);
    }
    return {};
}

std::string ListProgram(const std::vector<std::uint16_t>& words, std::uint16_t endAddress)
{
    std::string listing;
    for (std::size_t address = 0; address < words.size(); ++address) {
        if (words[address] == kErasedWord)
            continue;
        listing += "  " + HexText(static_cast<std::uint32_t>(address), 4) + "  " + HexText(words[address], 4) + "  "
            + Disassemble(words[address]) + (address == endAddress ? "    <- end" : "") + "\n";
    }
    return listing;
}

} // namespace gatecalc::pic::gpsim
