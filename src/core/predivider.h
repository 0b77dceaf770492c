#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gatecalc {

// The predivider check: after trimming bytes 0 to 32 from both ends, a
// non-empty run of digits with at most one regional decimal symbol.
bool IsValidNumber(std::string_view text, char decimalSymbol);

// Strict conversion of the untrimmed predivider text: leading blanks, then
// only digits up to the end, at most 2,147,483,647. Anything else is the
// conversion failure naming the text.
std::int32_t StrictTextToInteger(std::string_view text);

// The predivider as a run converts it; none where the run refuses it (an
// empty text, one that fails the check) or its conversion fails.
std::optional<std::int32_t> PredividerValue(std::string_view text, char decimalSymbol);

} // namespace gatecalc
