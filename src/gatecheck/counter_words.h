#pragma once

// The program words that carry the loop counters. The include files define
// each counter as a symbol (T1 equ .41); the firmware loads it with a
// literal instruction (movlw T1, movlw T2+1, ...). Read from gpasm's listing,
// with every line shown (gpasm -L) and macros expanded, so that each word
// assembled from a counter is known with the expression it came from, and
// every other way a counter could steer the program (an assembler
// conditional, a symbol defined from it, an address or an expression that
// is not the counter plus a constant) is refused with the line that does it.

#include "gpasm_listing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gatecalc::cli {

// A literal instruction whose k is (Sign * counter + Offset) mod 256 for
// every value of the counter.
struct CounterWord {
    std::uint32_t Address = 0;
    int Counter = 0; // index into the counter names
    int Sign = 1; // +1 or -1
    std::uint8_t Offset = 0;

    std::uint8_t Literal(int value) const;
};

struct CounterWords {
    std::vector<CounterWord> Words;
    std::string Failure; // the line through which a counter steers the program otherwise
};

// The counter words of a listing assembled with the counters at values
// (names[i] = values[i]).
CounterWords FindCounterWords(
    const Listing& listing, const std::vector<std::string>& names, const std::vector<int>& values);

// Empty when the program assembled with the counters at values differs from
// the one of words (assembled at other values) exactly in the counter words,
// as their expressions say; otherwise the first word that does not.
std::string CheckCounterWords(const std::vector<CounterWord>& words, const std::vector<int>& values,
    const std::map<std::uint32_t, std::uint16_t>& original, const std::map<std::uint32_t, std::uint16_t>& other,
    const Listing& listing, const std::vector<std::string>& names);

} // namespace gatecalc::cli
