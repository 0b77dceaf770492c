#pragma once

#include <string>
#include <string_view>

namespace gatecalc {

// Lenient reading of the real-valued fields (crystal, IF, calibration
// readings). Field texts are byte strings; lengths count bytes.

// Keeps only "." and the digits; an empty result is " ", a leading "." gets a
// "0" in front. A text longer than 255 bytes is the range-check failure.
std::string CleanNumberText(std::string_view text);

// The value of a cleaned field text: never negative, never a failure for
// texts of up to 255 bytes ("1e3" reads 13, "1.2.3" reads 12, "abc" reads 0).
double TextToNumber(std::string_view text);

} // namespace gatecalc
