// Runs the extended-precision benchmarks of every path and prints how many
// times slower each form of the portable path is than the native x87 one.

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gatecalc::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const std::string name : {"Calculate", "TextToNumber255Digits"}) {
        for (const std::string form : {"portable", "integer"}) {
            const auto native = reporter.Seconds(name + "/native");
            const auto portable = reporter.Seconds(name + "/" + form);
            if (native && portable)
                std::printf("%-24s native %10.3f us   %-8s %10.3f us   ratio %.2fx\n", name.c_str(), *native * 1e6,
                    form.c_str(), *portable * 1e6, *portable / *native);
        }
    }
    benchmark::Shutdown();
    return 0;
}
