// Times, on the LED and the LCD gate skeletons, gatecalc-cli --verify and
// --measure against gpasm alone assembling the same firmware with the same
// include files (the floor: what any check costs), each also with
// --simulator gpsim. Every program is started as a Makefile starts it and
// measured by the clock (the builds of --measure run side by side, so their
// processor time is not what the user waits for); the ratios of the medians
// are printed at the end. Run it with taskset -c 0,1 to see it on two cores.

#include "process_runner.h"
#include "ratio_reporter.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Skeleton {
    const char* name; // all_led, all_lcd
    const char* project;
};

const Skeleton kSkeletons[] = {{"all_led", "0"}, {"all_lcd", "10"}};

std::string Firmware(const Skeleton& skeleton)
{
    return std::string(GATECALC_FIRMWARE_DIR) + "/" + skeleton.name + ".asm";
}

// A folder with the include files of a run at 4 MHz, made once.
const gatecalc::ScratchFolder& IncludeFolder(const Skeleton& skeleton)
{
    static gatecalc::ScratchFolder led("gatecalc-measure-bench-led-");
    static gatecalc::ScratchFolder lcd("gatecalc-measure-bench-lcd-");
    const gatecalc::ScratchFolder& folder = std::string(skeleton.name) == "all_led" ? led : lcd;
    static bool made[2] = {false, false};
    bool& done = made[&folder == &led ? 0 : 1];
    if (!done) {
        gatecalc::testing::RunProcess(GATECALC_CLI_PATH, {"--project", skeleton.project, "--xtal", "4"}, folder.Path());
        done = true;
    }
    return folder;
}

void Run(benchmark::State& state, const std::string& program, const std::vector<std::string>& args)
{
    const gatecalc::ScratchFolder folder("gatecalc-measure-bench-");
    if (!folder.Failure().empty()) {
        state.SkipWithError(folder.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        const auto result = gatecalc::testing::RunProcess(program, args, folder.Path());
        if (result.ExitStatus != 0) {
            state.SkipWithError((program + " failed: " + result.Stderr + result.Stdout).c_str());
            break;
        }
        benchmark::DoNotOptimize(result.Stdout.data());
    }
}

void Gpasm(benchmark::State& state, Skeleton skeleton)
{
    const std::string includes = IncludeFolder(skeleton).Path().string();
    Run(state, "/usr/bin/gpasm",
        {"-w", "0", "-I", includes, "-I", GATECALC_FIRMWARE_DIR, "-o", includes + "/floor.hex", Firmware(skeleton)});
}

void Verify(benchmark::State& state, Skeleton skeleton, std::string simulator)
{
    Run(state, GATECALC_CLI_PATH,
        {"--project", skeleton.project, "--xtal", "4", "--verify", Firmware(skeleton), "--gate", "start_gate:end_gate",
            "--simulator", simulator});
}

void Measure(benchmark::State& state, Skeleton skeleton, std::string simulator)
{
    Run(state, GATECALC_CLI_PATH,
        {"--project", skeleton.project, "--measure", Firmware(skeleton), "--gate", "start_gate:end_gate", "--simulator",
            simulator});
}

void Register()
{
    for (const Skeleton& skeleton : kSkeletons) {
        const std::string name = skeleton.name;
        const auto add = [](const std::string& title, auto function) {
            benchmark::RegisterBenchmark(title.c_str(), function)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        };
        add("Gpasm/" + name, [skeleton](benchmark::State& s) { Gpasm(s, skeleton); });
        for (const std::string simulator : {"gatecalc", "gpsim"}) {
            add("Verify/" + name + "/" + simulator,
                [skeleton, simulator](benchmark::State& s) { Verify(s, skeleton, simulator); });
            add("Measure/" + name + "/" + simulator,
                [skeleton, simulator](benchmark::State& s) { Measure(s, skeleton, simulator); });
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Register();
    gatecalc::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto median
        = [&reporter](const std::string& name) { return reporter.Seconds(name + "/repeats:5/real_time_median"); };
    std::printf("\n");
    for (const Skeleton& skeleton : kSkeletons) {
        const std::string name = skeleton.name;
        const auto floor = median("Gpasm/" + name);
        for (const std::string simulator : {"gatecalc", "gpsim"}) {
            const auto verify = median("Verify/" + name + "/" + simulator);
            const auto measure = median("Measure/" + name + "/" + simulator);
            if (floor && verify && measure)
                std::printf(
                    "%-8s %-8s  gpasm alone %6.1f ms  --verify %7.1f ms = %5.2fx gpasm   "
                    "--measure %7.1f ms = %5.2fx --verify\n",
                    skeleton.name, simulator.c_str(), *floor * 1e3, *verify * 1e3, *verify / *floor, *measure * 1e3,
                    *measure / *verify);
        }
    }
    benchmark::Shutdown();
    return 0;
}
