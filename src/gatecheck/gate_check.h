#pragma once

// Measures gates of a firmware in the simulator: assembles it with gpasm in a
// scratch folder and counts, in Gatecalc's own simulator of the PIC core or
// in gpsim, the instruction cycles from the first arrival at one label to the
// next arrival at another.

#include "core.h"
#include "gpasm_listing.h"
#include "run_program.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::cli {

// How far a simulation runs from reset before a gate counts as never reached.
inline constexpr std::uint64_t kGateCycleBound = 1'000'000'000;

// Where a gate is counted: in Gatecalc's own simulator, or in gpsim, the
// simulator ours is held against.
enum class Simulator { Gatecalc, Gpsim };

// "gatecalc" or "gpsim", as --simulator takes it.
std::optional<Simulator> ParseSimulator(std::string_view name);

struct GateLabels {
    std::string from;
    std::string to;
};

// A plain assembler identifier: a letter or '_', then letters, digits and '_'.
// Only such names are written into a gpsim command file.
bool IsPlainLabel(std::string_view text);

// "gate FROM..TO", as the messages name a gate.
std::string GateName(const GateLabels& gate);

// "FROM:TO" with two plain labels.
std::optional<GateLabels> ParseGateLabels(std::string_view text);

struct AssembleRequest {
    std::filesystem::path firmware;
    // Searched in this order, then the firmware's own folder.
    std::vector<std::filesystem::path> includeFolders;
    std::string processor; // empty: the one the source names
    std::vector<std::string> defines; // "NAME=VALUE", as gpasm -D takes them
    bool listEverything = false; // gpasm -L: list the lines under nolist too (the proof of --measure reads them)
};

struct Assembly {
    ProgramRun gpasm;
    Listing listing;
    std::filesystem::path codFile;
    std::optional<pic::Program> program; // from the .hex
    std::string hexProblem; // why there is no program

    bool Succeeded() const;
    // gpasm's lines that report an error or a warning, in order.
    std::vector<std::string> Complaints() const;
};

// Assembles the firmware with every message on; the .hex, .cod and .lst go
// into folder and nowhere else.
Assembly Assemble(
    const std::filesystem::path& gpasm, const AssembleRequest& request, const std::filesystem::path& folder);

struct GateRun {
    std::optional<std::uint64_t> cycles; // set when the gate was measured
    std::string failure; // otherwise what went wrong
    ProgramRun gpsim;
};

// Runs the assembled program in gpsim from reset to the first arrival at
// gate.from and on to the next arrival at gate.to. The simulation stops at
// cycleBound cycles from reset at the latest. The command file goes into folder.
GateRun MeasureGate(const std::filesystem::path& gpsim, const Assembly& assembly, const GateLabels& gate,
    std::uint64_t cycleBound, const std::filesystem::path& folder);

struct GateCheck {
    AssembleRequest firmware;
    Simulator simulator = Simulator::Gatecalc;
    std::vector<GateLabels> gates;
    std::uint64_t cycleBound = kGateCycleBound;
    bool keepHex = false; // read the assembled program into GateCheckResult::hex
};

struct GateCheckResult {
    std::string failure; // empty when every gate was measured
    std::vector<std::uint64_t> cycles; // one per gate, in order
    std::string hex; // with keepHex: the .hex gpasm wrote
};

struct GateTools {
    std::filesystem::path gpasm;
    std::filesystem::path gpsim;
    std::string failure; // why the tools cannot be used; then both paths are empty
};

// gpasm, and gpsim for the check in gpsim, for option ("--verify",
// "--measure"): a failure naming the Debian package of a missing one, and on
// Windows and in WebAssembly, where they cannot be started (for --verify it
// points to the listing, which needs neither).
GateTools FindGateTools(std::string_view option, Simulator simulator);

// The processor the firmware is assembled for: --processor, else the
// source's own directive; nullopt with the failure text when there is none.
std::optional<std::string> FirmwareProcessor(const AssembleRequest& request, std::string& failure);

// Empty when the simulator simulates processor; otherwise the failure text,
// which names the firmware. gpsim's processor list is asked for in folder.
std::string UnsimulatedFirmwareProcessor(const AssembleRequest& request, const std::string& processor,
    Simulator simulator, const GateTools& tools, const std::filesystem::path& folder);

// Empty when the firmware can be read and names a processor (or --processor
// does) that the simulator simulates; otherwise the failure text. gpsim's
// processor list is asked for in folder.
std::string CheckFirmware(
    const AssembleRequest& request, Simulator simulator, const GateTools& tools, const std::filesystem::path& folder);

// The map of the processor the firmware names; nullptr (with failure) when
// it names none the simulator knows.
const pic::ProcessorMap* FirmwareMap(const AssembleRequest& request, std::string& failure);

// The failure of an assembly that did not succeed, with gpasm's first error lines.
std::string AssemblyFailure(const Assembly& assembly, const std::string& firmwareName);

// The failure of a listing without the symbol table the check needs, or of
// an assembly without the program; empty when it has both.
std::string ListingProblem(const Assembly& assembly, const std::string& firmwareName);

// The whole check: finds gpasm and gpsim, makes sure a processor is named,
// assembles in a scratch folder of its own and measures every gate.
GateCheckResult CheckGates(const GateCheck& check);

// "gate FROM..TO: 100001 cycles, target 100000: 1 cycle too long".
std::string GateVerdictLine(const GateLabels& gate, std::uint64_t measured, std::uint64_t target);

} // namespace gatecalc::cli
