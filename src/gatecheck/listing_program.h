#pragma once

// The program of a midrange PIC as its listing shows it: the words below
// 0x2000 and the configuration word at 0x2007, once the listing has proved
// to be a whole one of a program that was built.

#include "core.h"
#include "gpasm_listing.h"

#include <string>

namespace gatecalc::cli {

// Why the listing cannot stand for the program it was made with; empty when
// it can. The text follows "FIRMWARE: ": "the listing is cut short: ...". In
// this order: not a listing at all, no last lines (cut short), errors of the
// assembly, no symbol table, no memory usage map, a word of program memory
// or the configuration word that the map and the lines above it do not agree
// on, a word wider than 14 bits.
std::string ListingFormProblem(const Listing& listing);

// The words below 0x2000 (erased between them) and the configuration word.
pic::Program ListingProgram(const Listing& listing);

} // namespace gatecalc::cli
