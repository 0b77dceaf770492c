#pragma once

#include <string>

namespace gatecalc::cli {

// The full --help text.
std::string HelpText();

// The short text that follows a usage error on standard error.
std::string UsageText();

} // namespace gatecalc::cli
