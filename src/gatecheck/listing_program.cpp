#include "listing_program.h"

#include <cstdio>

namespace gatecalc::cli {

namespace {

constexpr std::uint32_t kProgramEnd = 0x2000; // words: the 13-bit program counter's reach
constexpr std::uint16_t kWordMask = 0x3FFF;

std::string Address(std::uint32_t address)
{
    char text[12];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(address));
    return text;
}

// The addresses the simulation reads: program memory and the configuration
// word. The ID locations and the EEPROM's data (written as bytes) are not.
bool IsSimulated(std::uint32_t address)
{
    return address < kProgramEnd || address == pic::kConfigAddress;
}

// The first simulated address that the map marks used and no line shows, or
// that a line shows and the map does not mark.
std::string MapProblem(const Listing& listing)
{
    const std::set<std::uint32_t>& used = *listing.usedAddresses;
    for (const std::uint32_t address : used) {
        if (IsSimulated(address) && listing.words.count(address) == 0)
            return "the listing shows no word at " + Address(address)
                + ", which its memory usage map marks as used (a part under nolist, or macros under noexpand?): "
                  "the check needs every word of the program";
    }
    for (const auto& [address, word] : listing.words) {
        if (IsSimulated(address) && used.count(address) == 0)
            return "the listing shows a word at " + Address(address)
                + " that its memory usage map does not mark as used: the listing is not whole";
    }
    return {};
}

} // namespace

std::string ListingFormProblem(const Listing& listing)
{
    if (!listing.hasHeading)
        return "not a listing of gpasm or MPASM (it has no \"LOC  OBJECT CODE\" heading)";
    if (!listing.errors)
        return "the listing is cut short: it ends before its last lines (\"Errors : 0\")";
    if (*listing.errors != 0)
        return "the listing reports " + std::to_string(*listing.errors) + (*listing.errors == 1 ? " error" : " errors")
            + ": the program it lists was not built";
    if (!listing.hasSymbolTable)
        return "the listing has no symbol table (list st=off?): the check needs its labels and counters";
    if (!listing.usedAddresses)
        return "the listing has no memory usage map (list mm=off?): the check needs it to know that every word of "
               "the program is shown";
    if (std::string problem = MapProblem(listing); !problem.empty())
        return problem;
    for (const auto& [address, word] : listing.words) {
        if (IsSimulated(address) && word > kWordMask)
            return "the word " + Address(word) + " at " + Address(address) + " is wider than the 14 bits of a word";
    }
    return {};
}

pic::Program ListingProgram(const Listing& listing)
{
    pic::Program program;
    for (const auto& [address, word] : listing.words) {
        if (address >= kProgramEnd)
            break;
        if (program.words.size() <= address)
            program.words.resize(address + 1, pic::kErasedWord);
        program.words[address] = word;
    }
    const auto config = listing.words.find(pic::kConfigAddress);
    if (config != listing.words.end())
        program.config = config->second;
    return program;
}

} // namespace gatecalc::cli
