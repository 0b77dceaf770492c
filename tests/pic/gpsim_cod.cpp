#include "gpsim_cod.h"

#include <cstdint>
#include <fstream>
#include <utility>
#include <vector>

namespace gatecalc::pic::gpsim {

namespace {

// gputils' .cod layout: 512-byte blocks; the first is the directory, whose
// first 128 16-bit entries give the block of each 256 words of code, and
// which names the block of the memory map; the map's entries are the first
// and last byte address of each run of programmed words. All little-endian.
constexpr std::size_t kBlock = 512;
constexpr std::size_t kCodeBlocks = 128;
constexpr std::size_t kMemoryMapAt = 443; // its first and last block
constexpr std::size_t kHighAddressAt = 439; // the 64K window of the directory
constexpr std::size_t kRanges = kBlock / 4;
constexpr std::uint32_t kEepromWord = 0x2100;

std::uint16_t Get16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(
        static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void Put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

} // namespace

std::string WriteCod(const std::string& templateCod, const Image& image, const std::filesystem::path& path)
{
    std::string cod = templateCod;
    if (cod.size() < kBlock || cod.size() % kBlock != 0 || Get16(cod, kHighAddressAt) != 0)
        return "the template is no .cod of a midrange program";
    const std::size_t memoryMap = Get16(cod, kMemoryMapAt);
    if (memoryMap == 0 || memoryMap != Get16(cod, kMemoryMapAt + 2) || (memoryMap + 1) * kBlock > cod.size())
        return "the template's memory map is not one block";

    std::vector<std::pair<std::uint32_t, std::uint16_t>> words;
    for (std::size_t address = 0; address < image.words.size(); ++address) {
        if (image.words[address] != 0x3FFF)
            words.emplace_back(static_cast<std::uint32_t>(address), image.words[address]);
    }
    for (std::size_t at = 0; at < image.eeprom.size(); ++at) {
        if (image.eeprom[at] != 0)
            words.emplace_back(kEepromWord + static_cast<std::uint32_t>(at), image.eeprom[at]);
    }

    // The template's ranges (its configuration word), then a range for each run.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (std::size_t i = 0; i < kRanges; ++i) {
        const std::size_t at = memoryMap * kBlock + 4 * i;
        if (Get16(cod, at) != 0 || Get16(cod, at + 2) != 0)
            ranges.emplace_back(Get16(cod, at), Get16(cod, at + 2));
    }
    for (const auto& [address, word] : words) {
        const std::size_t page = address >> 8;
        if (page >= kCodeBlocks)
            return "no room in a .cod for the word at " + std::to_string(address);
        if (Get16(cod, 2 * page) == 0) {
            Put16(cod, 2 * page, static_cast<std::uint32_t>(cod.size() / kBlock));
            cod.append(kBlock, '\0');
        }
        Put16(cod, Get16(cod, 2 * page) * kBlock + (address & 0xFF) * 2, word);
        if (!ranges.empty() && ranges.back().second + 1 == 2 * address)
            ranges.back().second = 2 * address + 1;
        else
            ranges.emplace_back(2 * address, 2 * address + 1);
    }
    if (ranges.size() > kRanges)
        return "more runs of words than a .cod's memory map takes";
    for (std::size_t i = 0; i < kRanges; ++i) {
        const std::size_t at = memoryMap * kBlock + 4 * i;
        Put16(cod, at, i < ranges.size() ? ranges[i].first : 0);
        Put16(cod, at + 2, i < ranges.size() ? ranges[i].second : 0);
    }

    std::ofstream out(path, std::ios::binary);
    out << cod;
    out.close();
    if (!out)
        return "cannot write " + path.string();
    return {};
}

} // namespace gatecalc::pic::gpsim
