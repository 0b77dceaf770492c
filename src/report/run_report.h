#pragma once

#include "cli_options.h"
#include "cli_window.h"
#include "run_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gatecalc::cli {

enum class RunOutcome { Found, Refused, NotFound, Failure };

// Everything one calculation left for its report.
struct RunReport {
    const CliOptions& Options;
    const CliWindow& Window;
    const RunRecord& Record;
    RunOutcome Outcome;
    std::optional<std::string> FailureText; // as the failure box shows it
    // --verify: each pass's gate as measured in the simulator; a pass
    // without a gate, or one not measured, has none.
    std::vector<std::optional<std::uint64_t>> MeasuredCycles = {};
};

// The seconds a gate of this many cycles lasts at a crystal of crystalMHz:
// four clock periods per instruction cycle.
double GateSeconds(TargetCount cycles, double crystalMHz);

// The whole run as one JSON object (see --help for its keys), without a line feed at the end.
std::string JsonReport(const RunReport& report);

// For each pass: the target, the formula with the counters put in, the gate
// time, and the counts and crystals its search can meet. Also what the page
// shows under its result fields.
std::string ExplainText(const std::vector<PassRecord>& passes);

} // namespace gatecalc::cli
