// The data memory maps, each from its data sheet's register file map and
// special function register summary. Register names are gputils' header
// names. A power-on value takes the data sheet's "Value on POR" and, for the
// bits it shows as x or u, gpsim's value at power-on, which is 0 throughout.

#include "processor_map.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace gatecalc::pic {

namespace {

// Banks an SFR is seen in, as SfrInfo::mirrors counts them from its address.
constexpr std::uint8_t kOneBank = 0x01;
constexpr std::uint8_t kTwoApart = 0x05; // its bank and the bank two above (RP1 set)
constexpr std::uint8_t kAllBanks = 0x0F;

using K = SfrKind;

// 16F84A, DS35007: Figure 2-2 and Table 2-1. The chip has banks 0 and 1
// only: STATUS's RP1 and IRP are plain bits that address nothing, so with
// RP1 (or IRP) set the core sees banks 0 and 1 again, as gpsim does too.
constexpr std::array kSfrs16f84a{
    SfrInfo{"INDF", 0x000, kAllBanks, K::Indf, 0x00, 0x00},
    SfrInfo{"TMR0", 0x001, kTwoApart, K::Tmr0, 0x00, 0xFF},
    SfrInfo{"PCL", 0x002, kAllBanks, K::Pcl, 0x00, 0xFF},
    SfrInfo{"STATUS", 0x003, kAllBanks, K::Status, 0x18, 0xFF},
    SfrInfo{"FSR", 0x004, kAllBanks, K::Fsr, 0x00, 0xFF},
    SfrInfo{"PORTA", 0x005, kTwoApart, K::Port, 0x00, 0x1F},
    SfrInfo{"PORTB", 0x006, kTwoApart, K::Port, 0x00, 0xFF},
    SfrInfo{"EEDATA", 0x008, kTwoApart, K::Plain, 0x00, 0xFF},
    SfrInfo{"EEADR", 0x009, kTwoApart, K::Plain, 0x00, 0xFF},
    SfrInfo{"PCLATH", 0x00A, kAllBanks, K::Pclath, 0x00, 0x1F},
    SfrInfo{"INTCON", 0x00B, kAllBanks, K::Intcon, 0x00, 0xFF},
    SfrInfo{"OPTION_REG", 0x081, kTwoApart, K::Option, 0xFF, 0xFF},
    SfrInfo{"TRISA", 0x085, kTwoApart, K::Tris, 0x1F, 0x1F},
    SfrInfo{"TRISB", 0x086, kTwoApart, K::Tris, 0xFF, 0xFF},
    SfrInfo{"EECON1", 0x088, kTwoApart, K::Eecon1, 0x00, 0x1F},
    SfrInfo{"EECON2", 0x089, kTwoApart, K::Eecon2, 0x00, 0x00},
};

// 68 bytes at 0x0C..0x4F, seen in every bank.
constexpr std::array kRam16f84a{
    RamBlock{0x00C, 0x04F, 0},
    RamBlock{0x08C, 0x0CF, 0x00C},
    RamBlock{0x10C, 0x14F, 0x00C},
    RamBlock{0x18C, 0x1CF, 0x00C},
};

// 16F627A/628A/648A, DS40044: Figure 4-3 and Tables 4-3 to 4-6.
constexpr std::array kSfrs16f628a{
    SfrInfo{"INDF", 0x000, kAllBanks, K::Indf, 0x00, 0x00},
    SfrInfo{"TMR0", 0x001, kTwoApart, K::Tmr0, 0x00, 0xFF},
    SfrInfo{"PCL", 0x002, kAllBanks, K::Pcl, 0x00, 0xFF},
    SfrInfo{"STATUS", 0x003, kAllBanks, K::Status, 0x18, 0xFF},
    SfrInfo{"FSR", 0x004, kAllBanks, K::Fsr, 0x00, 0xFF},
    SfrInfo{"PORTA", 0x005, kOneBank, K::Port, 0x00, 0xFF},
    SfrInfo{"PORTB", 0x006, kTwoApart, K::Port, 0x00, 0xFF},
    SfrInfo{"PCLATH", 0x00A, kAllBanks, K::Pclath, 0x00, 0x1F},
    SfrInfo{"INTCON", 0x00B, kAllBanks, K::Intcon, 0x00, 0xFF},
    SfrInfo{"PIR1", 0x00C, kOneBank, K::Plain, 0x00, 0xF7},
    SfrInfo{"TMR1L", 0x00E, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"TMR1H", 0x00F, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"T1CON", 0x010, kOneBank, K::T1con, 0x00, 0x3F},
    SfrInfo{"TMR2", 0x011, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"T2CON", 0x012, kOneBank, K::T2con, 0x00, 0x7F},
    SfrInfo{"CCPR1L", 0x015, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CCPR1H", 0x016, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CCP1CON", 0x017, kOneBank, K::Plain, 0x00, 0x3F},
    SfrInfo{"RCSTA", 0x018, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"TXREG", 0x019, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"RCREG", 0x01A, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CMCON", 0x01F, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"OPTION_REG", 0x081, kTwoApart, K::Option, 0xFF, 0xFF},
    SfrInfo{"TRISA", 0x085, kOneBank, K::Tris, 0xFF, 0xFF},
    SfrInfo{"TRISB", 0x086, kTwoApart, K::Tris, 0xFF, 0xFF},
    SfrInfo{"PIE1", 0x08C, kOneBank, K::Pie, 0x00, 0xF7},
    SfrInfo{"PCON", 0x08E, kOneBank, K::Plain, 0x08, 0x0B},
    SfrInfo{"PR2", 0x092, kOneBank, K::Plain, 0xFF, 0xFF},
    SfrInfo{"TXSTA", 0x098, kOneBank, K::Plain, 0x02, 0xF7},
    SfrInfo{"SPBRG", 0x099, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"EEDATA", 0x09A, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"EEADR", 0x09B, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"EECON1", 0x09C, kOneBank, K::Eecon1, 0x00, 0x0F},
    SfrInfo{"EECON2", 0x09D, kOneBank, K::Eecon2, 0x00, 0x00},
    SfrInfo{"VRCON", 0x09F, kOneBank, K::Plain, 0x00, 0xEF},
};

// 224 bytes: 0x20..0x7F, 0xA0..0xEF, 0x120..0x14F; 0x70..0x7F seen in every bank.
constexpr std::array kRam16f628a{
    RamBlock{0x020, 0x07F, 0},
    RamBlock{0x0A0, 0x0EF, 0},
    RamBlock{0x0F0, 0x0FF, 0x070},
    RamBlock{0x120, 0x14F, 0},
    RamBlock{0x170, 0x17F, 0x070},
    RamBlock{0x1F0, 0x1FF, 0x070},
};

constexpr std::array kProcessors{
    ProcessorMap{"16f628a", "PIC16F627A/628A/648A data sheet (DS40044), section 4.2: Data Memory Organization", 2048,
        0x1FF, 128, kSfrs16f628a, kRam16f628a},
    ProcessorMap{"16f84a", "PIC16F84A data sheet (DS35007), section 2.2: Data Memory Organization", 1024, 0x0CF, 64,
        kSfrs16f84a, kRam16f84a},
};

static_assert(std::is_sorted(kProcessors.begin(), kProcessors.end(),
    [](const ProcessorMap& a, const ProcessorMap& b) { return a.name < b.name; }));

bool SameLetters(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool StartsWithLetters(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameLetters(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::span<const ProcessorMap> Processors()
{
    return kProcessors;
}

const ProcessorMap* FindProcessor(std::string_view name)
{
    if (StartsWithLetters(name, "pic"))
        name.remove_prefix(3);
    else if (StartsWithLetters(name, "p"))
        name.remove_prefix(1);
    const auto found = std::find_if(kProcessors.begin(), kProcessors.end(),
        [name](const ProcessorMap& map) { return SameLetters(map.name, name); });
    return found == kProcessors.end() ? nullptr : &*found;
}

} // namespace gatecalc::pic
