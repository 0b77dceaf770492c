#pragma once

// The program memory and configuration word of a midrange PIC from the
// Intel HEX file gpasm writes (INHX32 or INHX8M: bytes low first, two to a
// word, the configuration word at byte address 0x400E).

#include "core.h"

#include <optional>
#include <string>
#include <string_view>

namespace gatecalc::cli {

// nullopt with the reason in failure when text is not a whole Intel HEX file.
std::optional<pic::Program> ReadIntelHex(std::string_view text, std::string& failure);

} // namespace gatecalc::cli
