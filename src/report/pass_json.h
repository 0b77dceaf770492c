#pragma once

#include "calculate.h"
#include "pass_reach.h"

#include <nlohmann/json.hpp>

namespace gatecalc::report {

// Keys stay in the order written.
using json = nlohmann::ordered_json;

// A pass as the JSON reports write it: the target, its exact count and the
// gate's error, the counters, the gate time and what the search can meet.
json PassJson(const PassRecord& pass);
// The same with the pass's reach (ReachOf) worked out already.
json PassJson(const PassRecord& pass, const PassReach& reach);

} // namespace gatecalc::report
