/*
 * Assembles a PIC firmware with gpasm and has gpsim count the cycles between two labels, the gate.
 * CheckGates runs the whole path: it finds the tools, checks the source and the processor,
 * assembles once in a scratch folder and then calls MeasureGate for the label pairs in turn.
 * MeasureGate writes a gpsim command file and gets the two stops back from the printed output
 * through ReadStop and StopProblem. Assemble must have succeeded first, because MeasureGate needs
 * the listing's symbols and the .cod file. Problems found on the way are returned as text in the
 * failure fields.
 */
#include "gate_check.h"

#include "processor_directive.h"
#include "scratch_folder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <regex>
#include <sstream>

namespace gatecalc::cli {

namespace {

namespace fs = std::filesystem;

// Eight lines of output are shown whole; a ninth is replaced by "...".
constexpr std::size_t kShownToolLines = 8;
constexpr const char* kGpsimScript = "gate.stc";

// Empty lines are kept, because ReadStop counts lines from its mark. A line feed at the very end
// adds no extra empty line.
std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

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
    // An empty file sets the fail bit on bytes, not on in, so it still counts as read and gives an
    // empty text.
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

// A number of a tool's output; false when it does not fit.
bool ReadNumber(const std::ssub_match& digits, int base, std::uint64_t& value)
{
    const std::string text = digits.str();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc{} && end == text.data() + text.size();
}

// Where gpsim stood at one mark. The numbers count only when found is true, since a failed read
// can leave pc set without cycles.
struct Stop {
    bool found = false;
    std::uint64_t pc = 0;
    std::uint64_t cycles = 0;
};

// What the command file prints after "echo @gatecalc <mark>" (the echo may
// carry gpsim's prompt in front): "pc = 0x41", then "100001 = 0x000186A1".
Stop ReadStop(const std::vector<std::string>& output, std::string_view mark)
{
    static const std::regex pcLine(R"(pc = 0x([0-9A-Fa-f]+))");
    static const std::regex cyclesLine(R"(^(\d+) = 0x[0-9A-Fa-f]+)");
    const std::string wanted = "@gatecalc " + std::string(mark);
    // Written as i + 2 < size so that output of fewer than three lines ends the loop at once; size
    // - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < output.size(); ++i) {
        std::string_view line = output[i];
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        if (!line.ends_with(wanted))
            continue;
        std::smatch pc;
        std::smatch cycles;
        Stop stop;
        // The && chain matters: a group is read only after both lines have matched. The sample
        // lines above give pc = 65 and cycles = 100001. A marked line without both numbers after
        // it ends the search with found still false.
        stop.found = std::regex_search(output[i + 1], pc, pcLine)
            && std::regex_search(output[i + 2], cycles, cyclesLine) && ReadNumber(pc[1], 16, stop.pc)
            && ReadNumber(cycles[1], 10, stop.cycles);
        return stop;
    }
    return {};
}

// Why a run that should have stopped at label stopped where it did; empty
// when it is at the label.
std::string StopProblem(const Stop& stop, const std::string& label, std::uint32_t address, std::uint64_t cycleBound)
{
    // The address is compared first, so a stop at the label counts even when the cycle count has
    // reached the bound.
    if (stop.pc == address)
        return {};
    // The test is >= because gpsim stops one cycle late: a bound of 1000 shows up as 1001.
    if (stop.cycles >= cycleBound)
        return label + " not reached within " + std::to_string(cycleBound) + " cycles from reset";
    return "the simulation stopped at " + Hex(stop.pc) + " after " + std::to_string(stop.cycles)
        + " cycles, before reaching " + label + " (a reset?)";
}

// Expects at least one argument to be true; with two false ones it would still blame gpsim.
std::string MissingTools(bool gpasmMissing, bool gpsimMissing)
{
    if (gpasmMissing && gpsimMissing)
        return "gpasm and gpsim are not installed; --verify needs both: install the Debian packages gputils and gpsim";
    if (gpasmMissing)
        return "gpasm is not installed; --verify needs it: install the Debian package gputils";
    return "gpsim is not installed; --verify needs it: install the Debian package gpsim";
}

} // namespace

bool IsPlainLabel(std::string_view text)
{
    // The cast is needed because isalnum and isalpha are undefined for a negative char, which a
    // byte above 127 can be.
    const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    return !text.empty() && (std::isalpha(static_cast<unsigned char>(text.front())) != 0 || text.front() == '_')
        && std::all_of(text.begin(), text.end(), wordChar);
}

std::optional<GateLabels> ParseGateLabels(std::string_view text)
{
    // Splits at the first colon: "START:STOP" gives START and STOP. "A:B:C" leaves "B:C" as the
    // second label, which IsPlainLabel refuses, as it does an empty side.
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

// Warnings are picked up too, so an assembly that succeeded can still have complaints. The search
// is case-sensitive.
std::vector<std::string> Assembly::Complaints() const
{
    std::vector<std::string> complaints;
    for (const std::string& line : Lines(gpasm.output)) {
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
    // gpasm does not run in the firmware's own folder, so that folder is named for the include
    // files beside the source. addInclude drops it when the request already lists the same path.
    addInclude(firmware.parent_path());
    std::vector<std::string> args{"-w", "0"};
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
    // A path without extension from which the .hex, .cod and .lst names are made. Each is made on
    // a copy, because replace_extension changes the path it is called on.
    const fs::path output = fs::absolute(folder) / "firmware";
    args.push_back("-o");
    args.push_back(fs::path(output).replace_extension(".hex").string());
    args.push_back(firmware.string());

    Assembly assembly;
    assembly.gpasm = RunProgram(gpasm, args, folder);
    assembly.codFile = fs::path(output).replace_extension(".cod");
    std::string listing;
    // A listing that cannot be read leaves the symbol table empty, which CheckGates reports once
    // it knows that gpasm succeeded.
    if (ReadText(fs::path(output).replace_extension(".lst"), listing))
        assembly.listing = ParseListing(listing);
    return assembly;
}

GateRun MeasureGate(const fs::path& gpsim, const Assembly& assembly, const GateLabels& gate, std::uint64_t cycleBound,
    const fs::path& folder)
{
    GateRun run;
    const std::string name = "gate " + gate.from + ".." + gate.to + ": ";
    // The labels go into the command file as they are, so a blank or line end in one would change
    // the commands. The symbol check also makes the later symbols.at calls valid.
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
    // For START:STOP and a bound of 1000 the commands are: break c 1000, break c 1016, break e
    // START, run, the from mark with pc and cycles, clear 2, break e STOP, run, the to mark with
    // pc and cycles, quit. With START at address 0 its break, the first run and the clear are left
    // out. Breakpoint numbers follow the order of setting, starting at 0, so one more break in
    // front would make clear 2 remove the wrong one.
    const std::string script = "break c " + std::to_string(cycleBound) + "\nbreak c " + std::to_string(cycleBound + 16)
        + (fromAtReset ? "\n" : "\nbreak e " + gate.from + "\nrun\n") + "echo @gatecalc from\npc\ncycles\n"
        + (fromAtReset ? "" : "clear 2\n") + "break e " + gate.to + "\nrun\necho @gatecalc to\npc\ncycles\nquit\n";
    const fs::path scriptPath = fs::absolute(folder) / kGpsimScript;
    {
        std::ofstream out(scriptPath, std::ios::binary);
        out << script;
        // Closing writes out the buffer, so a full disk shows in the test below, and the whole
        // script is in the file before gpsim opens it.
        out.close();
        if (!out) {
            run.failure = name + "cannot write " + scriptPath.string();
            return run;
        }
    }
    run.gpsim = RunProgram(gpsim,
        {"-i", "-S", "disable", "-s", fs::absolute(assembly.codFile).string(), "-c", scriptPath.string()}, folder);

    const std::vector<std::string> output = Lines(run.gpsim.output);
    for (const std::string& label : {gate.from, gate.to}) {
        // Looked for before the stops are judged: with its break refused, the run would end
        // somewhere else and StopProblem would give a misleading reason.
        if (run.gpsim.output.find("break cannot be set on '" + label + "'") != std::string::npos) {
            run.failure = name + label + " is not the label of an instruction";
            return run;
        }
    }
    const Stop from = ReadStop(output, "from");
    const Stop to = ReadStop(output, "to");
    if (!run.gpsim.started || !from.found || !to.found) {
        run.failure = name + "gpsim did not run the program:" + Indented(output);
        return run;
    }
    std::string problem = StopProblem(from, gate.from, assembly.listing.symbols.at(gate.from), cycleBound);
    if (problem.empty())
        problem = StopProblem(to, gate.to, assembly.listing.symbols.at(gate.to), cycleBound);
    if (!problem.empty()) {
        run.failure = name + problem;
        return run;
    }
    // Both counts come from one simulation and start at reset, so the difference is the gate
    // alone: 120 at FROM and 100120 at TO give 100000.
    run.cycles = to.cycles - from.cycles;
    return run;
}

GateCheckResult CheckGates(const GateCheck& check)
{
    GateCheckResult result;
    const std::string firmwareName = check.firmware.firmware.string();
    if (check.gates.empty()) {
        result.failure = "--verify needs at least one --gate FROM:TO";
        return result;
    }
#if defined(_WIN32)
    result.failure = "--verify is not supported on Windows: it runs gpasm and gpsim as POSIX processes";
    return result;
#elif defined(__EMSCRIPTEN__)
    result.failure = "--verify is not supported in WebAssembly: it cannot start gpasm and gpsim";
    return result;
#endif
    const fs::path gpasm = FindProgram("gpasm");
    const fs::path gpsim = FindProgram("gpsim");
    if (gpasm.empty() || gpsim.empty()) {
        result.failure = MissingTools(gpasm.empty(), gpsim.empty());
        return result;
    }

    AssembleRequest request = check.firmware;
    std::string source;
    if (!ReadText(request.firmware, source)) {
        result.failure = firmwareName + ": cannot be read";
        return result;
    }
    if (request.processor.empty()) {
        // The name is only tested for presence: request.processor stays empty, Assemble then
        // passes no -p, and the directive in the source decides.
        const std::optional<std::string> named = ProcessorDirective(source);
        if (!named) {
            result.failure = firmwareName + ": no processor or list p= directive; name the processor with --processor";
            return result;
        }
    } else if (!IsProcessorName(request.processor)) {
        result.failure = "--processor '" + request.processor + "' is not a processor name";
        return result;
    }

    // Must stay in scope until the last gate is measured, because each gpsim run is given the .cod
    // file in this folder. The command file there is overwritten for each gate.
    const ScratchFolder scratch;
    if (scratch.Path().empty()) {
        result.failure = "no scratch folder for gpasm: " + scratch.Failure();
        return result;
    }
    const Assembly assembly = Assemble(gpasm, request, scratch.Path());
    if (!assembly.Succeeded()) {
        // Picking the error lines keeps warnings from using up the few lines shown. Output without
        // such a line is shown from its start instead.
        std::vector<std::string> errors;
        for (const std::string& line : Lines(assembly.gpasm.output)) {
            if (line.find("Error") != std::string::npos)
                errors.push_back(line);
        }
        result.failure = "gpasm cannot assemble " + firmwareName + ":"
            + Indented(errors.empty() ? Lines(assembly.gpasm.output) : errors);
        return result;
    }
    if (assembly.listing.symbols.empty()) {
        result.failure
            = firmwareName + ": gpasm's listing has no symbol table (list st=off?); the check needs the labels";
        return result;
    }

    for (const GateLabels& gate : check.gates) {
        const GateRun run = MeasureGate(gpsim, assembly, gate, check.cycleBound, scratch.Path());
        if (!run.cycles) {
            result.failure = run.failure;
            // The result holds a count for every gate, in the order of check.gates, or none at
            // all, so the counts gathered so far are dropped.
            result.cycles.clear();
            return result;
        }
        result.cycles.push_back(*run.cycles);
    }
    return result;
}

std::string GateVerdictLine(const GateLabels& gate, std::uint64_t measured, std::uint64_t target)
{
    std::string line = "gate " + gate.from + ".." + gate.to + ": " + std::to_string(measured) + " cycles, target "
        + std::to_string(target) + ": ";
    if (measured == target)
        return line + "exact";
    // The counts are unsigned, so the smaller is subtracted from the larger. Against a target of
    // 100000, 100003 ends in "3 cycles too long" and 99999 in "1 cycle too short".
    const std::uint64_t difference = measured > target ? measured - target : target - measured;
    return line + std::to_string(difference) + (difference == 1 ? " cycle" : " cycles")
        + (measured > target ? " too long" : " too short");
}

} // namespace gatecalc::cli
