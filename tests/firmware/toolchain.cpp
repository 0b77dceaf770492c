#include "toolchain.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gatecalc::firmware {

namespace {

namespace fs = std::filesystem;

const char* const kSkeletonDir = GATECALC_FIRMWARE_DIR;
const char* const kOutputFile = "toolchain-output.txt";

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
}

// The count lines that follow the line "@mark <mark>" in gpsim's output
// (which may carry the prompt in front of it).
std::vector<std::string> LinesAfterMark(const std::string& output, const std::string& mark, std::size_t count)
{
    const std::string wanted = "@mark " + mark;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        const std::size_t at = line.find(wanted);
        if (at == std::string::npos || at + wanted.size() != line.size())
            continue;
        std::vector<std::string> lines;
        while (lines.size() < count && std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
    return {};
}

struct Stop {
    bool found = false;
    std::uint64_t pc = 0;
    std::uint64_t cycles = 0;
};

// Reads what the script printed at a mark: "pc = 0x41", then "100001 = 0x...".
Stop ReadStop(const std::string& output, const std::string& mark)
{
    static const std::regex pcLine(R"(pc = 0x([0-9A-Fa-f]+))");
    static const std::regex cyclesLine(R"(^(\d+) = 0x[0-9A-Fa-f]+)");
    const std::vector<std::string> lines = LinesAfterMark(output, mark, 2);
    std::smatch pc;
    std::smatch cycles;
    Stop stop;
    if (lines.size() == 2 && std::regex_search(lines[0], pc, pcLine)
        && std::regex_search(lines[1], cycles, cyclesLine)) {
        stop.found = true;
        stop.pc = std::stoull(pc[1].str(), nullptr, 16);
        stop.cycles = std::stoull(cycles[1].str());
    }
    return stop;
}

} // namespace

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

ProcessResult RunProgram(const std::vector<std::string>& args)
{
    ProcessResult result;
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kOutputFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawnError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        result.output = "cannot start " + args.front();
        return result;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.output = ReadFile(kOutputFile);
    return result;
}

Listing ParseListing(const std::string& text)
{
    // "0005   3029           00008         movlw   T1": address, opcode, source.
    static const std::regex wordLine(R"(^([0-9A-F]{4})   ([0-9A-F]{4}) )");
    // After "SYMBOL TABLE": "end_gate                          00000059".
    static const std::regex symbolLine(R"(^(\S+)\s+([0-9A-F]{8})\s*$)");
    Listing listing;
    std::istringstream in(text);
    std::string line;
    bool inSymbolTable = false;
    std::smatch match;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("SYMBOL TABLE", 0) == 0)
            inSymbolTable = true;
        else if (line.rfind("MEMORY USAGE MAP", 0) == 0)
            inSymbolTable = false;
        else if (inSymbolTable && std::regex_match(line, match, symbolLine))
            listing.symbols[match[1].str()] = static_cast<std::uint32_t>(std::stoul(match[2].str(), nullptr, 16));
        else if (!inSymbolTable && std::regex_search(line, match, wordLine))
            listing.words[static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16))]
                = static_cast<std::uint16_t>(std::stoul(match[2].str(), nullptr, 16));
    }
    return listing;
}

std::string Assembly::Report() const
{
    return "gpasm exit code " + std::to_string(gpasm.exitCode) + ", output:\n" + gpasm.output;
}

Assembly Assemble(const std::string& skeleton, const std::vector<std::string>& defines)
{
    const std::string source = skeleton + ".asm";
    fs::copy_file(fs::path(kSkeletonDir) / source, source, fs::copy_options::overwrite_existing);

    std::vector<std::string> args = {"gpasm", "-w", "0", "-I", kSkeletonDir};
    for (const std::string& define : defines) {
        args.push_back("-D");
        args.push_back(define);
    }
    args.push_back(source);

    Assembly assembly;
    assembly.gpasm = RunProgram(args);
    std::istringstream lines(assembly.gpasm.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("Error") != std::string::npos || line.find("Warning") != std::string::npos)
            assembly.complaints.push_back(line);
    }
    assembly.listing = ParseListing(ReadFile(skeleton + ".lst"));
    assembly.codFile = skeleton + ".cod";
    return assembly;
}

Simulation SimulateGates(const Assembly& assembly, const std::vector<Gate>& gates, std::uint64_t cycleLimit)
{
    // A break at each label; at every stop the script prints a mark, the
    // program counter and the cycles. Each run also gets a cycle break
    // further on, so a program that never reaches a label still stops.
    std::string script;
    for (const Gate& gate : gates)
        script += "break e " + gate.startLabel + "\nbreak e " + gate.endLabel + "\n";
    std::uint64_t runLimit = 0;
    for (const Gate& gate : gates) {
        for (const std::string& label : {gate.startLabel, gate.endLabel}) {
            runLimit += cycleLimit;
            script += "break c " + std::to_string(runLimit) + "\nrun\necho @mark " + label + "\npc\ncycles\n";
        }
    }
    script += "quit\n";
    WriteFile("gates.stc", script);

    Simulation simulation;
    simulation.gpsim = RunProgram({"gpsim", "-i", "-S", "disable", "-s", assembly.codFile, "-c", "gates.stc"});
    for (const Gate& gate : gates) {
        const Stop start = ReadStop(simulation.gpsim.output, gate.startLabel);
        const Stop end = ReadStop(simulation.gpsim.output, gate.endLabel);
        const auto at = [&](const Stop& stop, const std::string& label) {
            const auto symbol = assembly.listing.symbols.find(label);
            return stop.found && symbol != assembly.listing.symbols.end() && stop.pc == symbol->second;
        };
        GateRun run;
        run.reachedEnd = at(start, gate.startLabel) && at(end, gate.endLabel) && end.cycles >= start.cycles;
        if (run.reachedEnd)
            run.cycles = end.cycles - start.cycles;
        simulation.gates.push_back(run);
    }
    return simulation;
}

} // namespace gatecalc::firmware
