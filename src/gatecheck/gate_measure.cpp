#include "gate_measure.h"

#include "failure.h"
#include "formula_reachable.h"
#include "formula_search.h"
#include "output.h"
#include "proven_measure.h"
#include "scratch_folder.h"
#include "side_by_side.h"
#include "trial_files.h"

#include <filesystem>
#include <limits>
#include <random>

namespace gatecalc::cli {

namespace {

namespace fs = std::filesystem;

// The counters of the pass not measured, in VHF/UHF firmware.
constexpr TrialCounters kIdle{};

struct Trial {
    std::size_t Pass = 0;
    TrialCounters Counters;
    fs::path Folder;
    GateRun Run;
    std::string Failure; // the trial could not be made
};

class TrialRunner {
public:
    TrialRunner(const MeasureRequest& request, const GateTools& tools, const fs::path& scratch)
        : request_(request)
        , tools_(tools)
        , scratch_(scratch)
    {
    }

    // Runs the trials side by side; false when one could not be made
    // (Failure() says why).
    bool Run(std::vector<Trial>& trials)
    {
        // The writers write into the current directory, which all threads
        // share: the files are written first, one trial after another.
        const fs::path start = fs::current_path();
        for (Trial& trial : trials) {
            trial.Folder = scratch_ / ("trial" + std::to_string(made_++));
            std::error_code error;
            fs::create_directory(trial.Folder, error);
            if (!error)
                fs::current_path(trial.Folder, error);
            if (error) {
                failure_ = trial.Folder.string() + ": " + error.message();
                fs::current_path(start, error);
                return false;
            }
            try {
                WriteTrialFiles(request_.Row,
                    trial.Pass == 1 ? std::vector<TrialCounters>{kIdle, trial.Counters}
                                    : std::vector<TrialCounters>{trial.Counters});
            } catch (const CalcFailure& failure) {
                failure_ = "cannot write the trial's include files in " + trial.Folder.string() + ": "
                    + FailureMessageText(failure.text());
            }
            fs::current_path(start, error);
            if (!failure_.empty())
                return false;
        }
        const unsigned workers = request_.Workers != 0 ? request_.Workers : UsableCores();
        RunSideBySide(trials.size(), workers, [&](std::size_t i) { RunOne(trials[i]); });
        for (const Trial& trial : trials) {
            if (!trial.Failure.empty()) {
                failure_ = trial.Failure;
                return false;
            }
        }
        return true;
    }

    const std::string& Failure() const { return failure_; }

private:
    void RunOne(Trial& trial) const
    {
        AssembleRequest assemble = request_.Firmware;
        assemble.includeFolders = {trial.Folder};
        const std::string name = assemble.firmware.string();
        const Assembly assembly = Assemble(tools_.gpasm, assemble, trial.Folder);
        if (!assembly.Succeeded()) {
            trial.Failure = AssemblyFailure(assembly, name);
            return;
        }
        trial.Failure = ListingProblem(assembly, name);
        if (trial.Failure.empty())
            trial.Run
                = MeasureGate(tools_.gpsim, assembly, request_.Gates.at(trial.Pass), request_.CycleBound, trial.Folder);
    }

    const MeasureRequest& request_;
    const GateTools& tools_;
    fs::path scratch_;
    std::size_t made_ = 0;
    std::string failure_;
};

// "the trial T1=.. Z=..: 100001 cycles, the formula 100000"
std::string TrialText(FormulaKind kind, const Trial& trial, std::int64_t expected)
{
    return "trial " + CountersText(kind, trial.Counters) + ": " + std::to_string(*trial.Run.cycles)
        + " cycles, the fitted count " + std::to_string(expected);
}

// The counter along which a trial's count is not linear: the trial again
// with that counter at each end of its fit range must lie on a line with it.
std::string CounterNotLinear(
    TrialRunner& runner, FormulaKind kind, bool zFromFile, const Trial& bad, std::string& failure)
{
    std::vector<Trial> probes;
    const int counters = LoopCounters(kind) + (zFromFile ? 1 : 0);
    for (int k = 0; k < counters; ++k) {
        const int index = k < LoopCounters(kind) ? k : 4;
        for (const int value : index == 4 ? std::array<int, 2>{0, 8} : std::array<int, 2>{1, 2}) {
            Trial probe{bad.Pass, bad.Counters, {}, {}, {}};
            probe.Counters.SetCounter(index, value);
            probes.push_back(probe);
        }
    }
    if (!runner.Run(probes)) {
        failure = runner.Failure();
        return {};
    }
    for (int k = 0; k < counters; ++k) {
        const int index = k < LoopCounters(kind) ? k : 4;
        const Trial& low = probes.at(static_cast<std::size_t>(2 * k));
        const Trial& high = probes.at(static_cast<std::size_t>(2 * k + 1));
        if (!low.Run.cycles || !high.Run.cycles)
            return CounterName(index);
        const auto f0 = static_cast<std::int64_t>(*low.Run.cycles);
        const auto f1 = static_cast<std::int64_t>(*high.Run.cycles);
        const auto f = static_cast<std::int64_t>(*bad.Run.cycles);
        const std::int64_t x0 = low.Counters.Counter(index);
        const std::int64_t x1 = high.Counters.Counter(index);
        if ((f - f0) * (x1 - x0) != (f1 - f0) * (bad.Counters.Counter(index) - x0))
            return CounterName(index);
    }
    return {};
}

} // namespace

std::vector<TrialCounters> RandomCounters(FormulaKind kind, std::uint32_t seed, int count)
{
    // mt19937's numbers are fixed by the standard; the distributions are not.
    std::mt19937 numbers(seed);
    std::vector<TrialCounters> trials;
    for (int i = 0; i < count; ++i) {
        TrialCounters counters;
        for (int k = 0; k < LoopCounters(kind); ++k)
            counters.SetCounter(k, static_cast<int>(numbers() % LoopLimit) + 1);
        counters.Z = static_cast<int>(numbers() % 9);
        trials.push_back(counters);
    }
    return trials;
}

std::vector<TrialCounters> SearchEnds(const LoopFormula& formula)
{
    // The search takes only formulas whose counts fit 32 bits, as --formula does.
    const std::optional<std::uint64_t> largest = LargestLoopFormulaCount(formula);
    if (!largest || *largest > std::numeric_limits<TargetCount>::max())
        return {};
    std::vector<TrialCounters> ends;
    const ReachableCycles reach = LoopFormulaReachable(formula);
    for (const TargetCount target : {reach.Min, reach.Gap ? *reach.Gap - 1 : reach.Max}) {
        const TimingResult r = SearchLoopFormula(target, formula);
        if (r.Found)
            ends.push_back({r.T1, r.T2, r.T3, r.T4 == 0 ? 1 : r.T4, r.Z});
    }
    return ends;
}

MeasureResult MeasureFormulas(const MeasureRequest& request)
{
    if (request.Simulation == Simulator::Gatecalc)
        return ProveFormulas(request);
    MeasureResult result;
    const GateTools tools = FindGateTools("--measure", request.Simulation);
    if (!tools.failure.empty()) {
        result.Failure = tools.failure;
        return result;
    }
    const ScratchFolder scratch("gatecalc-measure-");
    if (scratch.Path().empty()) {
        result.Failure = "no scratch folder for the trials: " + scratch.Failure();
        return result;
    }
    result.Failure = CheckFirmware(request.Firmware, request.Simulation, tools, scratch.Path());
    if (!result.Failure.empty())
        return result;

    const FormulaKind kind = KindOfRow(request.Row);
    const auto zFromFile = [](std::size_t pass) { return pass == 0; };
    TrialRunner runner(request, tools, scratch.Path());

    // The fit: the corners of every pass, all at once.
    std::vector<Trial> fit;
    for (std::size_t pass = 0; pass < request.Gates.size(); ++pass) {
        for (const TrialCounters& counters : FitTrials(kind, zFromFile(pass)))
            fit.push_back({pass, counters, {}, {}, {}});
    }
    // The first trial alone: a firmware that does not assemble, a label
    // missing or never reached show there once, not in every trial.
    std::vector<Trial> lead(fit.begin(), fit.begin() + 1);
    std::vector<Trial> rest(fit.begin() + 1, fit.end());
    if (!runner.Run(lead) || (lead[0].Run.cycles && !runner.Run(rest))) {
        result.Failure = runner.Failure();
        return result;
    }
    if (!lead[0].Run.cycles) {
        result.Failure = lead[0].Run.failure;
        return result;
    }
    rest.insert(rest.begin(), lead[0]);
    fit = std::move(rest);
    std::vector<CountPolynomial> counts;
    std::vector<Trial> proof;
    for (std::size_t pass = 0, at = 0; pass < request.Gates.size(); ++pass) {
        const std::string gate = GateName(request.Gates[pass]);
        const std::size_t trials = FitTrials(kind, zFromFile(pass)).size();
        std::vector<std::uint64_t> cycles;
        for (std::size_t i = at; i < at + trials; ++i) {
            if (!fit[i].Run.cycles) {
                // A gate that all-1 counters do not get through is no question of the formula.
                const bool first = i == at;
                result.Status = first ? MeasureStatus::CheckFailed : MeasureStatus::NotOfForm;
                result.Failure = first ? fit[i].Run.failure
                                       : fit[i].Run.failure + " (trial " + CountersText(kind, fit[i].Counters) + ")";
                return result;
            }
            cycles.push_back(*fit[i].Run.cycles);
        }
        const std::optional<CountPolynomial> count = FitPolynomial(kind, zFromFile(pass), cycles);
        if (!count) {
            result.Status = MeasureStatus::NotOfForm;
            result.Failure = gate + ": Z: the nops of the Z file do not add whole cycles each (trial "
                + CountersText(kind, fit[at + trials - 1].Counters) + ")";
            return result;
        }
        counts.push_back(*count);
        for (const TrialCounters& counters :
            RandomCounters(kind, request.Seed + static_cast<std::uint32_t>(pass), request.RandomTrials)) {
            proof.push_back({pass, counters, {}, {}, {}});
            if (!zFromFile(pass))
                proof.back().Counters.Z = 0;
        }
        at += trials;
    }

    // The formulas as the fits read them; their search's ends join the proof.
    std::vector<LoopFormula> formulas;
    for (std::size_t pass = 0; pass < counts.size(); ++pass) {
        const FormulaReading reading = ReadFormula(counts[pass], request.References.at(pass));
        if (!reading.Formula) {
            result.Status = MeasureStatus::NotOfForm;
            result.Failure = GateName(request.Gates[pass]) + ": " + reading.Problem + " (trial "
                + CountersText(kind, *reading.ShownBy) + ")";
            return result;
        }
        formulas.push_back(*reading.Formula);
        for (const TrialCounters& counters : SearchEnds(*reading.Formula)) {
            proof.push_back({pass, counters, {}, {}, {}});
            if (!zFromFile(pass))
                proof.back().Counters.Z = 0;
        }
    }
    if (!runner.Run(proof)) {
        result.Failure = runner.Failure();
        return result;
    }
    for (const Trial& trial : proof) {
        const std::string gate = GateName(request.Gates[trial.Pass]);
        if (!trial.Run.cycles) {
            result.Status = MeasureStatus::NotOfForm;
            result.Failure = gate + ": " + trial.Run.failure + " (trial " + CountersText(kind, trial.Counters) + ")";
            return result;
        }
        const std::int64_t expected = counts[trial.Pass].Count(trial.Counters);
        if (static_cast<std::int64_t>(*trial.Run.cycles) == expected)
            continue;
        std::string failure;
        const std::string counter = CounterNotLinear(runner, kind, zFromFile(trial.Pass), trial, failure);
        if (!failure.empty()) {
            result.Failure = failure;
            return result;
        }
        result.Status = MeasureStatus::NotOfForm;
        result.Failure = gate + ": "
            + (counter.empty()
                    ? std::string("the counters together do not")
                    : counter + ": the count does not grow evenly with " + counter + ", as a delay loop's does;")
            + " " + TrialText(kind, trial, expected);
        return result;
    }

    std::vector<int> trials(request.Gates.size(), 0);
    for (const Trial& trial : fit)
        ++trials[trial.Pass];
    for (const Trial& trial : proof)
        ++trials[trial.Pass];
    for (std::size_t pass = 0; pass < formulas.size(); ++pass)
        result.Passes.push_back({request.Gates[pass], pass == 1, formulas[pass], trials[pass]});
    result.Status = MeasureStatus::Measured;
    result.Failure.clear();
    return result;
}

} // namespace gatecalc::cli
