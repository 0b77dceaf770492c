#pragma once

// Programs run in gpsim from power-on: .cod files (gpasm's, or gpsim_cod.h's),
// many programs in one gpsim, each on a processor of its own (gpsim's "load"
// of a .cod makes a new one; its cycle counter goes on counting).
// Each program runs to its end address; a second gpsim runs each anew to
// each of its cycle bounds, which it can only place knowing when each run
// before it stopped. A program that does not reach its end within its cycle
// budget is stopped there and fails.

#include "gpsim_output.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::pic::gpsim {

struct Tools {
    std::filesystem::path gpasm;
    std::filesystem::path gpsim;
};

// gpasm and gpsim on PATH; nothing when either is missing, and missing
// then names it.
std::optional<Tools> FindTools(std::string& missing);

struct Image {
    std::vector<std::uint16_t> words; // from address 0; 0x3FFF words are left erased
    std::optional<std::uint16_t> config;
    std::vector<std::uint8_t> eeprom; // from the EEPROM's first byte
};

// Assembles image with gpasm for processor ("16f628a") into folder/name.cod.
// Empty when it did; otherwise what gpasm said.
std::string AssembleImage(const Tools& tools, std::string_view processor, const Image& image,
    const std::filesystem::path& folder, const std::string& name);

struct Job {
    std::filesystem::path cod;
    std::uint32_t endAddress = 0; // not 0: gpsim never stops where it starts
    std::uint64_t cycleBudget = 0;
};

struct BoundStop {
    std::uint64_t bound = 0; // as Core::RunTo's: the first instruction boundary at or after it
    Snapshot state; // cycles from power-on
};

struct Outcome {
    std::string failure; // empty when the program reached its end address
    Snapshot atReset;
    Snapshot atEnd; // cycles from power-on
    std::vector<BoundStop> atBounds; // ascending
};

// For the job that reached its end after cycles cycles: the bounds to stop
// at on the way. They should be instruction boundaries: a cycle break in
// the first cycle of a two-cycle instruction stops gpsim within it, with
// the counter one short. Bounds below 2 or at the end or past it are left
// out.
using BoundChooser = std::function<std::vector<std::uint64_t>(std::size_t job, std::uint64_t cycles)>;

// Runs every job; one outcome each, in order. Command files go into folder.
std::vector<Outcome> RunJobs(
    const Tools& tools, const std::vector<Job>& jobs, const BoundChooser& bounds, const std::filesystem::path& folder);

} // namespace gatecalc::pic::gpsim
