#pragma once

#include "survey.h"

#include <string>

namespace gatecalc::report {

// The survey as a table, one line per crystal: for each pass its outcome,
// counters and gate error in ppm; a refused survey is its message. Ends in a
// line feed.
std::string SurveyText(const Survey& survey);

// The survey as one JSON object (see --help for its keys), without a line feed at the end.
std::string SurveyJson(const Survey& survey);

} // namespace gatecalc::report
