#pragma once

// Runs the PIC toolchain (gpasm, gpsim) on the gate skeletons of this folder.
// Everything happens in the current directory, where the calculator also
// writes its include files.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gatecalc::firmware {

// The full path of a program found on PATH; empty when it is not installed.
std::string FindProgram(const std::string& name);

struct ProcessResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs a program in the current directory with no standard input.
ProcessResult RunProgram(const std::vector<std::string>& args);

// What gpasm's listing says: the symbol table and the assembled words.
struct Listing {
    std::map<std::string, std::uint32_t> symbols;
    std::map<std::uint32_t, std::uint16_t> words; // program address -> opcode
};

Listing ParseListing(const std::string& text);

struct Assembly {
    ProcessResult gpasm;
    Listing listing;
    std::string codFile;
    // Lines of gpasm's output that report an error or a warning.
    std::vector<std::string> complaints;

    bool Clean() const { return gpasm.exitCode == 0 && complaints.empty(); }
    std::string Report() const;
};

// Copies <skeleton>.asm into the current directory and assembles it with
// every message on; defines are "NAME=VALUE" for gpasm -D.
Assembly Assemble(const std::string& skeleton, const std::vector<std::string>& defines = {});

struct Gate {
    std::string startLabel;
    std::string endLabel;
};

struct GateRun {
    bool reachedEnd = false; // the simulation stopped at the end label
    std::uint64_t cycles = 0; // from the start label to the end label
};

struct Simulation {
    ProcessResult gpsim;
    std::vector<GateRun> gates; // one per gate asked for, in that order
};

// Runs the assembled program in gpsim from reset through the gates, which
// must follow one another in execution order. Every run from one label to
// the next gets at least cycleLimit cycles and stops soon after, so a program
// that never reaches a label still ends.
Simulation SimulateGates(const Assembly& assembly, const std::vector<Gate>& gates, std::uint64_t cycleLimit);

} // namespace gatecalc::firmware
