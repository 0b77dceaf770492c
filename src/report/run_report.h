#pragma once

#include "calculate.h"
#include "own_formula.h"
#include "pass_findings.h"
#include "run_record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gatecalc::report {

enum class RunOutcome { Found, Refused, NotFound, Failure };

// Everything one calculation left for its report.
struct RunReport {
    const WindowServices& Window; // the fields, the row and the decimal symbol the run read
    const OwnFormula* Formula; // the run's own formula, if any
    const RunRecord& Record;
    const std::vector<std::string>& Messages; // every message shown, in order
    const std::array<std::string, 5>& Results; // the result fields T1, T2, T3, T4, Z as the run left them
    bool Verify; // the gates are measured after the run (--verify)
    RunOutcome Outcome;
    std::optional<std::string> FailureText; // as the failure box shows it
    // --verify: each pass's gate as measured in the simulator; a pass
    // without a gate, or one not measured, has none.
    std::vector<std::optional<std::uint64_t>> MeasuredCycles = {};
};

// A pass as the reports name it: "LED pass", "UHF pass", "LCD pass".
const char* PassTitle(PassKind kind);

// The whole run as one JSON object (see --help for its keys), without a line feed at the end.
std::string JsonReport(const RunReport& report);

// For each pass: the target, the formula with the counters put in, the gate
// time, and the counts and crystals its search can meet. Also what the page
// shows under its result fields.
std::string ExplainText(const std::vector<PassFindings>& passes);
// The same for the passes of a run, with their findings (FindingsOf).
std::string ExplainText(const std::vector<PassRecord>& passes);

} // namespace gatecalc::report
