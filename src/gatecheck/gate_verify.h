#pragma once

// gatecalc-cli --verify: after a calculation that found every counter, the
// firmware's gates are measured in the simulator and held against the
// passes' target counts.

#include "calculate.h"
#include "gate_check.h"
#include "listing_check.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gatecalc::cli {

// What --verify, --gate and --processor ask for.
struct VerifyOptions {
    std::filesystem::path Firmware;
    std::vector<GateLabels> Gates; // the first for the first pass, the second for the UHF pass
    std::string Processor; // empty: the firmware's own directive
    Simulator Simulation = Simulator::Gatecalc; // --simulator
    std::optional<std::filesystem::path> Hex; // --hex: where the verified build's program goes
};

struct VerifyResult {
    std::string Failure; // the check could not be made; then nothing else is set
    std::vector<std::string> Lines; // one verdict line per gate
    std::vector<std::optional<std::uint64_t>> Measured; // per pass; empty for a pass without a gate
    bool AllExact = false;
    std::string Hex; // with options.Hex: the program gpasm assembled
    // With a listing: whether its counters are the run's (CompareCounters).
    std::optional<CountersVerdict> Counters;
};

// The check that spares the run when it would fail for sure: a firmware
// that names a processor the simulator does not simulate. Empty when it does, and
// where the tools are missing or the firmware cannot be read, which the
// check after a run that found every counter reports.
std::string PrecheckVerify(const VerifyOptions& options);

// Measures the gates of the firmware assembled with the include files of
// outputFolder, gate i against passTargets[i].
VerifyResult VerifyGates(const VerifyOptions& options, const std::vector<std::uint64_t>& passTargets,
    const std::filesystem::path& outputFolder, std::uint64_t cycleBound = kGateCycleBound);

// A listing's gates are counted before the run, which then writes no file
// when the listing cannot be checked: the program is the one it lists, not
// one assembled with the run's files. row is the project's (a --formula's
// stand-in row).
ListingCheckResult CountListingGates(const VerifyOptions& options, int row, std::uint64_t cycleBound = kGateCycleBound);

// The counted gates against the targets of the run's passes, and the
// listing's counters against the counters the passes found.
VerifyResult VerifyListing(
    const VerifyOptions& options, const ListingCheckResult& counted, const std::vector<PassRecord>& passes);

} // namespace gatecalc::cli
