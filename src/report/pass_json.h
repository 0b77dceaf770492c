#pragma once

#include "pass_findings.h"

#include <nlohmann/json.hpp>

namespace gatecalc::report {

// Keys stay in the order written.
using json = nlohmann::ordered_json;

// A pass as the JSON reports write it: the target, its exact count and the
// gate's error, the counters, the gate time and what the search can meet.
json PassJson(const PassFindings& findings);

} // namespace gatecalc::report
