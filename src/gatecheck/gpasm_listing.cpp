/*
 * Turns the text of a gpasm listing into two maps: program address to opcode, and symbol name to
 * value. ParseListing goes through the text once, and a flag switched by two heading lines decides
 * whether a line is read as a symbol or as a word. Each reader tests the shape of its line
 * strictly and drops one that does not fit, so an odd line is passed over and reported nowhere.
 */
#include "gpasm_listing.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace gatecalc::cli {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Exactly digits upper-case hex digits, as gpasm writes addresses and opcodes.
template <typename Number> std::optional<Number> UpperHex(std::string_view text, std::size_t digits)
{
    if (text.size() != digits)
        return std::nullopt;
    Number value = 0;
    for (const char c : text) {
        // from_chars would take lower-case digits as well, so the letter case is settled here:
        // "302a" is refused, "302A" is read.
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'F'))
            return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "0005   3029           00008         movlw   T1": address, opcode, source.
void ReadWordLine(std::string_view line, Listing& listing)
{
    // Columns 0 to 3 hold the address and 7 to 10 the opcode, with blanks in 4 to 6 and in 11. The
    // length test has to come first: it keeps line[11] in range and substr from throwing.
    if (line.size() < 12 || line.substr(4, 3) != "   " || line[11] != ' ')
        return;
    const auto address = UpperHex<std::uint32_t>(line.substr(0, 4), 4);
    const auto opcode = UpperHex<std::uint16_t>(line.substr(7, 4), 4);
    if (address && opcode)
        listing.words[*address] = *opcode;
}

// After "SYMBOL TABLE": "end_gate                          00000059", the
// name and its value, blanks between and blanks after.
void ReadSymbolLine(std::string_view line, Listing& listing)
{
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsBlank(line[nameEnd]))
        ++nameEnd;
    std::size_t valueStart = nameEnd;
    while (valueStart < line.size() && IsBlank(line[valueStart]))
        ++valueStart;
    std::size_t valueEnd = valueStart;
    while (valueEnd < line.size() && !IsBlank(line[valueEnd]))
        ++valueEnd;
    for (std::size_t rest = valueEnd; rest < line.size(); ++rest) {
        if (!IsBlank(line[rest]))
            return;
    }
    const auto value = UpperHex<std::uint32_t>(line.substr(valueStart, valueEnd - valueStart), 8);
    // A line that starts with a blank has no name and is dropped; a name that comes twice keeps
    // its last value.
    if (nameEnd > 0 && valueStart > nameEnd && value)
        listing.symbols[std::string(line.substr(0, nameEnd))] = *value;
}

} // namespace

Listing ParseListing(std::string_view text)
{
    Listing listing;
    std::istringstream in{std::string(text)};
    std::string line;
    bool inSymbolTable = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("SYMBOL TABLE"))
            inSymbolTable = true;
        else if (line.starts_with("MEMORY USAGE MAP"))
            inSymbolTable = false;
        else if (inSymbolTable)
            ReadSymbolLine(line, listing);
        else
            ReadWordLine(line, listing);
    }
    return listing;
}

} // namespace gatecalc::cli
