#include "gate_check.h"

#include "gpsim_output.h"
#include "gpsim_processors.h"
#include "intel_hex.h"
#include "processor_directive.h"
#include "scratch_folder.h"
#include "simulated_gate.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace gatecalc::cli {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kShownToolLines = 8;
constexpr const char* kGpsimScript = "gate.stc";

// The first lines of a tool's output, indented under a message.
std::string Indented(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < kShownToolLines; ++i)
        text += "\n  " + lines[i];
    if (lines.size() > kShownToolLines)
        text += "\n  ...";
    return text;
}

bool ReadText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
}

std::string Hex(std::uint64_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// Why a run that should have stopped at label stopped where it did; empty
// when it is at the label.
std::string StopProblem(
    const GpsimStop& stop, const std::string& label, std::uint32_t address, std::uint64_t cycleBound)
{
    if (stop.pc == address)
        return {};
    if (stop.cycles >= cycleBound)
        return label + " not reached within " + std::to_string(cycleBound) + " cycles from reset";
    return "the simulation stopped at " + Hex(stop.pc) + " after " + std::to_string(stop.cycles)
        + " cycles, before reaching " + label + " (a reset?)";
}

std::string MissingTools(const std::string& option, bool gpasmMissing, bool gpsimMissing)
{
    if (gpasmMissing && gpsimMissing)
        return "gpasm and gpsim are not installed; " + option
            + " needs both: install the Debian packages gputils and gpsim";
    if (gpasmMissing)
        return "gpasm is not installed; " + option + " needs it: install the Debian package gputils";
    return "gpsim is not installed; " + option + " needs it: install the Debian package gpsim";
}

} // namespace

std::optional<Simulator> ParseSimulator(std::string_view name)
{
    if (name == "gatecalc")
        return Simulator::Gatecalc;
    if (name == "gpsim")
        return Simulator::Gpsim;
    return std::nullopt;
}

bool IsPlainLabel(std::string_view text)
{
    const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    return !text.empty() && (std::isalpha(static_cast<unsigned char>(text.front())) != 0 || text.front() == '_')
        && std::all_of(text.begin(), text.end(), wordChar);
}

std::string GateName(const GateLabels& gate)
{
    return "gate " + gate.from + ".." + gate.to;
}

std::optional<GateLabels> ParseGateLabels(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    GateLabels gate{std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
    if (!IsPlainLabel(gate.from) || !IsPlainLabel(gate.to))
        return std::nullopt;
    return gate;
}

bool Assembly::Succeeded() const
{
    return gpasm.started && gpasm.exitCode == 0;
}

std::vector<std::string> Assembly::Complaints() const
{
    std::vector<std::string> complaints;
    for (const std::string& line : OutputLines(gpasm.output)) {
        if (line.find("Error") != std::string::npos || line.find("Warning") != std::string::npos)
            complaints.push_back(line);
    }
    return complaints;
}

Assembly Assemble(const fs::path& gpasm, const AssembleRequest& request, const fs::path& folder)
{
    // gpasm runs in folder, so every path it gets is absolute.
    const fs::path firmware = fs::absolute(request.firmware);
    std::vector<fs::path> includes;
    const auto addInclude = [&includes](const fs::path& include) {
        if (std::find(includes.begin(), includes.end(), include) == includes.end())
            includes.push_back(include);
    };
    for (const fs::path& include : request.includeFolders)
        addInclude(fs::absolute(include));
    addInclude(firmware.parent_path());
    std::vector<std::string> args{"-w", "0"};
    if (request.listEverything)
        args.push_back("-L");
    for (const fs::path& include : includes) {
        args.push_back("-I");
        args.push_back(include.string());
    }
    if (!request.processor.empty()) {
        args.push_back("-p");
        args.push_back(request.processor);
    }
    for (const std::string& define : request.defines) {
        args.push_back("-D");
        args.push_back(define);
    }
    const fs::path output = fs::absolute(folder) / "firmware";
    args.push_back("-o");
    args.push_back(fs::path(output).replace_extension(".hex").string());
    args.push_back(firmware.string());

    Assembly assembly;
    assembly.gpasm = RunProgram(gpasm, args, folder);
    assembly.codFile = fs::path(output).replace_extension(".cod");
    std::string listing;
    if (ReadText(fs::path(output).replace_extension(".lst"), listing))
        assembly.listing = ParseListing(listing);
    std::string hex;
    if (!ReadText(fs::path(output).replace_extension(".hex"), hex))
        assembly.hexProblem = "gpasm wrote no .hex";
    else if (!(assembly.program = ReadIntelHex(hex, assembly.hexProblem)))
        assembly.hexProblem = "gpasm's .hex cannot be read: " + assembly.hexProblem;
    return assembly;
}

GateRun MeasureGate(const fs::path& gpsim, const Assembly& assembly, const GateLabels& gate, std::uint64_t cycleBound,
    const fs::path& folder)
{
    GateRun run;
    const std::string name = "gate " + gate.from + ".." + gate.to + ": ";
    for (const std::string& label : {gate.from, gate.to}) {
        if (!IsPlainLabel(label)) {
            run.failure = name + "'" + label + "' is not an assembler label";
            return run;
        }
        if (assembly.listing.symbols.count(label) == 0) {
            run.failure = name + "label " + label + " is not in the program";
            return run;
        }
    }

    // Two cycle breaks: the run to FROM stops at the bound at the latest, the
    // run on to TO at the first break still ahead; the second one is there for
    // a first run that ended at the bound (gpsim stops one cycle after a
    // cycle break). Breakpoint 2 is FROM's, cleared so that TO is the next
    // stop. A FROM at the reset vector is where the simulation starts, at
    // cycle 0: gpsim never stops at the instruction it starts from.
    const bool fromAtReset = assembly.listing.symbols.at(gate.from) == 0;
    const std::string script = "break c " + std::to_string(cycleBound) + "\nbreak c " + std::to_string(cycleBound + 16)
        + (fromAtReset ? "\n" : "\nbreak e " + gate.from + "\nrun\n") + PrintStopCommands("from")
        + (fromAtReset ? "" : "clear 2\n") + "break e " + gate.to + "\nrun\n" + PrintStopCommands("to") + "quit\n";
    const fs::path scriptPath = fs::absolute(folder) / kGpsimScript;
    {
        std::ofstream out(scriptPath, std::ios::binary);
        out << script;
        out.close();
        if (!out) {
            run.failure = name + "cannot write " + scriptPath.string();
            return run;
        }
    }
    run.gpsim = RunProgram(gpsim,
        {"-i", "-S", "disable", "-s", fs::absolute(assembly.codFile).string(), "-c", scriptPath.string()}, folder);

    const std::vector<std::string> output = OutputLines(run.gpsim.output);
    for (const std::string& label : {gate.from, gate.to}) {
        if (run.gpsim.output.find("break cannot be set on '" + label + "'") != std::string::npos) {
            run.failure = name + label + " is not the label of an instruction";
            return run;
        }
    }
    const std::optional<GpsimStop> from = ReadGpsimStop(output, "from");
    const std::optional<GpsimStop> to = ReadGpsimStop(output, "to");
    if (!run.gpsim.started || !from || !to) {
        run.failure = name + "gpsim did not run the program:" + Indented(output);
        return run;
    }
    std::string problem = StopProblem(*from, gate.from, assembly.listing.symbols.at(gate.from), cycleBound);
    if (problem.empty())
        problem = StopProblem(*to, gate.to, assembly.listing.symbols.at(gate.to), cycleBound);
    if (!problem.empty()) {
        run.failure = name + problem;
        return run;
    }
    if (to->cycles < from->cycles) {
        run.failure
            = name + "gpsim counted fewer cycles at " + gate.to + " than at " + gate.from + ":" + Indented(output);
        return run;
    }
    run.cycles = to->cycles - from->cycles;
    return run;
}

GateTools FindGateTools(std::string_view option, Simulator simulator)
{
    GateTools tools;
    const std::string name(option);
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
#if defined(_WIN32)
    const std::string where = " on Windows: it runs gpasm and gpsim as POSIX processes";
#else
    const std::string where = " in WebAssembly: it cannot start gpasm and gpsim";
#endif
    tools.failure = name + " is not supported" + where;
    // A listing needs neither: --verify FIRMWARE.lst counts the program it shows.
    if (option == "--verify")
        tools.failure = name + " of an assembler source is not supported" + where
            + "; assemble the firmware yourself (gpasm or MPASM) and give its listing: --verify FIRMWARE.lst";
    return tools;
#endif
    tools.gpasm = FindProgram("gpasm");
    const bool gpsimMissing = simulator == Simulator::Gpsim && (tools.gpsim = FindProgram("gpsim")).empty();
    if (tools.gpasm.empty() || gpsimMissing)
        tools.failure = MissingTools(name, tools.gpasm.empty(), gpsimMissing);
    return tools;
}

std::optional<std::string> FirmwareProcessor(const AssembleRequest& request, std::string& failure)
{
    const std::string firmwareName = request.firmware.string();
    std::string source;
    if (!ReadText(request.firmware, source)) {
        failure = firmwareName + ": cannot be read";
        return std::nullopt;
    }
    if (!request.processor.empty()) {
        if (IsProcessorName(request.processor))
            return request.processor;
        failure = "--processor '" + request.processor + "' is not a processor name";
        return std::nullopt;
    }
    std::optional<std::string> named = ProcessorDirective(source);
    if (!named)
        failure = firmwareName + ": no processor or list p= directive; name the processor with --processor";
    return named;
}

std::string UnsimulatedFirmwareProcessor(const AssembleRequest& request, const std::string& processor,
    Simulator simulator, const GateTools& tools, const fs::path& folder)
{
    if (simulator == Simulator::Gatecalc) {
        if (pic::FindProcessor(processor) != nullptr)
            return {};
        std::string known;
        for (const pic::ProcessorMap& map : pic::Processors())
            known += (known.empty() ? "" : ", ") + std::string(map.name);
        return request.firmware.string() + ": the simulator does not know the " + processor + "; it simulates the "
            + known;
    }
    const std::string unsimulated = UnsimulatedProcessor(processor, SimulatedProcessors(tools.gpsim, folder));
    return unsimulated.empty() ? std::string() : request.firmware.string() + ": " + unsimulated;
}

std::string CheckFirmware(
    const AssembleRequest& request, Simulator simulator, const GateTools& tools, const fs::path& folder)
{
    std::string failure;
    const std::optional<std::string> processor = FirmwareProcessor(request, failure);
    return processor ? UnsimulatedFirmwareProcessor(request, *processor, simulator, tools, folder) : failure;
}

const pic::ProcessorMap* FirmwareMap(const AssembleRequest& request, std::string& failure)
{
    const std::optional<std::string> processor = FirmwareProcessor(request, failure);
    if (!processor)
        return nullptr;
    const pic::ProcessorMap* map = pic::FindProcessor(*processor);
    if (map == nullptr)
        failure = UnsimulatedFirmwareProcessor(request, *processor, Simulator::Gatecalc, {}, {});
    return map;
}

std::string AssemblyFailure(const Assembly& assembly, const std::string& firmwareName)
{
    std::vector<std::string> errors;
    for (const std::string& line : OutputLines(assembly.gpasm.output)) {
        if (line.find("Error") != std::string::npos)
            errors.push_back(line);
    }
    return "gpasm cannot assemble " + firmwareName + ":"
        + Indented(errors.empty() ? OutputLines(assembly.gpasm.output) : errors);
}

std::string ListingProblem(const Assembly& assembly, const std::string& firmwareName)
{
    if (assembly.listing.symbols.empty())
        return firmwareName + ": gpasm's listing has no symbol table (list st=off?); the check needs the labels";
    if (!assembly.program)
        return firmwareName + ": " + assembly.hexProblem;
    return {};
}

GateCheckResult CheckGates(const GateCheck& check)
{
    GateCheckResult result;
    const std::string firmwareName = check.firmware.firmware.string();
    if (check.gates.empty()) {
        result.failure = "--verify needs at least one --gate FROM:TO";
        return result;
    }
    const GateTools tools = FindGateTools("--verify", check.simulator);
    if (!tools.failure.empty()) {
        result.failure = tools.failure;
        return result;
    }
    const ScratchFolder scratch("gatecalc-verify-");
    if (scratch.Path().empty()) {
        result.failure = "no scratch folder for gpasm: " + scratch.Failure();
        return result;
    }
    result.failure = CheckFirmware(check.firmware, check.simulator, tools, scratch.Path());
    if (!result.failure.empty())
        return result;
    const Assembly assembly = Assemble(tools.gpasm, check.firmware, scratch.Path());
    if (!assembly.Succeeded()) {
        result.failure = AssemblyFailure(assembly, firmwareName);
        return result;
    }
    result.failure = ListingProblem(assembly, firmwareName);
    if (!result.failure.empty())
        return result;

    const pic::ProcessorMap* map
        = check.simulator == Simulator::Gatecalc ? FirmwareMap(check.firmware, result.failure) : nullptr;
    if (!result.failure.empty())
        return result;
    for (const GateLabels& gate : check.gates) {
        std::optional<std::uint64_t> cycles;
        if (map != nullptr) {
            result.failure = GateLabelProblem(assembly.listing, gate);
            if (result.failure.empty()) {
                const SimulatedGate counted
                    = CountGate(*map, *assembly.program, assembly.listing, gate, check.cycleBound);
                cycles = counted.Cycles;
                result.failure = counted.Failure;
            }
        } else {
            const GateRun run = MeasureGate(tools.gpsim, assembly, gate, check.cycleBound, scratch.Path());
            cycles = run.cycles;
            result.failure = run.failure;
        }
        if (!cycles) {
            result.cycles.clear();
            return result;
        }
        result.cycles.push_back(*cycles);
    }
    if (check.keepHex && !ReadText(fs::path(assembly.codFile).replace_extension(".hex"), result.hex)) {
        result.failure = firmwareName + ": gpasm wrote no .hex";
        result.cycles.clear();
    }
    return result;
}

std::string GateVerdictLine(const GateLabels& gate, std::uint64_t measured, std::uint64_t target)
{
    std::string line = "gate " + gate.from + ".." + gate.to + ": " + std::to_string(measured) + " cycles, target "
        + std::to_string(target) + ": ";
    if (measured == target)
        return line + "exact";
    const std::uint64_t difference = measured > target ? measured - target : target - measured;
    return line + std::to_string(difference) + (difference == 1 ? " cycle" : " cycles")
        + (measured > target ? " too long" : " too short");
}

} // namespace gatecalc::cli
