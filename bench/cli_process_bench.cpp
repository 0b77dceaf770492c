// Times the whole gatecalc-cli process as a Makefile starts it: a full LED
// run with the text output and with --json, beside the quickest path (an
// input refused before any file is written), and prints each as a ratio of
// the quickest path measured in the same run.

#include "process_runner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch folder for the include files, removed at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "gatecalc-cli-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void RunCli(benchmark::State& state, const std::vector<std::string>& args, int expectedStatus)
{
    const ScratchFolder folder;
    for (auto _ : state) {
        const auto result = gatecalc::testing::RunProcess(GATECALC_CLI_PATH, args, folder.path());
        if (result.ExitStatus != expectedStatus) {
            state.SkipWithError("gatecalc-cli ended with an unexpected exit status");
            break;
        }
        benchmark::DoNotOptimize(result.Stdout.data());
    }
}

void CliRefusedInput(benchmark::State& state)
{
    RunCli(state, {"--xtal", ""}, 1);
}

void CliLedRunText(benchmark::State& state)
{
    RunCli(state, {"--project", "1", "--xtal", "4", "--if", "10.7"}, 0);
}

void CliLedRunJson(benchmark::State& state)
{
    RunCli(state, {"--project", "1", "--xtal", "4", "--if", "10.7", "--json"}, 0);
}

BENCHMARK(CliRefusedInput)->Unit(benchmark::kMillisecond);
BENCHMARK(CliLedRunText)->Unit(benchmark::kMillisecond);
BENCHMARK(CliLedRunJson)->Unit(benchmark::kMillisecond);

// Remembers each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            seconds_[run.benchmark_name()]
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const std::string& name, const std::string& reference) const
    {
        const auto n = seconds_.find(name);
        const auto r = seconds_.find(reference);
        if (n == seconds_.end() || r == seconds_.end() || r->second <= 0)
            return;
        std::printf("%-16s %8.3f ms   %.2fx the %s process (%.3f ms)\n", name.c_str(), n->second * 1e3,
            n->second / r->second, reference.c_str(), r->second * 1e3);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("CliLedRunText", "CliRefusedInput");
    reporter.PrintRatio("CliLedRunJson", "CliRefusedInput");
    reporter.PrintRatio("CliLedRunJson", "CliLedRunText");
    benchmark::Shutdown();
    return 0;
}
