// What the simulator does not model, on programs where gpsim shows that
// something happens there: the simulator stops at the instruction with a
// message that names it, where gpsim goes to sleep, takes an interrupt,
// counts a timer, writes the EEPROM, ... It never counts on as though
// nothing had happened.

#include "core.h"
#include "gpsim_differential.h"
#include "gpsim_random_program.h"
#include "hex_text.h"
#include "pic_words.h"

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace gatecalc::pic::gpsim {
namespace {

using namespace words;
using ::testing::HasSubstr;

constexpr std::uint16_t kWatchdogOn = 0x0004; // WDTE, added to the quiet configuration word

// 16F62x registers past the core's.
constexpr std::uint16_t kTmr1l = 0x0E, kT1con = 0x10, kTmr2 = 0x11, kT2con = 0x12, kCmcon = 0x1F, kEecon1 = 0x1C,
                        kEecon2 = 0x1D;

struct Refusal {
    const char* name;
    const char* processor;
    std::uint16_t configBits; // set in the quiet configuration word (QuietConfig)
    std::vector<std::uint16_t> words;
    std::uint16_t endAddress; // where the program waits, when gpsim gets there
    std::uint16_t stopAt; // where the simulator stops
    const char* what; // in its message
    const char* gpsimDoes; // nothing where gpsim does not do it either
    std::function<bool(const Outcome&)> gpsimShows;
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

std::vector<std::uint16_t> Nops(std::vector<std::uint16_t> words, int count)
{
    words.insert(words.end(), static_cast<std::size_t>(count), nop());
    return words;
}

std::vector<std::uint16_t> Then(std::vector<std::uint16_t> words, std::initializer_list<std::uint16_t> more)
{
    words.insert(words.end(), more);
    return words;
}

const Refusal kRefusals[] = {
    {"Sleep", "16f628a", 0, {movlw(1), sleep(), nop(), goto_(3)}, 3, 1, "sleep",
        "goes to sleep: PD clear, the end not reached",
        [](const Outcome& o) { return !o.failure.empty() && (o.atEnd.status & 0x08) == 0; }},
    // Address 3 waits on itself: only the interrupt gets to the vector.
    {"InterruptEnabled", "16f628a", 0, {bsf(kIntcon, 5), bsf(kIntcon, 2), bsf(kIntcon, 7), goto_(3), goto_(4)}, 4, 2,
        "an interrupt enabled (GIE)", "takes timer 0's interrupt to the vector 0x0004",
        [](const Outcome& o) { return o.failure.empty(); }},
    // gpsim 0.31 returns and leaves GIE clear; the data sheets set it.
    {"RetfieSetsGie", "16f628a", 0, {call(3), goto_(1), nop(), retfie()}, 1, 3, "retfie sets GIE", nullptr, nullptr},
    {"Timer0TimerMode", "16f628a", 0,
        Then(Nops({bsf(kStatus, kRp0), bcf(kOption, 5), bcf(kStatus, kRp0)}, 8),
            {movf(kTmr0, kW), movwf(0x20), goto_(13)}),
        13, 1, "timer 0 in timer mode", "counts instruction cycles in TMR0",
        [](const Outcome& o) { return o.failure.empty() && o.atEnd.files[0x20] > 0; }},
    {"Timer1On", "16f628a", 0, Then(Nops({bsf(kT1con, 0)}, 4), {movf(kTmr1l, kW), movwf(0x20), goto_(7)}), 7, 0,
        "timer 1 on", "counts in TMR1L", [](const Outcome& o) { return o.failure.empty() && o.atEnd.files[0x20] > 0; }},
    {"Timer2On", "16f628a", 0, Then(Nops({bsf(kT2con, 2)}, 4), {movf(kTmr2, kW), movwf(0x20), goto_(7)}), 7, 0,
        "timer 2 on", "counts in TMR2", [](const Outcome& o) { return o.failure.empty() && o.atEnd.files[0x20] > 0; }},
    {"Comparators", "16f628a", 0, {movlw(0x05), movwf(kCmcon), goto_(2)}, 2, 1, "the comparators (CMCON mode 5)",
        "runs comparator 2 (mode 5)",
        [](const Outcome& o) { return o.failure.empty() && (o.atEnd.files[kCmcon] & 0x07) == 5; }},
    {"EepromWrite", "16f628a", 0,
        {bsf(kStatus, kRp0), bsf(kEecon1, 2), movlw(0x55), movwf(kEecon2), movlw(0xAA), movwf(kEecon2), bsf(kEecon1, 1),
            bcf(kStatus, kRp0), goto_(8)},
        8, 6, "an EEPROM write", "starts the write: WR set in EECON1",
        [](const Outcome& o) { return o.failure.empty() && (o.atEnd.files[0x80 + kEecon1] & 0x02) != 0; }},
    // gpsim 0.31 runs no watchdog from the configuration word: 2000000 cycles
    // of this loop and no time-out.
    {"Watchdog", "16f628a", kWatchdogOn, {nop(), goto_(1)}, 1, 0, "the watchdog", nullptr, nullptr},
    // EECON1 (0x18C) and EEDATA/EEDATH (0x10C/0x10E) in banks 3 and 2; EEADR 0 is the reset vector's word.
    {"ProgramMemoryRead", "16f877a", 0,
        {bsf(kStatus, kRp0), bsf(kStatus, kRp1), bsf(0x0C, 7), bsf(0x0C, 0), nop(), nop(), bcf(kStatus, kRp0),
            bcf(kStatus, kRp1), goto_(8)},
        8, 2, "program memory access (EECON1,EEPGD)", "reads program word 0 into EEDATH:EEDATA",
        [](const Outcome& o) {
            return o.failure.empty() && o.atEnd.files[0x10C] == 0x83 && o.atEnd.files[0x10E] == 0x16;
        }},
};

class Refused : public GpsimTest<::testing::TestWithParam<Refusal>> { };

TEST_P(Refused, SimulatorStopsWhereGpsimGoesOn)
{
    const Refusal& r = GetParam();
    const ProcessorMap* map = FindProcessor(r.processor);
    ASSERT_NE(map, nullptr);
    constexpr std::uint64_t kCycles = 400000;
    const auto config = static_cast<std::uint16_t>(QuietConfig(*map) | r.configBits);
    const Image image{r.words, config, {}};

    Core core(*map, {r.words, config});
    EXPECT_EQ(core.RunTo(r.endAddress, kCycles), RunEnd::Stopped);
    EXPECT_EQ(core.Pc(), r.stopAt);
    EXPECT_THAT(core.Stop(), HasSubstr(r.what));
    EXPECT_THAT(core.Stop(), HasSubstr("at " + HexText(r.stopAt, 4)));

    if (!r.gpsimShows)
        return;
    const Outcome gpsim = RunInGpsim(Toolchain(), *map, image, r.endAddress, kCycles, Folder());
    EXPECT_TRUE(r.gpsimShows(gpsim)) << "gpsim " << r.gpsimDoes << "; it stopped at " << HexText(gpsim.atEnd.pc, 4)
                                     << " after " << gpsim.atEnd.cycles << " cycles, STATUS "
                                     << HexText(gpsim.atEnd.status, 2) << (gpsim.failure.empty() ? "" : ": ")
                                     << gpsim.failure;
}

INSTANTIATE_TEST_SUITE_P(Gpsim, Refused, ::testing::ValuesIn(kRefusals),
    [](const ::testing::TestParamInfo<Refusal>& refusal) { return std::string(refusal.param.name); });

} // namespace
} // namespace gatecalc::pic::gpsim
