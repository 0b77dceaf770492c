#include "listing_check.h"

#include "listing_program.h"
#include "processor_directive.h"
#include "simulated_gate.h"
#include "text_case.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace gatecalc::cli {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

// The processor: --processor, else the first processor or list p= directive
// among the listing's source lines.
std::optional<std::string> ListingProcessor(const ListingCheck& check, const Listing& listing, std::string& failure)
{
    if (!check.processor.empty()) {
        if (IsProcessorName(check.processor))
            return check.processor;
        failure = "--processor '" + check.processor + "' is not a processor name";
        return std::nullopt;
    }
    std::string source;
    for (const ListingLine& line : listing.lines)
        source += line.text + "\n";
    std::optional<std::string> named = ProcessorDirective(source);
    if (!named)
        failure = check.listing.string()
            + ": the listing shows no processor or list p= directive; name the processor with --processor";
    return named;
}

} // namespace

bool IsListingFile(const fs::path& firmware)
{
    return EqualIgnoringCase(firmware.extension().string(), ".lst");
}

ListingCheckResult CheckListing(const ListingCheck& check)
{
    ListingCheckResult result;
    const std::string name = check.listing.string();
    if (check.gates.empty()) {
        result.failure = "--verify needs at least one --gate FROM:TO";
        return result;
    }
    const std::optional<std::string> text = ReadText(check.listing);
    if (!text) {
        result.failure = name + ": cannot be read";
        return result;
    }
    const Listing listing = ParseListing(*text);
    if (const std::string problem = ListingFormProblem(listing); !problem.empty()) {
        result.failure = name + ": " + problem;
        return result;
    }
    const std::optional<std::string> processor = ListingProcessor(check, listing, result.failure);
    if (!processor)
        return result;
    const pic::ProcessorMap* map = pic::FindProcessor(*processor);
    if (map == nullptr) {
        result.failure = UnsimulatedFirmwareProcessor(
            {check.listing, {}, *processor, {}}, *processor, Simulator::Gatecalc, {}, {});
        return result;
    }
    for (const GateLabels& gate : check.gates) {
        result.failure = GateLabelProblem(listing, gate);
        if (!result.failure.empty())
            return result;
    }
    std::string noSymbols;
    result.counters = ReadListingCounters(listing, check.row, check.gates.size(), noSymbols);
    if (!noSymbols.empty()) {
        result.failure = name + ": " + noSymbols;
        return result;
    }
    const pic::Program program = ListingProgram(listing);
    for (const GateLabels& gate : check.gates) {
        const SimulatedGate counted = CountGate(*map, program, listing, gate, check.cycleBound);
        if (!counted.Cycles) {
            result.failure = counted.Failure;
            result.cycles.clear();
            result.counters.clear();
            return result;
        }
        result.cycles.push_back(*counted.Cycles);
    }
    return result;
}

} // namespace gatecalc::cli
