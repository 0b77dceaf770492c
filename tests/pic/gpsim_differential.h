#pragma once

// What the gpsim tests share: the fixture that finds gpasm and gpsim (or
// skips) and gives a scratch folder, the simulator run through the stops
// gpsim made, and the figures of every processor, printed when the tests
// end.

#include "core.h"
#include "gpsim_runner.h"
#include "processor_map.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::pic::gpsim {

// The simulator after the same program and stops as gpsim.
struct Held {
    std::string difference; // empty when every stop matched; otherwise where and what first differed
    std::uint64_t instructions = 0; // from power-on to the end
    std::uint64_t cycles = 0;
    std::uint64_t boundStops = 0;
};

// The simulator's instruction boundaries from power-on on the way to
// endAddress: the cycle count after each instruction, the last one at the
// end (when the run gets there within budget).
std::vector<std::uint64_t> Boundaries(
    const ProcessorMap& map, const Image& image, std::uint16_t endAddress, std::uint64_t budget);

// count of the boundaries but the last, picked by seed: cycle bounds for a
// BoundChooser.
std::vector<std::uint64_t> PickBounds(const std::vector<std::uint64_t>& boundaries, std::uint32_t seed, int count);

// Runs image in the simulator from power-on: compared at power-on, at each
// of the outcome's cycle bounds and at endAddress. boundaries (above) give
// the instruction count, and must end where the run does.
Held HoldAgainst(const ProcessorMap& map, const Image& image, std::uint16_t endAddress, std::uint64_t budget,
    const Outcome& outcome, const std::vector<std::uint64_t>& boundaries);

// Where the simulator first parts from gpsim on the way to the job's end
// (image is the job's program), with gpsim stopped after every instruction: "after 0x0025 bsf 0x06,5 (cycle
// 41): 0x0005 PORTA: ours 0x80, gpsim 0x00"; empty when nowhere.
std::string Pinpoint(const Tools& tools, const Job& job, const ProcessorMap& map, const Image& image,
    const std::filesystem::path& folder);

struct Figures {
    std::string note; // why there are none
    std::uint32_t firstSeed = 0; // the programs' seeds run from here
    std::uint64_t programs = 0;
    std::uint64_t instructions = 0;
    std::uint64_t cycles = 0;
    std::uint64_t boundStops = 0;
    int mismatches = 0;

    void Add(const Held& held);
};

// The figures of a processor (or firmware), printed with the others when the tests end.
Figures& SummaryOf(std::string_view name);
// The figures as the test's properties, for the XML report.
void RecordFigures(const Figures& figures);

// A program written for a test, run in gpsim from power-on to endAddress (or
// to the budget, as RunJobs does), its .cod made from one gpasm assembles of
// image's configuration word alone. The outcome's failure says when gpsim
// did not get there or could not run.
Outcome RunInGpsim(const Tools& tools, const ProcessorMap& map, const Image& image, std::uint16_t endAddress,
    std::uint64_t budget, const std::filesystem::path& folder);

// A file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// The processors gpsim simulates ("pic16f628a"), asked once per test program.
const std::vector<std::string>& SimulatedProcessors(const Tools& tools, const std::filesystem::path& folder);

// A test that needs gpasm and gpsim: skipped where either is missing, with a
// scratch folder of its own that is kept when the test fails.
template <typename Base> class GpsimTest : public Base {
protected:
    void SetUp() override
    {
        std::string missing;
        tools_ = FindTools(missing);
        if (!tools_)
            GTEST_SKIP() << missing;
        folder_.emplace("gatecalc-gpsim-");
        ASSERT_EQ(folder_->Failure(), "");
        ASSERT_FALSE(SimulatedProcessors(*tools_, Folder()).empty()) << "gpsim's processor list is empty";
    }

    void TearDown() override
    {
        if (folder_ && this->HasFailure()) {
            std::cout << "gpsim files kept in " << folder_->Path().string() << "\n";
            folder_->Keep();
        }
    }

    const gpsim::Tools& Toolchain() const { return *tools_; }
    const std::filesystem::path& Folder() const { return folder_->Path(); }
    bool Simulated(const ProcessorMap& map) const
    {
        const std::vector<std::string>& simulated = SimulatedProcessors(*tools_, Folder());
        return std::find(simulated.begin(), simulated.end(), "pic" + std::string(map.name)) != simulated.end();
    }

private:
    std::optional<gpsim::Tools> tools_;
    std::optional<ScratchFolder> folder_;
};

} // namespace gatecalc::pic::gpsim
