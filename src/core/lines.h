#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gatecalc {

// Lenient reading of the real-valued fields (crystal, IF, calibration
// readings). Field texts are byte strings; lengths count bytes.

// Keeps only "." and the digits; an empty result is " ", a leading "." gets a
// "0" in front. A text longer than 255 bytes is the range-check failure.
std::string CleanNumberText(std::string_view text);

// The decimal number a field text reads as, exactly: Digits * 10^-Decimals,
// the digits the reading takes and how many of them follow the point. "10.7
// MHz" reads as 107 with one decimal, "1.2.3" as 12 with none, "abc" as no
// digits (0).
struct DecimalReading {
    std::string Digits;
    int Decimals = 0; // at most 254
};

// The reading of a field text; a text longer than 255 bytes is the
// range-check failure.
DecimalReading ReadDecimal(std::string_view text);

// A reading as a double: the digits accumulated in extended precision and
// divided by ten to the power of the decimals.
double ReadingToNumber(const DecimalReading& reading);

// The value of a cleaned field text, ReadingToNumber(ReadDecimal(text)):
// never negative, never a failure for texts of up to 255 bytes ("1e3" reads
// 13, "1.2.3" reads 12, "abc" reads 0).
double TextToNumber(std::string_view text);

// The same, or none for a text too long to be read.
std::optional<double> FieldNumber(std::string_view text);

} // namespace gatecalc
