#include "gpasm_listing.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <map>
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
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'F'))
            return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Columns of a source line: "LOC    OBJECT CODE    LINE  SOURCE TEXT".
constexpr std::size_t kLineColumn = 22;
constexpr std::size_t kTextColumn = 28;

// "0005   3029           00008         movlw   T1": address, opcode, line
// number (or "M" for a macro's line) and source.
void ReadWordLine(std::string_view line, Listing& listing, std::uint32_t& lastSourceLine,
    std::multimap<std::string, std::uint32_t>& labelAddresses)
{
    std::optional<std::uint32_t> address;
    if (line.size() >= 5 && line[4] == ' ')
        address = UpperHex<std::uint32_t>(line.substr(0, 4), 4);
    std::optional<std::uint16_t> opcode;
    if (address && line.size() >= 12 && line.substr(4, 3) == "   " && line[11] == ' ')
        opcode = UpperHex<std::uint16_t>(line.substr(7, 4), 4);
    if (opcode)
        listing.words[*address] = *opcode;

    if (line.size() < kTextColumn - 1 || line[kTextColumn - 1] != ' ')
        return;
    const std::string_view number = line.substr(kLineColumn, 5);
    ListingLine entry;
    entry.inMacro = number == "    M";
    if (!entry.inMacro) {
        std::uint32_t read = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), read);
        if (error != std::errc{} || end != number.data() + number.size())
            return;
        lastSourceLine = read;
    }
    entry.sourceLine = lastSourceLine;
    entry.hasAddress = address.has_value();
    entry.address = address.value_or(0);
    entry.hasWord = opcode.has_value();
    entry.text = std::string(line.size() > kTextColumn ? line.substr(kTextColumn) : std::string_view());
    // A label starts in the source's first column: "start_gate:" or "turn:   decfsz".
    if (entry.hasAddress && !entry.text.empty() && !IsBlank(entry.text.front())) {
        std::size_t end = 0;
        while (end < entry.text.size() && IsWordChar(entry.text[end]))
            ++end;
        if (end > 0 && (end == entry.text.size() || entry.text[end] == ':' || IsBlank(entry.text[end])))
            labelAddresses.emplace(entry.text.substr(0, end), entry.address);
    }
    if (opcode)
        listing.lineOfWord[*address] = listing.lines.size();
    listing.lines.push_back(std::move(entry));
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
    std::uint32_t lastSourceLine = 0;
    std::multimap<std::string, std::uint32_t> labelAddresses; // names in the first column of lines with an address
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
            ReadWordLine(line, listing, lastSourceLine, labelAddresses);
    }
    // A label is a symbol whose value is the address it stands at (a set
    // variable in the first column is not, nor a local label of a macro).
    for (const auto& [name, address] : labelAddresses) {
        const auto symbol = listing.symbols.find(name);
        if (symbol != listing.symbols.end() && symbol->second == address)
            listing.labels.insert(name);
    }
    return listing;
}

std::string Listing::Source(std::uint32_t address) const
{
    const auto line = lineOfWord.find(address);
    if (line == lineOfWord.end())
        return {};
    const ListingLine& source = lines.at(line->second);
    std::string_view code = source.text;
    const std::size_t comment = code.find(';');
    if (comment != std::string_view::npos)
        code = code.substr(0, comment);
    std::string squeezed;
    for (const char c : code) {
        if (!IsBlank(c) || (!squeezed.empty() && squeezed.back() != ' '))
            squeezed += IsBlank(c) ? ' ' : c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ')
        squeezed.pop_back();
    return "line " + std::to_string(source.sourceLine) + (source.inMacro ? ", in a macro" : "") + ": " + squeezed;
}

std::string Listing::Where(std::uint32_t address) const
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(address & 0xFFFF));
    const std::string source = Source(address);
    return source.empty() ? std::string(hex) : std::string(hex) + " (" + source + ")";
}

} // namespace gatecalc::cli
