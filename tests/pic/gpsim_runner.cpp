#include "gpsim_runner.h"

#include "hex_text.h"
#include "run_program.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

namespace gatecalc::pic::gpsim {

namespace fs = std::filesystem;

namespace {

// gpsim keeps at most 1024 breakpoints, and every processor loaded keeps its
// own: a run of this many programs stays well below that.
constexpr std::size_t kJobsPerGpsim = 150;

// The EEPROM's first byte as gpasm places data for it.
constexpr std::uint32_t kEepromAddress = 0x2100;

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

std::string Tail(const std::string& output)
{
    constexpr std::size_t kShown = 3000;
    return output.size() <= kShown ? output : "..." + output.substr(output.size() - kShown);
}

// org and dw (or de) lines for the words of a memory from address base on,
// leaving out the words that equal erased.
void AppendData(std::ostringstream& out, std::uint32_t base, const std::vector<std::uint16_t>& words,
    std::uint16_t erased, const char* directive)
{
    std::size_t at = 0;
    while (at < words.size()) {
        if (words[at] == erased) {
            ++at;
            continue;
        }
        out << "        org     " << HexText(base + static_cast<std::uint32_t>(at), 4) << "\n";
        while (at < words.size() && words[at] != erased) {
            out << "        " << directive << "      ";
            for (int n = 0; n < 8 && at < words.size() && words[at] != erased; ++n, ++at)
                out << (n == 0 ? "" : ", ") << HexText(words[at], 4);
            out << "\n";
        }
    }
}

struct GpsimRun {
    std::map<std::string, Snapshot> snapshots;
    std::string failure; // gpsim did not run, or printed what cannot be read
};

GpsimRun RunScript(const Tools& tools, const fs::path& folder, const std::string& name, const std::string& script)
{
    GpsimRun run;
    const fs::path path = fs::absolute(folder) / (name + ".stc");
    if (!WriteText(path, script)) {
        run.failure = "cannot write " + path.string();
        return run;
    }
    const cli::ProgramRun gpsim = cli::RunProgram(tools.gpsim, {"-i", "-S", "disable", "-c", path.string()}, folder);
    if (!gpsim.started || gpsim.exitCode != 0) {
        run.failure = "gpsim ended with exit code " + std::to_string(gpsim.exitCode) + " on " + path.string() + ":\n"
            + Tail(gpsim.output);
        return run;
    }
    std::vector<std::string> problems;
    run.snapshots = ReadSnapshots(cli::OutputLines(gpsim.output), problems);
    if (!problems.empty())
        run.failure = "gpsim's output on " + path.string() + " cannot be read: " + problems.front();
    return run;
}

const Snapshot* Find(const GpsimRun& run, const std::string& mark)
{
    const auto found = run.snapshots.find(mark);
    return found == run.snapshots.end() ? nullptr : &found->second;
}

std::string Mark(const char* what, std::size_t job)
{
    return std::string(what) + " " + std::to_string(job);
}

std::string BoundMark(std::size_t job, std::size_t stop)
{
    return "bound " + std::to_string(job) + " " + std::to_string(stop);
}

// A processor of its own, named by the job: gpsim halts at an access to an
// unimplemented address unless told not to, and the processor's attributes
// are only reachable by a name no other processor has.
std::string Load(const Job& job, const std::string& name)
{
    return "load " + fs::absolute(job.cod).string() + " " + name + "\n" + name + ".BreakOnInvalidRegisterRead = false\n"
        + name + ".BreakOnInvalidRegisterWrite = false\n";
}

// Every job of [first, last) to its end address.
void RunToTheEnd(const Tools& tools, const std::vector<Job>& jobs, std::size_t first, std::size_t last,
    const fs::path& folder, std::vector<Outcome>& outcomes)
{
    // One cycle break a budget's sum apart for each program: a program that
    // runs away stops at the next, and every other one ends before it.
    const std::uint64_t stride = std::accumulate(jobs.begin() + static_cast<std::ptrdiff_t>(first),
        jobs.begin() + static_cast<std::ptrdiff_t>(last), std::uint64_t{64},
        [](std::uint64_t sum, const Job& job) { return sum + job.cycleBudget; });
    // Each end's break is breakpoint 0, cleared once the program is done
    // (gpsim takes the lowest free number): on quit, gpsim crashes on the
    // breakpoints of processors it loaded over.
    std::string script;
    for (std::size_t i = first; i < last; ++i) {
        script += Load(jobs[i], "c" + std::to_string(i)) + SnapshotCommands(Mark("reset", i));
        script += "break e " + HexText(jobs[i].endAddress, 4) + "\n";
        if (i == first) {
            for (std::size_t k = 1; k <= last - first + 1; ++k)
                script += "break c " + std::to_string(k * stride) + "\n";
        }
        script += "run\n" + SnapshotCommands(Mark("end", i)) + "clear 0\n";
    }
    script += "quit\n";
    const GpsimRun run = RunScript(tools, folder, "to-end-" + std::to_string(first), script);
    for (std::size_t i = first; i < last; ++i) {
        Outcome& outcome = outcomes[i];
        const Snapshot* reset = Find(run, Mark("reset", i));
        const Snapshot* end = Find(run, Mark("end", i));
        if (reset == nullptr || end == nullptr) {
            outcome.failure = run.failure.empty() ? "gpsim printed no state for " + jobs[i].cod.string() : run.failure;
            continue;
        }
        outcome.atReset = *reset;
        outcome.atReset.cycles = 0;
        outcome.atEnd = *end;
        outcome.atEnd.cycles = end->cycles - reset->cycles;
        if (end->pc != jobs[i].endAddress || outcome.atEnd.cycles > jobs[i].cycleBudget)
            outcome.failure = "in gpsim " + jobs[i].cod.filename().string() + " did not reach "
                + HexText(jobs[i].endAddress, 4) + " within " + std::to_string(jobs[i].cycleBudget)
                + " cycles: it stopped at " + HexText(end->pc, 4) + " after " + std::to_string(outcome.atEnd.cycles);
    }
}

std::vector<std::uint64_t> UsableBounds(std::vector<std::uint64_t> asked, std::uint64_t cycles)
{
    std::sort(asked.begin(), asked.end());
    std::vector<std::uint64_t> usable;
    for (const std::uint64_t bound : asked) {
        if (bound >= 2 && bound < cycles)
            usable.push_back(bound);
    }
    return usable;
}

// The jobs of [first, last) that reached their end, each run anew from
// power-on to each of its bounds. A cycle break stops gpsim after the
// instruction that is running in that cycle, with the counter one past it,
// so every load starts at a cycle known before gpsim runs. (A break in the
// first cycle of a two-cycle instruction shows the counter one short and
// loses that cycle, which is why the bounds should be instruction
// boundaries; each load starts anew, so it costs only that stop.)
void RunToBounds(const Tools& tools, const std::vector<Job>& jobs, std::size_t first, std::size_t last,
    const BoundChooser& chooser, const fs::path& folder, std::vector<Outcome>& outcomes)
{
    struct Planned {
        std::size_t job;
        std::uint64_t bound;
        std::uint64_t start;
    };
    std::vector<Planned> planned;
    std::uint64_t start = 0;
    std::string script;
    for (std::size_t i = first; i < last; ++i) {
        if (!outcomes[i].failure.empty())
            continue;
        for (const std::uint64_t bound : UsableBounds(chooser(i, outcomes[i].atEnd.cycles), outcomes[i].atEnd.cycles)) {
            const std::string name = "c" + std::to_string(i) + "b" + std::to_string(planned.size());
            script += Load(jobs[i], name) + "break c " + std::to_string(start + bound - 1) + "\nrun\n"
                + SnapshotCommands(BoundMark(i, planned.size()));
            planned.push_back({i, bound, start});
            start += bound;
        }
    }
    if (planned.empty())
        return;
    const GpsimRun run = RunScript(tools, folder, "to-bounds-" + std::to_string(first), script + "quit\n");
    for (std::size_t k = 0; k < planned.size(); ++k) {
        const Planned& plan = planned[k];
        Outcome& outcome = outcomes[plan.job];
        if (!outcome.failure.empty())
            continue;
        const Snapshot* stop = Find(run, BoundMark(plan.job, k));
        if (stop == nullptr || stop->cycles != plan.start + plan.bound) {
            outcome.failure = !run.failure.empty() ? run.failure
                                                   : "gpsim did not stop " + jobs[plan.job].cod.filename().string()
                    + " at cycle bound " + std::to_string(plan.bound);
            continue;
        }
        BoundStop bound{plan.bound, *stop};
        bound.state.cycles = plan.bound;
        outcome.atBounds.push_back(bound);
    }
}

} // namespace

std::optional<Tools> FindTools(std::string& missing)
{
    Tools tools{cli::FindProgram("gpasm"), cli::FindProgram("gpsim")};
    if (tools.gpasm.empty())
        missing = "gpasm is not installed (package gputils)";
    else if (tools.gpsim.empty())
        missing = "gpsim is not installed (package gpsim)";
    else
        return tools;
    return std::nullopt;
}

std::string AssembleImage(
    const Tools& tools, std::string_view processor, const Image& image, const fs::path& folder, const std::string& name)
{
    std::ostringstream source;
    source << "        list    p=" << processor << "\n";
    if (image.config)
        source << "        __config " << HexText(*image.config, 4) << "\n";
    AppendData(source, 0, image.words, 0x3FFF, "dw");
    const std::vector<std::uint16_t> eeprom(image.eeprom.begin(), image.eeprom.end());
    // 0xFFFF is no byte: every EEPROM byte is written.
    AppendData(source, kEepromAddress, eeprom, 0xFFFF, "de");
    source << "        end\n";
    const fs::path asmPath = fs::absolute(folder) / (name + ".asm");
    if (!WriteText(asmPath, source.str()))
        return "cannot write " + asmPath.string();
    const cli::ProgramRun gpasm = cli::RunProgram(
        tools.gpasm, {"-o", (fs::absolute(folder) / (name + ".hex")).string(), asmPath.string()}, folder);
    if (!gpasm.started || gpasm.exitCode != 0)
        return "gpasm ended with exit code " + std::to_string(gpasm.exitCode) + " on " + asmPath.string() + ":\n"
            + Tail(gpasm.output);
    return {};
}

std::vector<Outcome> RunJobs(
    const Tools& tools, const std::vector<Job>& jobs, const BoundChooser& bounds, const fs::path& folder)
{
    std::vector<Outcome> outcomes(jobs.size());
    for (std::size_t first = 0; first < jobs.size(); first += kJobsPerGpsim) {
        const std::size_t last = std::min(jobs.size(), first + kJobsPerGpsim);
        RunToTheEnd(tools, jobs, first, last, folder, outcomes);
        RunToBounds(tools, jobs, first, last, bounds, folder, outcomes);
    }
    return outcomes;
}

} // namespace gatecalc::pic::gpsim
