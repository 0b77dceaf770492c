#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gatecalc::cli {

// The processor an assembler source names in its first "processor P" or
// "list p=P" directive (any letter case, a label in front allowed), as it is
// written there. Included files are not read.
std::optional<std::string> ProcessorDirective(std::string_view source);

// True for a processor name as gpasm takes it: letters and digits only.
bool IsProcessorName(std::string_view name);

} // namespace gatecalc::cli
