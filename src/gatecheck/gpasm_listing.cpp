#include "gpasm_listing.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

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

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Columns of a source line: "LOC    OBJECT CODE    LINE  SOURCE TEXT".
constexpr std::size_t kWordColumn = 7;
constexpr std::size_t kWordsPerLine = 3; // "0013   3401 3402 3403 00006         dt 1,2,3,4,5"
constexpr std::size_t kLineColumn = 22;
constexpr std::size_t kTextColumn = 28;
constexpr std::uint32_t kAddressEnd = 0x10000; // four hex digits
// The memory usage map: "0040 : XXXXXX---------- ---------------- ...", four
// groups of sixteen addresses.
constexpr std::size_t kMapGroups = 4;
constexpr std::size_t kMapGroupSize = 16;

// The words from column 7, each four digits and a blank: "3401 3402 3403 ".
std::vector<std::uint16_t> LineWords(std::string_view line)
{
    std::vector<std::uint16_t> words;
    for (std::size_t at = kWordColumn; words.size() < kWordsPerLine; at += 5) {
        if (line.size() <= at + 4 || line[at + 4] != ' ')
            break;
        const auto word = UpperHex<std::uint16_t>(line.substr(at, 4), 4);
        if (!word)
            break;
        words.push_back(*word);
    }
    return words;
}

// "       0004 0005 0006": the words of a line that did not fit on it, blanks
// in front and nothing after them; nullopt for any other line.
std::optional<std::vector<std::uint16_t>> ContinuedWords(std::string_view line)
{
    if (line.substr(0, kWordColumn) != std::string_view("       "))
        return std::nullopt;
    std::vector<std::uint16_t> words;
    std::size_t at = kWordColumn;
    while (words.size() < kWordsPerLine && at + 4 <= line.size()) {
        const auto word = UpperHex<std::uint16_t>(line.substr(at, 4), 4);
        if (!word)
            break;
        words.push_back(*word);
        at += 4;
        if (at == line.size())
            break;
        if (line[at] != ' ')
            return std::nullopt;
        ++at;
    }
    for (std::size_t rest = at; rest < line.size(); ++rest) {
        if (!IsBlank(line[rest]))
            return std::nullopt;
    }
    if (words.empty())
        return std::nullopt;
    return words;
}

// "Errors   :     0": the number of errors, among the listing's last lines.
std::optional<std::uint32_t> ErrorCount(std::string_view line)
{
    constexpr std::string_view kErrors = "Errors";
    if (!line.starts_with(kErrors))
        return std::nullopt;
    std::size_t at = kErrors.size();
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at == line.size() || line[at] != ':')
        return std::nullopt;
    ++at;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    const std::size_t digits = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    std::uint32_t count = 0;
    if (at == digits || std::from_chars(line.data() + digits, line.data() + at, count).ec != std::errc{})
        return std::nullopt;
    for (; at < line.size(); ++at) {
        if (!IsBlank(line[at]))
            return std::nullopt;
    }
    return count;
}

// Reads a listing line by line.
class ListingReader {
public:
    explicit ListingReader(Listing& listing)
        : listing_(listing)
    {
    }

    void Read(std::string_view line)
    {
        if (line.starts_with("LOC") && line.find("OBJECT CODE") != std::string_view::npos)
            listing_.hasHeading = true;
        if (const std::optional<std::uint32_t> errors = ErrorCount(line)) {
            listing_.errors = errors;
        } else if (line.starts_with("SYMBOL TABLE") && section_ != Section::MemoryMap) {
            // gpasm heads a page of the memory usage map "SYMBOL TABLE" too.
            listing_.hasSymbolTable = true;
            Enter(Section::Symbols);
        } else if (line.starts_with("MEMORY USAGE MAP")) {
            listing_.usedAddresses.emplace();
            Enter(Section::MemoryMap);
        } else if (section_ == Section::Symbols) {
            ReadSymbolLine(line);
        } else if (section_ != Section::MemoryMap || !ReadMapLine(line)) {
            ReadProgramLine(line);
        }
    }

    // A label is a symbol whose value is the address it stands at (a set
    // variable in the first column is not, nor a local label of a macro).
    void Finish()
    {
        for (const auto& [name, address] : labelAddresses_) {
            const auto symbol = listing_.symbols.find(name);
            if (symbol != listing_.symbols.end() && symbol->second == address)
                listing_.labels.insert(name);
        }
    }

private:
    enum class Section { Program, Symbols, MemoryMap };

    void Enter(Section section)
    {
        section_ = section;
        continuedAt_.reset();
    }

    // "0005   3029           00008         movlw   T1": address, words, line
    // number (or "M" for a macro's line) and source; or more words of the
    // last line with an address ("       0004 0005 0006"), which may come
    // after a page's heading. Any other line with an address or a line
    // number ends those.
    void ReadProgramLine(std::string_view line)
    {
        if (const auto continued = ContinuedWords(line)) {
            if (continuedAt_)
                AddWords(*continued, *continuedAt_, continuedLine_);
            return;
        }
        std::optional<std::uint32_t> address;
        if (line.size() >= 5 && line[4] == ' ')
            address = UpperHex<std::uint32_t>(line.substr(0, 4), 4);
        std::vector<std::uint16_t> words;
        if (address && line.substr(4, 3) == "   ")
            words = LineWords(line);
        const std::optional<std::size_t> entry = ReadSourceLine(line, address, !words.empty());
        if (address || entry)
            continuedAt_.reset();
        if (!words.empty()) {
            continuedAt_ = *address;
            AddWords(words, *continuedAt_, entry);
        }
    }

    // The words from address on, each shown by the source line at index
    // entry; those past the four digits' reach are passed over.
    void AddWords(const std::vector<std::uint16_t>& words, std::uint32_t& address, std::optional<std::size_t> entry)
    {
        continuedLine_ = entry;
        for (const std::uint16_t word : words) {
            if (address >= kAddressEnd) {
                continuedAt_.reset();
                return;
            }
            listing_.words[address] = word;
            if (entry)
                listing_.lineOfWord[address] = *entry;
            ++address;
        }
    }

    // The source line of a program line, when it has one: its index in lines.
    std::optional<std::size_t> ReadSourceLine(std::string_view line, std::optional<std::uint32_t> address, bool hasWord)
    {
        if (line.size() < kTextColumn || line[kTextColumn - 1] != ' ')
            return std::nullopt;
        const std::string_view number = line.substr(kLineColumn, 5);
        ListingLine entry;
        entry.inMacro = number == "    M";
        if (!entry.inMacro) {
            std::uint32_t read = 0;
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), read);
            if (error != std::errc{} || end != number.data() + number.size())
                return std::nullopt;
            lastSourceLine_ = read;
        }
        entry.sourceLine = lastSourceLine_;
        entry.hasAddress = address.has_value();
        entry.address = address.value_or(0);
        entry.hasWord = hasWord;
        entry.text = std::string(line.substr(kTextColumn));
        // A label starts in the source's first column: "start_gate:" or "turn:   decfsz".
        if (entry.hasAddress && !entry.text.empty() && !IsBlank(entry.text.front())) {
            std::size_t end = 0;
            while (end < entry.text.size() && IsWordChar(entry.text[end]))
                ++end;
            if (end > 0 && (end == entry.text.size() || entry.text[end] == ':' || IsBlank(entry.text[end])))
                labelAddresses_.emplace(entry.text.substr(0, end), entry.address);
        }
        listing_.lines.push_back(std::move(entry));
        return listing_.lines.size() - 1;
    }

    // After "SYMBOL TABLE": "end_gate                          00000059", the
    // name and its value, blanks between and blanks after.
    void ReadSymbolLine(std::string_view line)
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
            listing_.symbols[std::string(line.substr(0, nameEnd))] = *value;
    }

    // "0040 : XXXXXX---------- ----------------": the addresses marked used.
    // False for a line of another form.
    bool ReadMapLine(std::string_view line)
    {
        const auto base = line.size() >= 7 && line.substr(4, 3) == " : " ? UpperHex<std::uint32_t>(line.substr(0, 4), 4)
                                                                         : std::nullopt;
        if (!base)
            return false;
        std::vector<std::uint32_t> used;
        std::size_t at = 7;
        std::size_t groups = 0;
        for (; groups < kMapGroups && at + kMapGroupSize <= line.size(); ++groups) {
            const std::string_view group = line.substr(at, kMapGroupSize);
            if (group.find_first_not_of("X-") != std::string_view::npos)
                break;
            for (std::size_t i = 0; i < kMapGroupSize; ++i) {
                if (group[i] == 'X')
                    used.push_back(*base + static_cast<std::uint32_t>(groups * kMapGroupSize + i));
            }
            at += kMapGroupSize;
            if (at == line.size() || line[at] != ' ') {
                ++groups;
                break;
            }
            ++at;
        }
        for (std::size_t rest = at; rest < line.size(); ++rest) {
            if (!IsBlank(line[rest]))
                return false;
        }
        if (groups == 0)
            return false;
        listing_.usedAddresses->insert(used.begin(), used.end());
        return true;
    }

    Listing& listing_;
    Section section_ = Section::Program;
    std::uint32_t lastSourceLine_ = 0;
    std::optional<std::uint32_t> continuedAt_; // where the words of a line's continuation go
    std::optional<std::size_t> continuedLine_; // the source line they belong to
    std::multimap<std::string, std::uint32_t> labelAddresses_; // names in the first column of lines with an address
};

} // namespace

Listing ParseListing(std::string_view text)
{
    Listing listing;
    ListingReader reader(listing);
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        reader.Read(line);
    }
    reader.Finish();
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
