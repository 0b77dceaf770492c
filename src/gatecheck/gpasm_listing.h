#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace gatecalc::cli {

// What a gpasm listing (.lst) says: the symbol table and the assembled words.
struct Listing {
    std::map<std::string, std::uint32_t> symbols; // labels and constants
    std::map<std::uint32_t, std::uint16_t> words; // program address -> opcode
};

Listing ParseListing(std::string_view text);

} // namespace gatecalc::cli
