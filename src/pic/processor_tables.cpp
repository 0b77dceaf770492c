// The data memory maps, each from its data sheet's register file map and
// special function register summary. Register names are gputils' header
// names. A power-on value takes the data sheet's "Value on POR" and, for the
// bits it shows as x or u, gpsim's value at power-on, which is 0 throughout.
// INDF and EECON2 are no registers of their own: their bits read 0.
//
// gpsim 0.31 decodes the same addresses, mirrors and power-on values, except
// that it has no OSCF in the 16F62x's PCON (0x00 at power-on) and powers the
// 16F84's TRISA on as 0x3F; and it keeps some bits the data sheets leave
// out, among them T1CON<7:6> and T2CON<7> of all, PIR1<3> and PIE1<3> of the
// 16F62x, EEADR<7> of the 16F627/628, TRISA<7:5> of the 16F84, and
// TRISA<7:6>, EEDATH<7:6> and EEADRH<7:5> of the 16F87x.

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

template <std::size_t... N> constexpr std::array<SfrInfo, (N + ...)> Join(const std::array<SfrInfo, N>&... parts)
{
    std::array<SfrInfo, (N + ...)> all{};
    std::size_t next = 0;
    (
        [&] {
            for (const SfrInfo& sfr : parts)
                all[next++] = sfr;
        }(),
        ...);
    return all;
}

// 16F84 and 16F84A: DS30430 section 4.2, DS35007 Figure 2-2 and Table 2-1
// (the same map). The chips have banks 0 and 1 only: STATUS's
// RP1 and IRP are plain read/write bits that select nothing, so with RP1 (or
// IRP) set an address falls on banks 0 and 1 again; gpsim decodes it so too.
// gputils' __MAXRAM stops at 0xCF, the last RAM address of bank 1.
constexpr std::array kSfrs16f84{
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
constexpr std::array kRam16f84{
    RamBlock{0x00C, 0x04F, 0},
    RamBlock{0x08C, 0x0CF, 0x00C},
    RamBlock{0x10C, 0x14F, 0x00C},
    RamBlock{0x18C, 0x1CF, 0x00C},
};

// 16F627/628 and 16F627A/628A/648A: DS40300 section 3.2 (Figure 3-2),
// DS40044 Figures 4-2 and 4-3 and Tables 4-3 to 4-6 (the same registers). EEADR's bit 7 is the one difference:
// unimplemented on the 16F627/628, a read/write bit (to be kept 0 below 128 bytes) on the A parts.
constexpr std::array<SfrInfo, 35> Sfrs16f62x(std::uint8_t eeadrBits)
{
    return {{
        {"INDF", 0x000, kAllBanks, K::Indf, 0x00, 0x00},
        {"TMR0", 0x001, kTwoApart, K::Tmr0, 0x00, 0xFF},
        {"PCL", 0x002, kAllBanks, K::Pcl, 0x00, 0xFF},
        {"STATUS", 0x003, kAllBanks, K::Status, 0x18, 0xFF},
        {"FSR", 0x004, kAllBanks, K::Fsr, 0x00, 0xFF},
        {"PORTA", 0x005, kOneBank, K::Port, 0x00, 0xFF},
        {"PORTB", 0x006, kTwoApart, K::Port, 0x00, 0xFF},
        {"PCLATH", 0x00A, kAllBanks, K::Pclath, 0x00, 0x1F},
        {"INTCON", 0x00B, kAllBanks, K::Intcon, 0x00, 0xFF},
        {"PIR1", 0x00C, kOneBank, K::Plain, 0x00, 0xF7},
        {"TMR1L", 0x00E, kOneBank, K::Plain, 0x00, 0xFF},
        {"TMR1H", 0x00F, kOneBank, K::Plain, 0x00, 0xFF},
        {"T1CON", 0x010, kOneBank, K::T1con, 0x00, 0x3F},
        {"TMR2", 0x011, kOneBank, K::Plain, 0x00, 0xFF},
        {"T2CON", 0x012, kOneBank, K::T2con, 0x00, 0x7F},
        {"CCPR1L", 0x015, kOneBank, K::Plain, 0x00, 0xFF},
        {"CCPR1H", 0x016, kOneBank, K::Plain, 0x00, 0xFF},
        {"CCP1CON", 0x017, kOneBank, K::Plain, 0x00, 0x3F},
        {"RCSTA", 0x018, kOneBank, K::Plain, 0x00, 0xFF},
        {"TXREG", 0x019, kOneBank, K::Plain, 0x00, 0xFF},
        {"RCREG", 0x01A, kOneBank, K::Plain, 0x00, 0xFF},
        {"CMCON", 0x01F, kOneBank, K::Plain, 0x00, 0xFF},
        {"OPTION_REG", 0x081, kTwoApart, K::Option, 0xFF, 0xFF},
        {"TRISA", 0x085, kOneBank, K::Tris, 0xFF, 0xFF},
        {"TRISB", 0x086, kTwoApart, K::Tris, 0xFF, 0xFF},
        {"PIE1", 0x08C, kOneBank, K::Pie, 0x00, 0xF7},
        {"PCON", 0x08E, kOneBank, K::Plain, 0x08, 0x0B}, // OSCF is 1 (4 MHz) at power-on
        {"PR2", 0x092, kOneBank, K::Plain, 0xFF, 0xFF},
        {"TXSTA", 0x098, kOneBank, K::Plain, 0x02, 0xF7},
        {"SPBRG", 0x099, kOneBank, K::Plain, 0x00, 0xFF},
        {"EEDATA", 0x09A, kOneBank, K::Plain, 0x00, 0xFF},
        {"EEADR", 0x09B, kOneBank, K::Plain, 0x00, eeadrBits},
        {"EECON1", 0x09C, kOneBank, K::Eecon1, 0x00, 0x0F},
        {"EECON2", 0x09D, kOneBank, K::Eecon2, 0x00, 0x00},
        {"VRCON", 0x09F, kOneBank, K::Plain, 0x00, 0xEF},
    }};
}

constexpr auto kSfrs16f628 = Sfrs16f62x(0x7F);
constexpr auto kSfrs16f628a = Sfrs16f62x(0xFF);

// 224 bytes: 0x20..0x7F, 0xA0..0xEF, 0x120..0x14F; 0x70..0x7F seen in every bank.
constexpr std::array kRam16f628{
    RamBlock{0x020, 0x07F, 0},
    RamBlock{0x0A0, 0x0EF, 0},
    RamBlock{0x0F0, 0x0FF, 0x070},
    RamBlock{0x120, 0x14F, 0},
    RamBlock{0x170, 0x17F, 0x070},
    RamBlock{0x1F0, 0x1FF, 0x070},
};

// 256 bytes: bank 2 has 0x120..0x16F.
constexpr std::array kRam16f648a{
    RamBlock{0x020, 0x07F, 0},
    RamBlock{0x0A0, 0x0EF, 0},
    RamBlock{0x0F0, 0x0FF, 0x070},
    RamBlock{0x120, 0x16F, 0},
    RamBlock{0x170, 0x17F, 0x070},
    RamBlock{0x1F0, 0x1FF, 0x070},
};

// 16F873/874/876/877 and 16F873A/874A/876A/877A: DS30292 and DS39582,
// section 2.2, the register file maps and Table 2-1. The registers every
// one of them has:
constexpr std::array kSfrs16f87x{
    SfrInfo{"INDF", 0x000, kAllBanks, K::Indf, 0x00, 0x00},
    SfrInfo{"TMR0", 0x001, kTwoApart, K::Tmr0, 0x00, 0xFF},
    SfrInfo{"PCL", 0x002, kAllBanks, K::Pcl, 0x00, 0xFF},
    SfrInfo{"STATUS", 0x003, kAllBanks, K::Status, 0x18, 0xFF},
    SfrInfo{"FSR", 0x004, kAllBanks, K::Fsr, 0x00, 0xFF},
    SfrInfo{"PORTA", 0x005, kOneBank, K::Port, 0x00, 0x3F},
    SfrInfo{"PORTB", 0x006, kTwoApart, K::Port, 0x00, 0xFF},
    SfrInfo{"PORTC", 0x007, kOneBank, K::Port, 0x00, 0xFF},
    SfrInfo{"PCLATH", 0x00A, kAllBanks, K::Pclath, 0x00, 0x1F},
    SfrInfo{"INTCON", 0x00B, kAllBanks, K::Intcon, 0x00, 0xFF},
    SfrInfo{"PIR1", 0x00C, kOneBank, K::Plain, 0x00, 0xFF}, // PSPIF is reserved (kept 0) on 28 pins
    SfrInfo{"PIR2", 0x00D, kOneBank, K::Plain, 0x00, 0x59},
    SfrInfo{"TMR1L", 0x00E, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"TMR1H", 0x00F, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"T1CON", 0x010, kOneBank, K::T1con, 0x00, 0x3F},
    SfrInfo{"TMR2", 0x011, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"T2CON", 0x012, kOneBank, K::T2con, 0x00, 0x7F},
    SfrInfo{"SSPBUF", 0x013, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"SSPCON", 0x014, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CCPR1L", 0x015, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CCPR1H", 0x016, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CCP1CON", 0x017, kOneBank, K::Plain, 0x00, 0x3F},
    SfrInfo{"RCSTA", 0x018, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"TXREG", 0x019, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"RCREG", 0x01A, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CCPR2L", 0x01B, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CCPR2H", 0x01C, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"CCP2CON", 0x01D, kOneBank, K::Plain, 0x00, 0x3F},
    SfrInfo{"ADRESH", 0x01E, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"ADCON0", 0x01F, kOneBank, K::Plain, 0x00, 0xFD},
    SfrInfo{"OPTION_REG", 0x081, kTwoApart, K::Option, 0xFF, 0xFF},
    SfrInfo{"TRISA", 0x085, kOneBank, K::Tris, 0x3F, 0x3F},
    SfrInfo{"TRISB", 0x086, kTwoApart, K::Tris, 0xFF, 0xFF},
    SfrInfo{"TRISC", 0x087, kOneBank, K::Tris, 0xFF, 0xFF},
    SfrInfo{"PIE1", 0x08C, kOneBank, K::Pie, 0x00, 0xFF},
    SfrInfo{"PIE2", 0x08D, kOneBank, K::Pie, 0x00, 0x59},
    SfrInfo{"PCON", 0x08E, kOneBank, K::Plain, 0x00, 0x03},
    SfrInfo{"SSPCON2", 0x091, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"PR2", 0x092, kOneBank, K::Plain, 0xFF, 0xFF},
    SfrInfo{"SSPADD", 0x093, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"SSPSTAT", 0x094, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"TXSTA", 0x098, kOneBank, K::Plain, 0x02, 0xF7},
    SfrInfo{"SPBRG", 0x099, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"ADRESL", 0x09E, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"EEDATA", 0x10C, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"EEADR", 0x10D, kOneBank, K::Plain, 0x00, 0xFF},
    SfrInfo{"EEDATH", 0x10E, kOneBank, K::Plain, 0x00, 0x3F},
    SfrInfo{"EEADRH", 0x10F, kOneBank, K::Plain, 0x00, 0x1F},
    SfrInfo{"EECON1", 0x18C, kOneBank, K::Eecon1, 0x00, 0x8F},
    SfrInfo{"EECON2", 0x18D, kOneBank, K::Eecon2, 0x00, 0x00},
};

// The parallel slave port's pins of the 40-pin 16F874/877(A).
constexpr std::array kSfrs16f87xPortsDE{
    SfrInfo{"PORTD", 0x008, kOneBank, K::Port, 0x00, 0xFF},
    SfrInfo{"PORTE", 0x009, kOneBank, K::Port, 0x00, 0x07},
    SfrInfo{"TRISD", 0x088, kOneBank, K::Tris, 0xFF, 0xFF},
    SfrInfo{"TRISE", 0x089, kOneBank, K::Tris, 0x07, 0xF7},
};

// Without comparators (16F87x): ADCON1 is ADFM and PCFG3:0.
constexpr std::array kSfrs16f87xAdc{
    SfrInfo{"ADCON1", 0x09F, kOneBank, K::Plain, 0x00, 0x8F},
};

// With comparators (16F87xA); ADCON1 has ADCS2 too.
constexpr std::array kSfrs16f87xaAnalog{
    SfrInfo{"CMCON", 0x09C, kOneBank, K::Plain, 0x07, 0xFF},
    SfrInfo{"CVRCON", 0x09D, kOneBank, K::Plain, 0x00, 0xEF},
    SfrInfo{"ADCON1", 0x09F, kOneBank, K::Plain, 0x00, 0xCF},
};

constexpr auto kSfrs16f873 = Join(kSfrs16f87x, kSfrs16f87xAdc);
constexpr auto kSfrs16f874 = Join(kSfrs16f87x, kSfrs16f87xPortsDE, kSfrs16f87xAdc);
constexpr auto kSfrs16f873a = Join(kSfrs16f87x, kSfrs16f87xaAnalog);
constexpr auto kSfrs16f874a = Join(kSfrs16f87x, kSfrs16f87xPortsDE, kSfrs16f87xaAnalog);

// 192 bytes, 0x20..0x7F and 0xA0..0xFF; banks 2 and 3 show banks 0 and 1.
constexpr std::array kRam16f873{
    RamBlock{0x020, 0x07F, 0},
    RamBlock{0x0A0, 0x0FF, 0},
    RamBlock{0x120, 0x17F, 0x020},
    RamBlock{0x1A0, 0x1FF, 0x0A0},
};

// 368 bytes: 0x20..0x7F, 0xA0..0xEF, 0x110..0x16F, 0x190..0x1EF; 0x70..0x7F
// seen in every bank.
constexpr std::array kRam16f876{
    RamBlock{0x020, 0x07F, 0},
    RamBlock{0x0A0, 0x0EF, 0},
    RamBlock{0x0F0, 0x0FF, 0x070},
    RamBlock{0x110, 0x16F, 0},
    RamBlock{0x170, 0x17F, 0x070},
    RamBlock{0x190, 0x1EF, 0},
    RamBlock{0x1F0, 0x1FF, 0x070},
};

constexpr std::string_view k16f84Sheet = "PIC16F8X data sheet (DS30430), section 4.2: Data Memory Organization";
constexpr std::string_view k16f84aSheet = "PIC16F84A data sheet (DS35007), section 2.2: Data Memory Organization";
constexpr std::string_view k16f62xSheet = "PIC16F62X data sheet (DS40300), section 3.2: Data Memory Organization";
constexpr std::string_view k16f62xaSheet
    = "PIC16F627A/628A/648A data sheet (DS40044), section 4.2: Data Memory Organization";
constexpr std::string_view k16f87xSheet = "PIC16F87X data sheet (DS30292), section 2.2: Data Memory Organization";
constexpr std::string_view k16f87xaSheet = "PIC16F87XA data sheet (DS39582), section 2.2: Data Memory Organization";

constexpr std::array kProcessors{
    ProcessorMap{"16f627", k16f62xSheet, 1024, 0x1FF, 128, kSfrs16f628, kRam16f628},
    ProcessorMap{"16f627a", k16f62xaSheet, 1024, 0x1FF, 128, kSfrs16f628a, kRam16f628},
    ProcessorMap{"16f628", k16f62xSheet, 2048, 0x1FF, 128, kSfrs16f628, kRam16f628},
    ProcessorMap{"16f628a", k16f62xaSheet, 2048, 0x1FF, 128, kSfrs16f628a, kRam16f628},
    ProcessorMap{"16f648a", k16f62xaSheet, 4096, 0x1FF, 256, kSfrs16f628a, kRam16f648a},
    ProcessorMap{"16f84", k16f84Sheet, 1024, 0x0CF, 64, kSfrs16f84, kRam16f84},
    ProcessorMap{"16f84a", k16f84aSheet, 1024, 0x0CF, 64, kSfrs16f84, kRam16f84},
    ProcessorMap{"16f873", k16f87xSheet, 4096, 0x1FF, 128, kSfrs16f873, kRam16f873},
    ProcessorMap{"16f873a", k16f87xaSheet, 4096, 0x1FF, 128, kSfrs16f873a, kRam16f873},
    ProcessorMap{"16f874", k16f87xSheet, 4096, 0x1FF, 128, kSfrs16f874, kRam16f873},
    ProcessorMap{"16f874a", k16f87xaSheet, 4096, 0x1FF, 128, kSfrs16f874a, kRam16f873},
    ProcessorMap{"16f876", k16f87xSheet, 8192, 0x1FF, 256, kSfrs16f873, kRam16f876},
    ProcessorMap{"16f876a", k16f87xaSheet, 8192, 0x1FF, 256, kSfrs16f873a, kRam16f876},
    ProcessorMap{"16f877", k16f87xSheet, 8192, 0x1FF, 256, kSfrs16f874, kRam16f876},
    ProcessorMap{"16f877a", k16f87xaSheet, 8192, 0x1FF, 256, kSfrs16f874a, kRam16f876},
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
