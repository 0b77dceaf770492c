// Reading gpasm's listing on arbitrary bytes: no crash on any line, however
// long, and exactly the words, symbols, memory usage map and error count that
// the listing's form (written below as regular expressions) gives, with their
// numbers as the text has them.

#include "require.h"

#include "gpasm_listing.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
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

// Digits as a 32-bit number; none past it.
std::optional<std::uint32_t> Decimal(const std::string& digits)
{
    std::uint64_t value = 0;
    for (const char digit : digits) {
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        if (value > 0xFFFFFFFFU)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// The listing's form, up to "SYMBOL TABLE": "0005   3029 ..." with up to
// three words, and lines of more words below one ("       0004 0005 0006"),
// also past a page's heading, up to the next line with an address or a line
// number; in the symbol table, "end_gate   00000059", up to "MEMORY USAGE
// MAP"; in the map, "0040 : XXXXXX---------- ..." with up to four groups of
// sixteen, up to the end (a "SYMBOL TABLE" there heads a page of it);
// anywhere, "Errors   :     0". Words past address 0xFFFF are not
// read and end the line's continuation.
gatecalc::cli::Listing ReferenceListing(std::string_view text)
{
    static const std::regex wordLine(R"(^([0-9A-F]{4})   ([0-9A-F]{4}) (?:([0-9A-F]{4}) (?:([0-9A-F]{4}) )?)?)");
    static const std::regex continuedLine(R"(^       ([0-9A-F]{4})(?: ([0-9A-F]{4})(?: ([0-9A-F]{4}))?)?(?: \s*)?$)");
    static const std::regex addressLine(R"(^[0-9A-F]{4} )");
    static const std::regex sourceLine(R"(^[\s\S]{22}(?:[0-9]{5}|    M) )");
    static const std::regex symbolLine(R"(^(\S+)\s+([0-9A-F]{8})\s*$)");
    static const std::regex mapLine(
        R"(^([0-9A-F]{4}) : ([X-]{16})(?: ([X-]{16})(?: ([X-]{16})(?: ([X-]{16}))?)?)?\s*$)");
    static const std::regex errorsLine(R"(^Errors\s*:\s*([0-9]+)\s*$)");
    enum class Section { Program, Symbols, MemoryMap } section = Section::Program;
    gatecalc::cli::Listing listing;
    std::optional<std::uint32_t> continuedAt;
    // The words of groups first on, from address on.
    const auto addWords = [&](const std::smatch& match, std::size_t first, std::uint32_t address) {
        continuedAt = address;
        for (std::size_t group = first; group < match.size(); ++group) {
            if (!match[group].matched)
                continue;
            if (*continuedAt > 0xFFFF) {
                continuedAt.reset();
                return;
            }
            listing.words[(*continuedAt)++] = static_cast<std::uint16_t>(std::stoul(match[group].str(), nullptr, 16));
        }
    };
    std::istringstream in{std::string(text)};
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("LOC") && line.find("OBJECT CODE") != std::string::npos)
            listing.hasHeading = true;
        std::optional<std::uint32_t> errors;
        if (std::regex_match(line, match, errorsLine))
            errors = Decimal(match[1].str());
        if (errors) {
            listing.errors = errors;
        } else if (line.starts_with("SYMBOL TABLE") && section != Section::MemoryMap) {
            section = Section::Symbols;
            listing.hasSymbolTable = true;
            continuedAt.reset();
        } else if (line.starts_with("MEMORY USAGE MAP")) {
            section = Section::MemoryMap;
            listing.usedAddresses.emplace();
            continuedAt.reset();
        } else if (section == Section::Symbols) {
            if (std::regex_match(line, match, symbolLine))
                listing.symbols[match[1].str()] = static_cast<std::uint32_t>(std::stoul(match[2].str(), nullptr, 16));
        } else if (section == Section::MemoryMap && std::regex_match(line, match, mapLine)) {
            const auto base = static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16));
            for (std::size_t group = 2; group < match.size() && match[group].matched; ++group) {
                for (std::size_t i = 0; i < 16; ++i) {
                    if (match[group].str()[i] == 'X')
                        listing.usedAddresses->insert(base + static_cast<std::uint32_t>(16 * (group - 2) + i));
                }
            }
        } else if (std::regex_match(line, match, continuedLine)) {
            if (continuedAt)
                addWords(match, 1, *continuedAt);
        } else {
            if (std::regex_search(line, addressLine) || std::regex_search(line, sourceLine))
                continuedAt.reset();
            if (std::regex_search(line, match, wordLine)) {
                addWords(match, 2, static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16)));
            }
        }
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
        Require(text.find(UpperHex(opcode, 4)) != std::string_view::npos, "a word is in the listing as read");
    }
    for (const auto& [name, value] : listing.symbols) {
        Require(!name.empty() && text.find(name) != std::string_view::npos, "a symbol's name is in the listing");
        Require(text.find(UpperHex(value, 8)) != std::string_view::npos, "a symbol's value is in the listing as read");
    }
    if (size <= kLongestReferenceInput) {
        const gatecalc::cli::Listing reference = ReferenceListing(text);
        Require(listing.words == reference.words, "the words are those of the listing's lines, read as written");
        Require(listing.symbols == reference.symbols, "the symbols are those of the symbol table, read as written");
        Require(listing.usedAddresses == reference.usedAddresses, "the used addresses are those the map marks");
        Require(listing.errors == reference.errors, "the error count is the one of the errors line");
        Require(listing.hasSymbolTable == reference.hasSymbolTable && listing.hasHeading == reference.hasHeading,
            "the symbol table and the heading are there when their lines are");
    }
    return 0;
}
