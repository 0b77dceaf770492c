#include "listing_counters.h"

#include "project.h"
#include "text_case.h"

namespace gatecalc::cli {

namespace {

constexpr std::uint16_t kNop = 0x0000;

// What pass of row writes: the counters' prefix and number, their file, the nop file.
struct PassFiles {
    const char* prefix;
    int counters;
    const char* constantsFile;
    const char* nopFile; // nullptr: none
};

PassFiles FilesOf(int row, std::size_t pass)
{
    if (IsLcdRow(row))
        return {"T", 4, "t1234lcd.inc", "z4lcd.inc"};
    if (!IsVhfUhfRow(row))
        return {"T", 3, "t1234led.inc", "z4led.inc"};
    return pass == 0 ? PassFiles{"XT", 3, "t1234led.inc", "z4led.inc"} : PassFiles{"AT", 3, "t123uled.inc", nullptr};
}

// "A", "A or B", "A, B or C"; with "and" for word "and".
std::string Listed(const std::vector<std::string>& names, const char* word)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? std::string(" ") + word + " " : ", ") + names[i];
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The name of the file an include directive of a source line names, without
// its folder: `#include "z4led.inc"`, `include <inc\z4led.inc>`; empty for
// any other line.
std::string_view IncludedName(std::string_view text)
{
    text = Trimmed(text.substr(0, text.find(';')));
    if (text.starts_with('#'))
        text.remove_prefix(1);
    constexpr std::string_view kInclude = "include";
    if (text.size() <= kInclude.size() || !EqualIgnoringCase(text.substr(0, kInclude.size()), kInclude))
        return {};
    const char after = text[kInclude.size()];
    if (!IsBlank(after) && after != '"' && after != '<')
        return {};
    text = Trimmed(text.substr(kInclude.size()));
    if (text.size() >= 2
        && ((text.front() == '"' && text.back() == '"') || (text.front() == '<' && text.back() == '>'))) {
        text.remove_prefix(1);
        text.remove_suffix(1);
    }
    const std::size_t folder = text.find_last_of("/\\");
    return folder == std::string_view::npos ? text : text.substr(folder + 1);
}

bool IsNop(const Listing& listing, const ListingLine& line)
{
    return line.hasWord && listing.words.at(line.address) == kNop;
}

// The nops of the first inclusion of file: the lines right after the include
// line that are numbered 1, 2, ... (the included file's), up to the next
// line of the file that includes it. A line numbered as both is the
// included file's when it is a nop.
std::optional<std::uint32_t> NopsOfFile(const Listing& listing, std::string_view file)
{
    for (std::size_t i = 0; i < listing.lines.size(); ++i) {
        const ListingLine& include = listing.lines[i];
        if (include.inMacro || !EqualIgnoringCase(IncludedName(include.text), file))
            continue;
        std::uint32_t nops = 0;
        std::uint32_t next = 1;
        for (std::size_t j = i + 1; j < listing.lines.size(); ++j, ++next) {
            const ListingLine& line = listing.lines[j];
            const bool nop = IsNop(listing, line);
            if (line.inMacro || line.sourceLine != next || (next == include.sourceLine + 1 && !nop))
                break;
            nops += nop ? 1 : 0;
        }
        return nops;
    }
    return std::nullopt;
}

std::uint32_t RunCounter(const TimingResult& result, int index)
{
    switch (index) {
    case 1:
        return result.T1;
    case 2:
        return result.T2;
    case 3:
        return result.T3;
    default:
        return result.T4;
    }
}

} // namespace

std::vector<ListingCounters> ReadListingCounters(
    const Listing& listing, int row, std::size_t passes, std::string& failure)
{
    std::vector<ListingCounters> read;
    std::vector<std::string> missing;
    std::vector<std::string> files;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        const PassFiles of = FilesOf(row, pass);
        ListingCounters counters;
        bool whole = true;
        for (int index = 1; index <= of.counters; ++index) {
            const std::string name = of.prefix + std::to_string(index);
            const auto symbol = listing.symbols.find(name);
            if (symbol == listing.symbols.end()) {
                missing.push_back(name);
                whole = false;
            } else {
                counters.counters.push_back({name, index, symbol->second});
            }
        }
        if (!whole)
            files.emplace_back(of.constantsFile);
        if (of.nopFile != nullptr) {
            counters.nopFile = of.nopFile;
            counters.z = NopsOfFile(listing, of.nopFile);
        }
        read.push_back(std::move(counters));
    }
    if (!missing.empty()) {
        failure = "the symbol table has no " + Listed(missing, "or")
            + ": the listing's counters come from no symbol, so they cannot be held against this run's (does the "
              "firmware include "
            + Listed(files, "and") + "?)";
        read.clear();
    }
    return read;
}

CountersVerdict CompareCounters(const std::vector<ListingCounters>& listed, const std::vector<TimingResult>& results)
{
    CountersVerdict verdict;
    std::string all;
    std::string differences;
    std::string uncompared;
    const auto compare = [&](const std::string& name, std::uint32_t value, std::uint32_t runs) {
        all += (all.empty() ? "" : " ") + name + "=" + std::to_string(value);
        if (value != runs)
            differences += (differences.empty() ? "" : "; ") + name + " is " + std::to_string(value) + ", this run's "
                + std::to_string(runs);
    };
    for (std::size_t pass = 0; pass < listed.size() && pass < results.size(); ++pass) {
        for (const ListingCounters::Counter& counter : listed[pass].counters)
            compare(counter.name, counter.value, RunCounter(results[pass], counter.index));
        if (listed[pass].z)
            compare("Z", *listed[pass].z, results[pass].Z);
        else if (!listed[pass].nopFile.empty())
            uncompared = " (Z not compared: the listing includes no " + listed[pass].nopFile + ")";
    }
    verdict.same = differences.empty();
    verdict.line = verdict.same ? "the listing's counters are this run's: " + all + uncompared
                                : "the listing's counters are not this run's: " + differences + uncompared
            + ": assemble again with the include files this run wrote";
    return verdict;
}

} // namespace gatecalc::cli
