#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace gatecalc::cli {

// Reads a --cycles-per-mhz value, a whole number from 1 to 2,147,483,647.
std::variant<std::int32_t, std::string> ParseCyclesPerMHz(std::string_view text);

} // namespace gatecalc::cli
