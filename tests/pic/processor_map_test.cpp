// The processor maps held against gputils' processor headers (the register
// names and addresses, __MAXRAM, __BADRAM and the bits each register's
// section names), against the data sheets' mirrors, which the headers do not
// give, and against themselves.

#include "processor_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gatecalc::pic {

// A failing case names its processor, not the bytes of its map.
void PrintTo(const ProcessorMap& map, std::ostream* out)
{
    *out << map.name;
}

namespace {

namespace fs = std::filesystem;

constexpr int kAddresses = 0x200;

// What a data address names: an SFR of the table or a RAM cell (the address
// in the block that owns it), and how many entries claim it.
struct Decoded {
    const SfrInfo* sfr = nullptr;
    int ramCell = -1;
    int claims = 0;

    bool Implemented() const { return sfr != nullptr || ramCell >= 0; }
    bool operator==(const Decoded& other) const { return sfr == other.sfr && ramCell == other.ramCell; }
};

using DecodedMap = std::array<Decoded, kAddresses>;

Decoded& At(DecodedMap& decoded, int address)
{
    return decoded[static_cast<std::size_t>(address)];
}

const Decoded& At(const DecodedMap& decoded, int address)
{
    return decoded[static_cast<std::size_t>(address)];
}

DecodedMap Decode(const ProcessorMap& map)
{
    DecodedMap decoded{};
    for (const SfrInfo& sfr : map.sfrs) {
        for (int bank = 0; bank < 4; ++bank) {
            const int address = sfr.address + 0x80 * bank;
            if ((sfr.mirrors >> bank & 1) != 0 && address < kAddresses) {
                At(decoded, address).sfr = &sfr;
                ++At(decoded, address).claims;
            }
        }
    }
    for (const RamBlock& block : map.ram) {
        for (int address = block.first; address <= block.last && address < kAddresses; ++address) {
            At(decoded, address).ramCell = block.mirrorOf != 0 ? block.mirrorOf + address - block.first : address;
            ++At(decoded, address).claims;
        }
    }
    return decoded;
}

std::string Hex(int value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + text;
}

// What a processor header of gputils says about the data memory.
struct Header {
    std::vector<std::pair<std::string, int>> registers; // NAME EQU H'xxxx' of the register files
    std::map<std::string, int> namedBits; // the bits a register's "NAME Bits" section names
    int maxRam = -1;
    std::set<int> badRam;

    bool Lists(const std::string& name, int address) const
    {
        return std::find(registers.begin(), registers.end(), std::pair(name, address)) != registers.end();
    }
};

Header ReadHeader(const fs::path& path)
{
    static const std::regex kEqu(R"(^(\w+)\s+EQU\s+H'([0-9A-Fa-f]+)')");
    static const std::regex kBitsSection(R"(^;-----\s+(\w+)\s+Bits\b)");
    static const std::regex kMaxRam(R"(__MAXRAM\s+H'([0-9A-Fa-f]+)')");
    static const std::regex kBadRam(R"(__BADRAM\s+H'([0-9A-Fa-f]+)'(\s*-\s*H'([0-9A-Fa-f]+)')?)");
    enum class Section { Other, RegisterFiles, Bits };
    Header header;
    Section section = Section::Other;
    std::string bitsOf;
    std::ifstream in(path);
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        const auto number = [&match](std::size_t group) { return std::stoi(match[group].str(), nullptr, 16); };
        if (line.find("----- Register Files") != std::string::npos) {
            section = Section::RegisterFiles;
        } else if (std::regex_search(line, match, kBitsSection)) {
            section = Section::Bits;
            bitsOf = match[1].str();
        } else if (line.rfind(";-----", 0) == 0 && line.rfind(";-----Bank", 0) != 0) {
            section = Section::Other; // the banks' markers stay inside the register files
        } else if (line.rfind(";=====", 0) == 0) {
            section = Section::Other;
        } else if (std::regex_search(line, match, kEqu) && section == Section::RegisterFiles) {
            header.registers.emplace_back(match[1].str(), number(2));
        } else if (std::regex_search(line, match, kEqu) && section == Section::Bits) {
            header.namedBits[bitsOf] |= 1 << number(2);
        } else if (std::regex_search(line, match, kMaxRam)) {
            header.maxRam = number(1);
        } else if (std::regex_search(line, match, kBadRam)) {
            const int first = number(1);
            const int last = match[3].matched ? number(3) : first;
            for (int address = first; address <= last; ++address)
                header.badRam.insert(address);
        }
    }
    return header;
}

// Where gpasm looks for its headers; Debian installs them in /usr/share.
fs::path HeaderFolder()
{
    const char* configured = std::getenv("GPUTILS_HEADER_PATH");
    return configured != nullptr && *configured != '\0' ? fs::path(configured) : fs::path("/usr/share/gputils/header");
}

struct MapName {
    std::string operator()(const ::testing::TestParamInfo<ProcessorMap>& info) const
    {
        return std::string(info.param.name);
    }
};

class ProcessorHeader : public ::testing::TestWithParam<ProcessorMap> {
protected:
    void SetUp() override
    {
        if (!fs::is_directory(HeaderFolder()))
            GTEST_SKIP() << "no gputils headers in " << HeaderFolder().string() << " (package gputils)";
        const fs::path path = HeaderFolder() / ("p" + std::string(GetParam().name) + ".inc");
        ASSERT_TRUE(fs::is_regular_file(path)) << path.string();
        header_ = ReadHeader(path);
        ASSERT_FALSE(header_.registers.empty()) << path.string();
        decoded_ = Decode(GetParam());
    }

    Header header_;
    DecodedMap decoded_{};
};

// Every register the header names is one of ours at that address: under its
// own name, or under the name the header gives its other half there (TMR1
// and TMR1L, CCPR1 and CCPR1L).
TEST_P(ProcessorHeader, EveryHeaderRegisterIsOursAtItsAddress)
{
    for (const auto& [name, address] : header_.registers) {
        SCOPED_TRACE(name + " at " + Hex(address));
        ASSERT_LT(address, kAddresses);
        const SfrInfo* sfr = At(decoded_, address).sfr;
        ASSERT_NE(sfr, nullptr);
        EXPECT_TRUE(sfr->name == name || header_.Lists(std::string(sfr->name), address)) << "ours: " << sfr->name;
    }
}

TEST_P(ProcessorHeader, EveryRegisterOfOursIsTheHeaders)
{
    for (const SfrInfo& sfr : GetParam().sfrs)
        EXPECT_TRUE(header_.Lists(std::string(sfr.name), sfr.address)) << sfr.name << " at " << Hex(sfr.address);
}

TEST_P(ProcessorHeader, UnimplementedAddressesAreTheHeadersBadRam)
{
    ASSERT_EQ(GetParam().maxRam, header_.maxRam);
    for (int address = 0; address <= header_.maxRam; ++address)
        EXPECT_EQ(!At(decoded_, address).Implemented(), header_.badRam.count(address) == 1) << Hex(address);
}

// Bits the data sheets show as read/write but reserved ("maintain clear"),
// for which the headers name no bit.
struct ReservedBits {
    std::string_view processors;
    std::string_view registers;
    int bits;
};

constexpr std::array kReservedBits{
    // PSPIF and PSPIE of the 28-pin parts, which have no parallel slave port.
    ReservedBits{"16f873 16f876 16f873a 16f876a", "PIR1 PIE1", 0x80},
    // Bit 6 of PIR2 and PIE2, which the A parts give the comparators.
    ReservedBits{"16f873 16f874 16f876 16f877", "PIR2 PIE2", 0x40},
};

bool InList(std::string_view list, std::string_view word)
{
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(' ', start), list.size());
        if (list.substr(start, end - start) == word)
            return true;
        start = end + 1;
    }
    return false;
}

int Reserved(std::string_view processor, std::string_view sfr)
{
    int bits = 0;
    for (const ReservedBits& reserved : kReservedBits) {
        if (InList(reserved.processors, processor) && InList(reserved.registers, sfr))
            bits |= reserved.bits;
    }
    return bits;
}

TEST_P(ProcessorHeader, ImplementedBitsAreTheBitsTheHeaderNames)
{
    for (const SfrInfo& sfr : GetParam().sfrs) {
        const auto named = header_.namedBits.find(std::string(sfr.name));
        if (named != header_.namedBits.end()) {
            EXPECT_EQ(Hex(sfr.implemented), Hex(named->second | Reserved(GetParam().name, sfr.name))) << sfr.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Processors, ProcessorHeader, ::testing::ValuesIn(Processors()), MapName());

class ProcessorMapShape : public ::testing::TestWithParam<ProcessorMap> { };

TEST_P(ProcessorMapShape, EveryAddressIsClaimedOnceAtMost)
{
    const DecodedMap decoded = Decode(GetParam());
    for (int address = 0; address < kAddresses; ++address)
        EXPECT_LE(At(decoded, address).claims, 1) << Hex(address);
}

TEST_P(ProcessorMapShape, RegistersSitInTheirLowestBankWithinMaxRam)
{
    const ProcessorMap& map = GetParam();
    std::set<std::string_view> names;
    for (const SfrInfo& sfr : map.sfrs) {
        SCOPED_TRACE(std::string(sfr.name));
        EXPECT_TRUE(names.insert(sfr.name).second) << "named twice";
        EXPECT_EQ(sfr.mirrors & 0xF1, 0x01) << "bit 0 is the register's own address; four banks";
        for (int bank = 1; bank < 4; ++bank) {
            if ((sfr.mirrors >> bank & 1) != 0) {
                EXPECT_LT(sfr.address + 0x80 * bank, kAddresses) << "bank " << bank;
            }
        }
        EXPECT_LE(sfr.address, map.maxRam);
        EXPECT_EQ(sfr.powerOnValue & ~sfr.implemented, 0) << "a power-on value in missing bits";
    }
}

TEST_P(ProcessorMapShape, RamMirrorsShowCellsOfTheirOwnWithinMaxRam)
{
    const ProcessorMap& map = GetParam();
    const auto ownBlock = [&map](int first, int last) {
        return std::any_of(map.ram.begin(), map.ram.end(), [first, last](const RamBlock& block) {
            return block.mirrorOf == 0 && block.first <= first && last <= block.last;
        });
    };
    for (const RamBlock& block : map.ram) {
        SCOPED_TRACE(Hex(block.first) + ".." + Hex(block.last));
        EXPECT_LE(block.first, block.last);
        EXPECT_LT(block.last, kAddresses);
        if (block.mirrorOf == 0) {
            EXPECT_LE(block.last, map.maxRam);
        } else {
            EXPECT_TRUE(ownBlock(block.mirrorOf, block.mirrorOf + block.last - block.first)) << Hex(block.mirrorOf);
        }
    }
}

// A chip with two banks (the 16F84) selects nothing with RP1 or IRP: banks 2
// and 3 are banks 0 and 1 again.
TEST_P(ProcessorMapShape, TwoBanksRepeatAboveMaxRam)
{
    const ProcessorMap& map = GetParam();
    if (map.maxRam >= 0x100)
        return;
    const DecodedMap decoded = Decode(map);
    for (int address = 0x100; address < kAddresses; ++address)
        EXPECT_TRUE(At(decoded, address) == At(decoded, address - 0x100)) << Hex(address);
}

SfrKind KindByName(std::string_view name)
{
    static const std::map<std::string_view, SfrKind> kByName{
        {"INDF", SfrKind::Indf},
        {"TMR0", SfrKind::Tmr0},
        {"PCL", SfrKind::Pcl},
        {"STATUS", SfrKind::Status},
        {"FSR", SfrKind::Fsr},
        {"PCLATH", SfrKind::Pclath},
        {"INTCON", SfrKind::Intcon},
        {"OPTION_REG", SfrKind::Option},
        {"EECON1", SfrKind::Eecon1},
        {"EECON2", SfrKind::Eecon2},
        {"T1CON", SfrKind::T1con},
        {"T2CON", SfrKind::T2con},
    };
    if (const auto found = kByName.find(name); found != kByName.end())
        return found->second;
    if (name.size() == 5 && name.substr(0, 4) == "PORT")
        return SfrKind::Port;
    if (name.size() == 5 && name.substr(0, 4) == "TRIS")
        return SfrKind::Tris;
    if (name == "PIE1" || name == "PIE2")
        return SfrKind::Pie;
    return SfrKind::Plain;
}

TEST_P(ProcessorMapShape, KindsFollowTheNamesAndTheCoreHasEachOfItsRegisters)
{
    std::map<SfrKind, int> count;
    for (const SfrInfo& sfr : GetParam().sfrs) {
        EXPECT_EQ(sfr.kind, KindByName(sfr.name)) << sfr.name;
        ++count[sfr.kind];
    }
    for (const SfrKind kind : {SfrKind::Indf, SfrKind::Tmr0, SfrKind::Pcl, SfrKind::Status, SfrKind::Fsr,
             SfrKind::Pclath, SfrKind::Intcon, SfrKind::Option, SfrKind::Eecon1, SfrKind::Eecon2})
        EXPECT_EQ(count[kind], 1) << static_cast<int>(kind);
}

INSTANTIATE_TEST_SUITE_P(Processors, ProcessorMapShape, ::testing::ValuesIn(Processors()), MapName());

// Mirrors from the data sheets' register file maps, which the headers leave
// out: two addresses that name one register or cell, or two that do not.
struct MirrorCase {
    std::string_view processor;
    int address;
    int other;
    bool same;
};

constexpr std::array kMirrorCases{
    // STATUS, FSR, PCLATH, INTCON, PCL and INDF in all four banks; TMR0 and
    // PORTB in banks 0 and 2, OPTION_REG and TRISB in 1 and 3, PORTA and
    // TRISA in one bank; 0x70..0x7F in every bank, the rest in one.
    MirrorCase{"16f628a", 0x100, 0x000, true},
    MirrorCase{"16f628a", 0x182, 0x002, true},
    MirrorCase{"16f628a", 0x183, 0x003, true},
    MirrorCase{"16f628a", 0x104, 0x004, true},
    MirrorCase{"16f628a", 0x18A, 0x00A, true},
    MirrorCase{"16f628a", 0x08B, 0x00B, true},
    MirrorCase{"16f628a", 0x101, 0x001, true},
    MirrorCase{"16f628a", 0x106, 0x006, true},
    MirrorCase{"16f628a", 0x181, 0x081, true},
    MirrorCase{"16f628a", 0x186, 0x086, true},
    MirrorCase{"16f628a", 0x085, 0x005, false},
    MirrorCase{"16f628a", 0x086, 0x006, false},
    MirrorCase{"16f628a", 0x0F0, 0x070, true},
    MirrorCase{"16f628a", 0x17F, 0x07F, true},
    MirrorCase{"16f628a", 0x1F8, 0x078, true},
    MirrorCase{"16f628a", 0x0A0, 0x020, false},
    MirrorCase{"16f628a", 0x120, 0x020, false},
    MirrorCase{"16f628a", 0x120, 0x0A0, false},
    MirrorCase{"16f648a", 0x16F, 0x06F, false},
    MirrorCase{"16f648a", 0x16F, 0x0EF, false},
    MirrorCase{"16f648a", 0x1FF, 0x07F, true},
    // Two banks: 0x0C..0x4F everywhere, the SFRs of bank 0 again with RP1.
    MirrorCase{"16f84a", 0x08C, 0x00C, true},
    MirrorCase{"16f84a", 0x1CF, 0x04F, true},
    MirrorCase{"16f84a", 0x083, 0x003, true},
    MirrorCase{"16f84a", 0x08B, 0x00B, true},
    MirrorCase{"16f84a", 0x105, 0x005, true},
    MirrorCase{"16f84a", 0x185, 0x085, true},
    MirrorCase{"16f84a", 0x081, 0x001, false},
    MirrorCase{"16f84a", 0x088, 0x008, false},
    // 192 bytes, banks 2 and 3 showing banks 0 and 1; 0xF0..0xFF of its own.
    MirrorCase{"16f873", 0x120, 0x020, true},
    MirrorCase{"16f873", 0x1FF, 0x0FF, true},
    MirrorCase{"16f873", 0x0F0, 0x070, false},
    MirrorCase{"16f874a", 0x1A0, 0x0A0, true},
    MirrorCase{"16f874a", 0x088, 0x008, false},
    // 368 bytes: 0x70..0x7F in every bank.
    MirrorCase{"16f877", 0x1F0, 0x070, true},
    MirrorCase{"16f877", 0x170, 0x070, true},
    MirrorCase{"16f877", 0x110, 0x010, false},
    MirrorCase{"16f877", 0x190, 0x110, false},
    MirrorCase{"16f877", 0x106, 0x006, true},
    MirrorCase{"16f877a", 0x18C, 0x10C, false},
    MirrorCase{"16f876a", 0x1EF, 0x16F, false},
};

TEST(ProcessorMaps, MirrorsAreTheDataSheets)
{
    for (const MirrorCase& mirror : kMirrorCases) {
        SCOPED_TRACE(std::string(mirror.processor) + ": " + Hex(mirror.address) + " and " + Hex(mirror.other));
        const ProcessorMap* map = FindProcessor(mirror.processor);
        ASSERT_NE(map, nullptr);
        const DecodedMap decoded = Decode(*map);
        EXPECT_TRUE(At(decoded, mirror.address).Implemented());
        EXPECT_TRUE(At(decoded, mirror.other).Implemented());
        EXPECT_EQ(At(decoded, mirror.address) == At(decoded, mirror.other), mirror.same);
    }
}

// Power-on values and bits from the data sheets' register summaries, where
// the headers say nothing: a power-on value, or bits that have no name.
struct RegisterCase {
    std::string_view processor;
    std::string_view sfr;
    int powerOn;
    int implemented;
};

constexpr std::array kRegisterCases{
    RegisterCase{"16f84a", "STATUS", 0x18, 0xFF}, // RP1 and IRP are plain bits
    RegisterCase{"16f84a", "TRISA", 0x1F, 0x1F},
    RegisterCase{"16f84a", "OPTION_REG", 0xFF, 0xFF},
    RegisterCase{"16f84", "EEADR", 0x00, 0xFF},
    RegisterCase{"16f627", "EEADR", 0x00, 0x7F},
    RegisterCase{"16f628", "EEADR", 0x00, 0x7F},
    RegisterCase{"16f627a", "EEADR", 0x00, 0xFF},
    RegisterCase{"16f628a", "EEADR", 0x00, 0xFF},
    RegisterCase{"16f648a", "EEADR", 0x00, 0xFF},
    RegisterCase{"16f628a", "PCON", 0x08, 0x0B},
    RegisterCase{"16f628a", "TXSTA", 0x02, 0xF7},
    RegisterCase{"16f628a", "PR2", 0xFF, 0xFF},
    RegisterCase{"16f628a", "TRISB", 0xFF, 0xFF},
    RegisterCase{"16f876", "PCON", 0x00, 0x03},
    RegisterCase{"16f876", "TRISA", 0x3F, 0x3F},
    RegisterCase{"16f877", "TRISE", 0x07, 0xF7},
    RegisterCase{"16f877", "PORTE", 0x00, 0x07},
    RegisterCase{"16f877", "EEDATH", 0x00, 0x3F},
    RegisterCase{"16f877", "EEADRH", 0x00, 0x1F},
    RegisterCase{"16f877a", "CMCON", 0x07, 0xFF},
    RegisterCase{"16f877a", "PIR2", 0x00, 0x59},
};

TEST(ProcessorMaps, PowerOnValuesAndBitsAreTheDataSheets)
{
    for (const RegisterCase& expected : kRegisterCases) {
        SCOPED_TRACE(std::string(expected.processor) + " " + std::string(expected.sfr));
        const ProcessorMap* map = FindProcessor(expected.processor);
        ASSERT_NE(map, nullptr);
        const auto sfr = std::find_if(
            map->sfrs.begin(), map->sfrs.end(), [&expected](const SfrInfo& info) { return info.name == expected.sfr; });
        ASSERT_NE(sfr, map->sfrs.end());
        EXPECT_EQ(Hex(sfr->powerOnValue), Hex(expected.powerOn));
        EXPECT_EQ(Hex(sfr->implemented), Hex(expected.implemented));
    }
}

TEST(ProcessorMaps, AreInTheOrderOfTheirNames)
{
    const auto maps = Processors();
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(std::adjacent_find(maps.begin(), maps.end(),
                  [](const ProcessorMap& a, const ProcessorMap& b) { return a.name >= b.name; }),
        maps.end());
}

TEST(ProcessorMaps, FindsEachByTheNamesGpasmTakes)
{
    for (const ProcessorMap& map : Processors()) {
        std::string upper(map.name);
        std::transform(upper.begin(), upper.end(), upper.begin(),
            [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        for (const std::string& name : {std::string(map.name), "p" + std::string(map.name), "PIC" + upper})
            EXPECT_EQ(FindProcessor(name), &map) << name;
    }
}

TEST(ProcessorMaps, FindsNamesInAnyCaseAndNoOthers)
{
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"16F628A", "16f628a"},
        {"P16f84A", "16f84a"},
        {"pIc16f877", "16f877"},
        {"", ""},
        {"p", ""},
        {"pic", ""},
        {"16f628b", ""},
        {"16f628aa", ""},
        {"16f62", ""},
        {"12f675", ""},
        {"pp16f628a", ""},
        {"picp16f628a", ""},
        {" 16f628a", ""},
        {"16f628a ", ""},
        {"pic-16f628a", ""},
    };
    for (const auto& [text, name] : cases) {
        const ProcessorMap* found = FindProcessor(text);
        EXPECT_EQ(found == nullptr ? std::string_view() : found->name, name) << '"' << text << '"';
    }
}

} // namespace
} // namespace gatecalc::pic
