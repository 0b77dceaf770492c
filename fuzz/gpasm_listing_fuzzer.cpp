// Reading gpasm's listing on arbitrary bytes: no crash on any line, however
// long, and exactly the words and symbols that the listing's form (written
// below as regular expressions) gives, with their numbers as the text has them.

#include "require.h"

#include "gpasm_listing.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

using gatecalc::fuzz::Require;

namespace {

// std::regex recurses once per character; on longer inputs only the reader
// runs (the seeds hold a line far past it).
constexpr std::size_t kLongestReferenceInput = 2048;

std::string UpperHex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// The listing's form: "0005   3029 ..." before the symbol table, and
// "end_gate   00000059" in it, up to "MEMORY USAGE MAP".
gatecalc::cli::Listing ReferenceListing(std::string_view text)
{
    static const std::regex wordLine(R"(^([0-9A-F]{4})   ([0-9A-F]{4}) )");
    static const std::regex symbolLine(R"(^(\S+)\s+([0-9A-F]{8})\s*$)");
    gatecalc::cli::Listing listing;
    std::istringstream in{std::string(text)};
    std::string line;
    bool inSymbolTable = false;
    std::smatch match;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("SYMBOL TABLE"))
            inSymbolTable = true;
        else if (line.starts_with("MEMORY USAGE MAP"))
            inSymbolTable = false;
        else if (inSymbolTable && std::regex_match(line, match, symbolLine))
            listing.symbols[match[1].str()] = static_cast<std::uint32_t>(std::stoul(match[2].str(), nullptr, 16));
        else if (!inSymbolTable && std::regex_search(line, match, wordLine))
            listing.words[static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16))]
                = static_cast<std::uint16_t>(std::stoul(match[2].str(), nullptr, 16));
    }
    return listing;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const gatecalc::cli::Listing listing = gatecalc::cli::ParseListing(text);
    for (const auto& [address, opcode] : listing.words) {
        Require(address <= 0xFFFF, "an address has four hex digits");
        Require(text.find(UpperHex(address, 4) + "   " + UpperHex(opcode, 4) + " ") != std::string_view::npos,
            "a word and its address are in the listing as read");
    }
    for (const auto& [name, value] : listing.symbols) {
        Require(!name.empty() && text.find(name) != std::string_view::npos, "a symbol's name is in the listing");
        Require(text.find(UpperHex(value, 8)) != std::string_view::npos, "a symbol's value is in the listing as read");
    }
    if (size <= kLongestReferenceInput) {
        const gatecalc::cli::Listing reference = ReferenceListing(text);
        Require(listing.words == reference.words, "the words are those of the listing's lines, read as written");
        Require(listing.symbols == reference.symbols, "the symbols are those of the symbol table, read as written");
    }
    return 0;
}
