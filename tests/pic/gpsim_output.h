#pragma once

// What gpsim prints of a processor's state, read back: a mark echoed by the
// command file, then the cycle counter ("cycles") and every file register
// ("dump"). gpsim 0.31 prints them so:
//
//   **gpsim> @pic-diff end 3
//   894901 = 0x000DA7B5
//          00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f
//   0000:  00 00 08 19 00 00 00 -- -- -- 00 00 00 -- 00 00    ................
//   ...                       (a run of rows with nothing implemented is
//                              one empty line; rows past the last bank are left out)
//   ffffffff PC      = 07   003 status  = 19   ffffffff W       = 0a
//
//   W = 0a
//   pc = 0x7
//
// "--" is an address the processor does not implement.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::pic::gpsim {

inline constexpr std::size_t kDataAddresses = 512;

struct Snapshot {
    std::uint64_t cycles = 0; // gpsim's cycle counter as printed
    std::uint32_t pc = 0;
    std::uint8_t w = 0;
    std::uint8_t status = 0;
    // Each data address's value; -1 where gpsim shows "--" or no row.
    std::array<std::int16_t, kDataAddresses> files{};
    // The addresses below this are the dump's: the banks its rows are in.
    std::uint32_t covered = 0;
};

// Command-file lines that echo the mark and print a snapshot.
std::string SnapshotCommands(std::string_view mark);

// Every snapshot of output by its mark. A mark whose lines are not as above
// is left out, and problems gets a line that says why.
std::map<std::string, Snapshot> ReadSnapshots(
    const std::vector<std::string>& output, std::vector<std::string>& problems);

// "894901 = 0x000DA7B5" -> 894901.
std::optional<std::uint64_t> ReadCycles(std::string_view line);

} // namespace gatecalc::pic::gpsim
