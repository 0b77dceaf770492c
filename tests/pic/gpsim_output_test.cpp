// Reading gpsim's printout of a processor's state, on what gpsim 0.31
// printed for a 16F84 program (gpsim_output.h shows the form): every row of
// the dump, the rows it leaves out, W, STATUS, PC and the cycle counter,
// with gpsim's own chatter in between. Output that is not quite that form
// gives no snapshot and says why.

#include "gpsim_output.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gatecalc::pic::gpsim {
namespace {

// movlw 0x5a; movwf 0x0c; bsf STATUS,RP0; movwf TRISA; goto $ (at 0x0004),
// with a snapshot at power-on and one at the end.
const std::string kRun = R"(not using gui

gpsim - the GNUPIC simulator
version: Release 0.31.0


type help for help
**gpsim> **gpsim> 
Disabling WDT
@pic-diff reset 0
0 = 0x00000000
       00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f
0000:  00 00 01 18 00 00 00 -- 00 00 00 00 00 00 00 00    ................
0010:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
0020:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
0030:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
0040:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................

0080:  00 ff 01 18 00 3f ff -- 00 00 00 00 00 00 00 00    .....?..........
0090:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
00a0:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
00b0:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
00c0:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................


ffffffff PC      = 00   003 status  = 18   ffffffff W       = 00   

W = 00
pc = 0x0
running...
Hit a Breakpoint!
0: c0 Execution at line_0004(0x4)
  BREAK: #150994944
0x0000000000000003 c0 0x0003 0x0085 movwf	trisa
7:   Read: 0x005A from W
  Wrote: 0x005A to trisa(0x0085) was 0x003F
**gpsim> @pic-diff end 0
4 = 0x00000004
       00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f
0000:  00 00 05 38 00 00 00 -- 00 00 00 00 5a 00 00 00    ...8........Z...
0010:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
0020:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
0030:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
0040:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................

0080:  00 ff 05 38 00 5a ff -- 00 00 00 00 5a 00 00 00    ...8.Z......Z...
0090:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
00a0:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
00b0:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................
00c0:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................


ffffffff PC      = 04   003 status  = 38   ffffffff W       = 5a   

W = 5a
pc = 0x4
Exiting gpsim
)";

std::map<std::string, Snapshot> Read(const std::string& output, std::vector<std::string>& problems)
{
    return ReadSnapshots(cli::OutputLines(output), problems);
}

TEST(GpsimOutput, SnapshotsOfARealRun)
{
    std::vector<std::string> problems;
    const std::map<std::string, Snapshot> snapshots = Read(kRun, problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    ASSERT_EQ(snapshots.size(), 2U);

    const Snapshot& reset = snapshots.at("reset 0");
    EXPECT_EQ(reset.cycles, 0U);
    EXPECT_EQ(reset.pc, 0U);
    EXPECT_EQ(reset.status, 0x18);
    EXPECT_EQ(reset.files[0x85], 0x3F);
    EXPECT_EQ(reset.files[0x02], 0x01); // gpsim's PCL is a step ahead at a stop

    const Snapshot& end = snapshots.at("end 0");
    EXPECT_EQ(end.cycles, 4U);
    EXPECT_EQ(end.pc, 4U);
    EXPECT_EQ(end.w, 0x5A);
    EXPECT_EQ(end.status, 0x38);
    EXPECT_EQ(end.files[0x0C], 0x5A);
    EXPECT_EQ(end.files[0x8C], 0x5A); // the mirror
    EXPECT_EQ(end.files[0x85], 0x5A);
    EXPECT_EQ(end.files[0x4F], 0x00);
    EXPECT_EQ(end.files[0x07], -1); // "--"
    EXPECT_EQ(end.files[0x50], -1); // in the rows left out
    EXPECT_EQ(end.files[0xCF], 0x00);
    EXPECT_EQ(end.files[0xD0], -1);
    // Banks 0 and 1: the 16F84 has no more.
    EXPECT_EQ(end.covered, 0x100U);
}

TEST(GpsimOutput, WhatIsNotQuiteItsForm)
{
    const std::string mark = "**gpsim> @pic-diff end 0\n";
    const std::string cycles = "4 = 0x00000004\n";
    const std::string header = "       00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n";
    const std::string row = "0000:  00 00 05 38 00 00 00 -- 00 00 00 00 5a 00 00 00    ...8........Z...\n";
    const std::string trailer
        = "ffffffff PC      = 04   003 status  = 38   ffffffff W       = 5a   \n\nW = 5a\npc = 0x4\n";
    const struct {
        const char* name;
        std::string output;
        const char* problem;
    } cases[] = {
        {"no cycle count", mark + header + row + trailer, "mark end 0: no cycle count"},
        {"cycles of two minds", mark + "4 = 0x00000005\n" + header + row + trailer, "mark end 0: no cycle count"},
        {"no dump", mark + cycles + "Exiting gpsim\n", "mark end 0: no dump header"},
        {"a row short of a cell",
            mark + cycles + header + "0000:  00 00 05 38 00 00 00 -- 00 00 00 00 5a 00 00\n" + trailer,
            "mark end 0: not a row of a dump: 0000:  00 00 05 38 00 00 00 -- 00 00 00 00 5a 00 00"},
        {"a cell that is no byte", mark + cycles + header + "0000:  0g" + row.substr(9) + trailer,
            "mark end 0: not a row of a dump: 0000:  0g 00 05 38 00 00 00 -- 00 00 00 00 5a 00 00 00    "
            "...8........Z..."},
        {"a row past the data memory", mark + cycles + header + "0200:" + row.substr(5) + trailer,
            "mark end 0: not a row of a dump: 0200:  00 00 05 38 00 00 00 -- 00 00 00 00 5a 00 00 00    "
            "...8........Z..."},
        {"no pc", mark + cycles + header + row + trailer.substr(0, trailer.find("pc =")),
            "mark end 0: no W and pc after the dump"},
        {"the same mark twice", mark + cycles + header + row + trailer + mark + cycles + header + row + trailer,
            "mark end 0 printed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const std::map<std::string, Snapshot> snapshots = Read(c.output, problems);
        EXPECT_EQ(problems, std::vector<std::string>{c.problem});
        EXPECT_EQ(snapshots.size(), std::string(c.name) == "the same mark twice" ? 1U : 0U);
    }
}

TEST(GpsimOutput, CycleCounts)
{
    EXPECT_EQ(ReadCycles("894901 = 0x000DA7B5"), 894901U);
    EXPECT_EQ(ReadCycles("18446744073709551615 = 0xFFFFFFFFFFFFFFFF"), 18446744073709551615U);
    EXPECT_EQ(ReadCycles("18446744073709551616 = 0x10000000000000000"), std::nullopt);
    EXPECT_EQ(ReadCycles("7 = 0x00000008"), std::nullopt);
    EXPECT_EQ(ReadCycles("pc = 0x7"), std::nullopt);
    EXPECT_EQ(ReadCycles("W = 5a"), std::nullopt);
}

} // namespace
} // namespace gatecalc::pic::gpsim
