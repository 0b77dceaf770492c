#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::cli {

// One source line as a gpasm listing shows it, macro expansions included.
struct ListingLine {
    std::uint32_t sourceLine = 0; // its line number; for a macro's line, the number of the line that called it
    bool inMacro = false; // a line of a macro's expansion ("M" in the listing)
    bool hasAddress = false; // the listing shows a program address for it
    std::uint32_t address = 0;
    bool hasWord = false; // it assembled to program words, the first one at address
    std::string text; // the source text, as written or as the macro expanded it
};

// What a gpasm listing (.lst) says: the symbol table, the assembled words
// and the source lines they came from, and the parts that show the listing
// is whole. MPASM writes the same layout.
struct Listing {
    std::map<std::string, std::uint32_t> symbols; // labels and constants
    // program address -> word: every word of every line ("0013   3401 3402
    // 3403 ..." and the lines of more words below it), the configuration word
    // at 0x2007 among them
    std::map<std::uint32_t, std::uint16_t> words;
    std::vector<ListingLine> lines; // in order, up to the symbol table
    std::map<std::uint32_t, std::size_t> lineOfWord; // program address -> index in lines
    std::set<std::string> labels; // the symbols that label a program address

    bool hasHeading = false; // the column heading "LOC  OBJECT CODE ..." of a listing's pages
    bool hasSymbolTable = false; // a "SYMBOL TABLE" line
    // The addresses its memory usage map marks as used ('X'), when it has one.
    std::optional<std::set<std::uint32_t>> usedAddresses;
    std::optional<std::uint32_t> errors; // "Errors   :     0", among the listing's last lines

    // "line 18: movlw T1": the source line of a program word, for messages;
    // empty for an address the listing shows no word at.
    std::string Source(std::uint32_t address) const;
    // "0x0005 (line 18: movlw T1)": the address and its source line.
    std::string Where(std::uint32_t address) const;
};

Listing ParseListing(std::string_view text);

} // namespace gatecalc::cli
