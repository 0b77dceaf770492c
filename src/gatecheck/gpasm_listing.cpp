#include "gpasm_listing.h"

#include <regex>
#include <sstream>

namespace gatecalc::cli {

Listing ParseListing(std::string_view text)
{
    // "0005   3029           00008         movlw   T1": address, opcode, source.
    static const std::regex wordLine(R"(^([0-9A-F]{4})   ([0-9A-F]{4}) )");
    // After "SYMBOL TABLE": "end_gate                          00000059".
    static const std::regex symbolLine(R"(^(\S+)\s+([0-9A-F]{8})\s*$)");
    Listing listing;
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

} // namespace gatecalc::cli
