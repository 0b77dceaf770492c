#include "gpsim_random_program.h"

#include "core.h"
#include "gpsim_addresses.h"
#include "gpsim_encoding.h"
#include "hex_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>

namespace gatecalc::pic::gpsim {

namespace {

// The core's registers that are at the same place in every bank of every
// processor here, and STATUS's bits.
constexpr std::uint8_t kIndf = 0x00;
constexpr std::uint8_t kPcl = 0x02;
constexpr std::uint8_t kStatus = 0x03;
constexpr std::uint8_t kFsr = 0x04;
constexpr std::uint8_t kPclath = 0x0A;
constexpr std::uint8_t kIntcon = 0x0B;
constexpr std::uint8_t kCarry = 0;
constexpr std::uint8_t kRp0 = 5;
constexpr std::uint8_t kRp1 = 6;
constexpr std::uint8_t kIrp = 7;
constexpr std::uint8_t kT0cs = 0x20; // OPTION_REG: timer 0 counts T0CKI, not cycles

constexpr std::uint16_t kPageWords = 0x800;
constexpr std::uint16_t kMaxBlockWords = 48; // no block puts more into the main line
constexpr int kStackLevels = 8;

constexpr std::array kByteOps{Op::Addwf, Op::Andwf, Op::Clrf, Op::Clrw, Op::Comf, Op::Decf, Op::Incf, Op::Iorwf,
    Op::Movf, Op::Movwf, Op::Nop, Op::Rlf, Op::Rrf, Op::Subwf, Op::Swapf, Op::Xorwf};
// The operations that read their file register and write it back or to W.
constexpr std::array kReadingOps{Op::Addwf, Op::Andwf, Op::Comf, Op::Decf, Op::Incf, Op::Iorwf, Op::Movf, Op::Rlf,
    Op::Rrf, Op::Subwf, Op::Swapf, Op::Xorwf};
constexpr std::array kLiteralOps{Op::Addlw, Op::Andlw, Op::Iorlw, Op::Movlw, Op::Sublw, Op::Xorlw};
// Bytes on the edges of C, DC and Z.
constexpr std::array<std::uint8_t, 14> kEdgeBytes{
    0x00, 0x01, 0x02, 0x07, 0x08, 0x0F, 0x10, 0x7F, 0x80, 0x81, 0xF0, 0xF8, 0xFE, 0xFF};

std::uint8_t Offset(std::uint16_t address)
{
    return static_cast<std::uint8_t>(address & 0x7F);
}

int BankOf(std::uint16_t address)
{
    return address >> 7;
}

class Generator {
public:
    Generator(const ProcessorMap& map, std::uint32_t seed)
        : map_(map)
        , rng_(seed)
        , image_(map.programWords, kErasedWord)
        , used_(map.programWords, false)
        , sfrAt_(AddressesOf(map).sfr)
    {
        // The main line stays in page 0; blocks of their own go above it.
        mainLimit_ = static_cast<std::uint16_t>(std::min<int>(0x300, map.programWords / 2));
        for (const RamBlock& block : map.ram) {
            for (std::uint32_t address = block.first; address <= block.last; ++address)
                ram_[static_cast<std::size_t>(BankOf(static_cast<std::uint16_t>(address)))].push_back(
                    static_cast<std::uint16_t>(address));
        }
    }

    RandomProgram Generate(std::uint32_t seed)
    {
        // The EEPROM blank (0, as gpsim has it) but for a few bytes.
        eeprom_.assign(map_.eepromBytes, 0);
        for (int i = 0; i < 8 && map_.eepromBytes > 0; ++i) {
            eepromWritten_.push_back(static_cast<std::uint16_t>(Below(map_.eepromBytes)));
            eeprom_[eepromWritten_.back()] = Byte();
        }
        RandomProgram program;
        program.seed = seed;
        const int blocks = 8 + static_cast<int>(Below(17));
        for (int i = 0; i < blocks && here_ + kMaxBlockWords < mainLimit_; ++i) {
            const std::string name = RandomBlock();
            if (!name.empty())
                program.blocks.push_back(HexText(blockStart_, 4) + " " + name);
        }
        EnsurePage(pclath_, 0);
        program.endAddress = here_;
        Emit(JumpOp(Op::Goto, here_));
        std::size_t last = image_.size();
        while (last > 0 && !used_[last - 1])
            --last;
        program.image.words.assign(image_.begin(), image_.begin() + static_cast<std::ptrdiff_t>(last));
        program.image.config = QuietConfig(map_);
        program.image.eeprom = eeprom_;
        return program;
    }

private:
    // Randomness: the same on every platform for a seed (the standard
    // distributions are not).
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(rng_() & 0xFF); }
    std::uint8_t Value() { return Chance(45) ? kEdgeBytes[Below(kEdgeBytes.size())] : Byte(); }
    template <typename T, std::size_t N> T Pick(const std::array<T, N>& items) { return items[Below(N)]; }
    template <typename T> T Pick(const std::vector<T>& items)
    {
        return items[Below(static_cast<std::uint32_t>(items.size()))];
    }
    std::uint8_t Bit() { return static_cast<std::uint8_t>(Below(8)); }

    // Program memory.
    void Put(std::uint16_t address, std::uint16_t word)
    {
        image_[address] = word;
        used_[address] = true;
    }
    void Emit(std::uint16_t word) { Put(here_++, word); }
    void EmitAt(std::uint16_t& at, std::uint16_t word) { Put(at++, word); }

    // A free run of size words that stays in one page: in page when it is
    // not -1, across a 256-word boundary when straddle is set.
    std::optional<std::uint16_t> Allocate(std::uint16_t size, int page, bool straddle)
    {
        const int words = map_.programWords;
        for (int attempt = 0; attempt < 64; ++attempt) {
            int start = 0;
            if (straddle) {
                const int boundaries = words / 256;
                start = static_cast<int>(Below(static_cast<std::uint32_t>(boundaries - 1)) + 1) * 256
                    - static_cast<int>(Below(size - 1U) + 1);
            } else {
                start = static_cast<int>(Below(static_cast<std::uint32_t>(words)));
            }
            if (page >= 0)
                start = page * kPageWords + start % kPageWords;
            const int end = start + size;
            if (start < mainLimit_ || end > words || start / kPageWords != (end - 1) / kPageWords)
                continue;
            if (std::none_of(used_.begin() + start, used_.begin() + end, [](bool used) { return used; })) {
                std::fill(used_.begin() + start, used_.begin() + end, true);
                return static_cast<std::uint16_t>(start);
            }
        }
        return std::nullopt;
    }

    std::uint32_t Pages() const { return std::max(1U, static_cast<std::uint32_t>(map_.programWords / kPageWords)); }
    static int PageOf(std::uint16_t address) { return address / kPageWords; }

    // PCLATH: known is what the code at 'at' finds there.
    void SetPclathBits(std::uint16_t* at, std::uint8_t& known, std::uint8_t value, std::uint8_t bits, bool force)
    {
        for (std::uint8_t bit = 0; bit < 5; ++bit) {
            const std::uint8_t mask = static_cast<std::uint8_t>(1U << bit);
            if ((bits & mask) == 0 || (!force && (known & mask) == (value & mask)))
                continue;
            const std::uint16_t word = BitOp((value & mask) != 0 ? Op::Bsf : Op::Bcf, kPclath, bit);
            if (at != nullptr)
                EmitAt(*at, word);
            else
                Emit(word);
        }
        known = static_cast<std::uint8_t>((known & ~bits) | (value & bits));
    }
    void EnsurePage(std::uint8_t& known, int page)
    {
        SetPclathBits(nullptr, known, static_cast<std::uint8_t>(page << 3), 0x18, false);
    }
    void SetPclath(std::uint8_t value) { SetPclathBits(nullptr, pclath_, value, 0x1F, false); }
    // Both page bits written whatever they were: for code reached with either.
    void ForcePage(std::uint16_t* at, int page)
    {
        std::uint8_t unknown = 0;
        SetPclathBits(at, unknown, static_cast<std::uint8_t>(page << 3), 0x18, true);
    }

    // Banks: every block starts and ends in bank 0 with IRP clear.
    void SelectBank(int from, int to)
    {
        if ((from & 1) != (to & 1))
            Emit(BitOp((to & 1) != 0 ? Op::Bsf : Op::Bcf, kStatus, kRp0));
        if ((from & 2) != (to & 2))
            Emit(BitOp((to & 2) != 0 ? Op::Bsf : Op::Bcf, kStatus, kRp1));
    }
    // After STATUS was an operand: bank 0 and IRP clear again, whatever they were.
    void ClearBankBits()
    {
        Emit(BitOp(Op::Bcf, kStatus, kRp0));
        Emit(BitOp(Op::Bcf, kStatus, kRp1));
        Emit(BitOp(Op::Bcf, kStatus, kIrp));
    }
    int RandomBank()
    {
        for (;;) {
            const int bank = Chance(40) ? 0 : static_cast<int>(Below(4));
            if (!ram_[static_cast<std::size_t>(bank)].empty())
                return bank;
        }
    }
    // A RAM address of the bank; its offset is RAM (or a mirror of it, or
    // nothing) in every bank, so a store to it is harmless whatever the bank.
    std::uint8_t Cell(int bank = 0) { return Offset(Pick(ram_[static_cast<std::size_t>(bank)])); }
    std::uint8_t OtherCell(std::uint8_t not1, std::uint8_t not2 = 0xFF)
    {
        for (;;) {
            const std::uint8_t cell = Cell();
            if (cell != not1 && cell != not2)
                return cell;
        }
    }

    // W and STATUS into RAM of the current bank.
    void SaveWAndStatus(int bank = 0)
    {
        Emit(FileOp(Op::Movwf, Cell(bank), true));
        Emit(FileOp(Op::Swapf, kStatus, false)); // swapf leaves the flags alone
        Emit(FileOp(Op::Movwf, Cell(bank), true));
    }

    void SetCarry() { Emit(BitOp(Chance(50) ? Op::Bsf : Op::Bcf, kStatus, kCarry)); }

    // A word of a literal operation, now and then in one of its other
    // encodings (the bits the data sheet shows as x).
    std::uint16_t Literal(Op op, std::uint8_t k)
    {
        std::uint16_t word = LiteralOp(op, k);
        if (Chance(15)) {
            if (op == Op::Movlw || op == Op::Retlw)
                word = static_cast<std::uint16_t>(word | (Below(4) << 8));
            else if ((op == Op::Addlw || op == Op::Sublw) && k != 0xFF) // 0x3FFF is an erased word to gpsim
                word = static_cast<std::uint16_t>(word | 0x0100);
        }
        return word;
    }

    std::string RandomBlock()
    {
        blockStart_ = here_;
        struct Kind {
            int weight;
            std::string (Generator::*make)();
        };
        static constexpr std::array kKinds{Kind{20, &Generator::ByteOps}, Kind{10, &Generator::LiteralOps},
            Kind{12, &Generator::Skips}, Kind{8, &Generator::Loop}, Kind{8, &Generator::StatusOperand},
            Kind{10, &Generator::Indirect}, Kind{6, &Generator::RetlwTable}, Kind{5, &Generator::JumpTable},
            Kind{6, &Generator::CallChain}, Kind{5, &Generator::FarCode}, Kind{6, &Generator::Ports},
            Kind{4, &Generator::EepromRead}, Kind{4, &Generator::PclRead}, Kind{4, &Generator::PclathOperand},
            Kind{5, &Generator::Misc}};
        int total = 0;
        for (const Kind& kind : kKinds)
            total += kind.weight;
        int pick = static_cast<int>(Below(static_cast<std::uint32_t>(total)));
        for (const Kind& kind : kKinds) {
            if (pick < kind.weight)
                return (this->*kind.make)();
            pick -= kind.weight;
        }
        return {};
    }

    std::string ByteOps()
    {
        const int bank = RandomBank();
        SelectBank(0, bank);
        const std::uint8_t cell = Cell(bank);
        Emit(LiteralOp(Op::Movlw, Value()));
        Emit(FileOp(Op::Movwf, cell, true));
        if (Chance(60))
            SetCarry();
        Emit(Literal(Op::Movlw, Value()));
        const int ops = 1 + static_cast<int>(Below(3));
        for (int i = 0; i < ops; ++i)
            Emit(FileOp(Pick(kByteOps), cell, Chance(50)));
        SaveWAndStatus(bank);
        SelectBank(bank, 0);
        return "byte operations in bank " + std::to_string(bank);
    }

    std::string LiteralOps()
    {
        Emit(Literal(Op::Movlw, Value()));
        const int ops = 1 + static_cast<int>(Below(3));
        for (int i = 0; i < ops; ++i) {
            if (Chance(30))
                SetCarry();
            Emit(Literal(Pick(kLiteralOps), Value()));
            SaveWAndStatus();
        }
        return "literal operations";
    }

    // A single-word instruction that a skip may pass over; PCLATH's page
    // bits are 0 already.
    void SkippableInstruction(std::uint8_t avoid)
    {
        switch (Below(5)) {
        case 0:
            Emit(FileOp(Op::Incf, OtherCell(avoid), true));
            break;
        case 1:
            Emit(Literal(Op::Movlw, Value()));
            break;
        case 2:
            Emit(BitOp(Op::Bsf, OtherCell(avoid), Bit()));
            break;
        case 3:
            Emit(FileOp(Op::Clrw, 0, false));
            break;
        default: // a goto over the next word
            Emit(JumpOp(Op::Goto, static_cast<std::uint16_t>(here_ + 2)));
            Emit(FileOp(Op::Comf, OtherCell(avoid), true));
            break;
        }
    }

    std::string Skips()
    {
        EnsurePage(pclath_, 0);
        const std::uint8_t cell = Cell();
        const Op op = Pick(std::array{Op::Btfsc, Op::Btfss, Op::Decfsz, Op::Incfsz});
        std::uint8_t value = Value();
        if (op == Op::Decfsz && Chance(50))
            value = Chance(70) ? 1 : 0;
        if (op == Op::Incfsz && Chance(50))
            value = Chance(70) ? 0xFF : 0;
        Emit(LiteralOp(Op::Movlw, value));
        Emit(FileOp(Op::Movwf, cell, true));
        if (op == Op::Btfsc || op == Op::Btfss)
            Emit(BitOp(op, cell, Bit()));
        else
            Emit(FileOp(op, cell, Chance(60)));
        SkippableInstruction(cell);
        SaveWAndStatus();
        return "skip";
    }

    std::string Loop()
    {
        const std::uint8_t counter = Cell();
        const std::uint8_t turns = static_cast<std::uint8_t>(1 + Below(5));
        EnsurePage(pclath_, 0);
        Emit(LiteralOp(Op::Movlw, turns));
        Emit(FileOp(Op::Movwf, counter, true));
        const std::uint16_t top = here_;
        const int body = 1 + static_cast<int>(Below(3));
        for (int i = 0; i < body; ++i) {
            const std::uint8_t cell = OtherCell(counter);
            if (Chance(25)) {
                Emit(BitOp(Chance(50) ? Op::Btfsc : Op::Btfss, cell, Bit()));
                Emit(FileOp(Op::Incf, OtherCell(counter), true));
            } else {
                Emit(FileOp(Pick(kReadingOps), cell, Chance(60)));
            }
        }
        Emit(FileOp(Op::Decfsz, counter, true));
        Emit(JumpOp(Op::Goto, top));
        SaveWAndStatus();
        return "loop of " + std::to_string(turns);
    }

    // A byte operation on STATUS (f is STATUS or INDF pointing at it). One
    // that sets flags writes its result to W: with STATUS as its destination
    // the data sheets keep the result out of C, DC and Z ("clrf STATUS
    // leaves 000u u1uu"), and gpsim writes it there (gpsim_deviation_test.cpp).
    std::uint16_t StatusDestinationOp(std::uint8_t f)
    {
        const Op op = Pick(kByteOps);
        if (op == Op::Clrf)
            return FileOp(Op::Clrw, 0, false);
        const bool keepsFlags = op == Op::Movwf || op == Op::Swapf || op == Op::Nop;
        return FileOp(op, f, keepsFlags && Chance(70));
    }

    std::string StatusOperand()
    {
        const std::uint8_t cell = Cell();
        Emit(LiteralOp(Op::Movlw, Value()));
        Emit(FileOp(Op::Movwf, cell, true));
        if (Chance(50))
            SetCarry();
        Emit(LiteralOp(Op::Movlw, Value()));
        switch (Below(4)) {
        case 0:
            Emit(FileOp(Op::Movwf, kStatus, true));
            break;
        case 1:
            Emit(BitOp(Chance(50) ? Op::Bsf : Op::Bcf, kStatus, Bit()));
            break;
        case 2:
            Emit(BitOp(Chance(50) ? Op::Btfsc : Op::Btfss, kStatus, Bit()));
            Emit(FileOp(Op::Incf, OtherCell(cell), true));
            break;
        default:
            Emit(StatusDestinationOp(kStatus));
            break;
        }
        // W first, in whatever bank STATUS now selects (cell's offset is
        // harmless in each), then STATUS in bank 0.
        Emit(FileOp(Op::Movwf, Cell(), true));
        Emit(FileOp(Op::Swapf, kStatus, false));
        ClearBankBits();
        Emit(FileOp(Op::Movwf, Cell(), true));
        return "STATUS as an operand";
    }

    // Data addresses that an indirect write may change: RAM, nothing,
    // INDF, STATUS, PCLATH, the ports and TRIS, and timer 0 (a counter).
    bool SafeIndirect(std::uint16_t address) const
    {
        const SfrInfo* sfr = sfrAt_[address];
        if (sfr == nullptr)
            return true;
        // Not FSR: a write to it would send the next access anywhere.
        switch (sfr->kind) {
        case SfrKind::Indf:
        case SfrKind::Status:
        case SfrKind::Pclath:
        case SfrKind::Port:
        case SfrKind::Tris:
        case SfrKind::Tmr0:
            return sfr->name != "TRISE"; // its PSPMODE bit starts the parallel slave port
        default:
            return false;
        }
    }

    std::uint16_t IndirectTarget(bool irp)
    {
        const std::uint16_t base = irp ? 0x100 : 0;
        if (Chance(65)) {
            std::vector<std::uint16_t> ram;
            for (int bank = irp ? 2 : 0; bank < (irp ? 4 : 2); ++bank)
                ram.insert(ram.end(), ram_[static_cast<std::size_t>(bank)].begin(),
                    ram_[static_cast<std::size_t>(bank)].end());
            if (!ram.empty())
                return Pick(ram);
        }
        for (;;) {
            const std::uint16_t address = static_cast<std::uint16_t>(base + Byte());
            if (SafeIndirect(address))
                return address;
        }
    }

    std::string Indirect()
    {
        const bool irp = Chance(50);
        if (irp)
            Emit(BitOp(Op::Bsf, kStatus, kIrp));
        std::uint16_t target = IndirectTarget(irp);
        bool touchedPclath = sfrAt_[target] != nullptr && sfrAt_[target]->kind == SfrKind::Pclath;
        Emit(LiteralOp(Op::Movlw, static_cast<std::uint8_t>(target & 0xFF)));
        Emit(FileOp(Op::Movwf, kFsr, true));
        Emit(LiteralOp(Op::Movlw, Value()));
        const int ops = 1 + static_cast<int>(Below(3));
        for (int i = 0; i < ops; ++i) {
            switch (Below(5)) {
            case 0:
                Emit(FileOp(Op::Movwf, kIndf, true));
                break;
            case 1:
                Emit(BitOp(Chance(50) ? Op::Bsf : Op::Bcf, kIndf, Bit()));
                break;
            case 2:
                Emit(BitOp(Chance(50) ? Op::Btfsc : Op::Btfss, kIndf, Bit()));
                Emit(FileOp(Op::Incf, Cell(), true));
                break;
            default:
                Emit(sfrAt_[target] != nullptr && sfrAt_[target]->kind == SfrKind::Status
                        ? StatusDestinationOp(kIndf)
                        : FileOp(Pick(kReadingOps), kIndf, Chance(50)));
                break;
            }
            // On to the next address, when that one is safe too.
            const std::uint16_t next = static_cast<std::uint16_t>((target & 0x100) | ((target + 1) & 0xFF));
            if (Chance(40) && SafeIndirect(next)) {
                Emit(FileOp(Op::Incf, kFsr, true));
                target = next;
                touchedPclath = touchedPclath || (sfrAt_[target] != nullptr && sfrAt_[target]->kind == SfrKind::Pclath);
            }
        }
        // STATUS may have been the target: the bank is whatever it says.
        Emit(FileOp(Op::Movwf, Cell(), true));
        Emit(FileOp(Op::Swapf, kStatus, false));
        ClearBankBits();
        Emit(FileOp(Op::Movwf, Cell(), true));
        if (touchedPclath)
            SetPclathBits(nullptr, pclath_, pclath_, 0x1F, true);
        return std::string("indirect, IRP ") + (irp ? "set" : "clear");
    }

    std::string RetlwTable()
    {
        if (stackDepth_ >= kStackLevels)
            return {};
        const std::uint16_t entries = static_cast<std::uint16_t>(2 + Below(12));
        const std::optional<std::uint16_t> table = Allocate(static_cast<std::uint16_t>(entries + 1), -1, Chance(40));
        if (!table)
            return {};
        std::uint16_t at = *table;
        EmitAt(at, FileOp(Op::Addwf, kPcl, true));
        for (std::uint16_t i = 0; i < entries; ++i)
            EmitAt(at, Literal(Op::Retlw, Value()));
        // The entry's own high byte in PCLATH: a table across a 256-word
        // boundary needs the next one for the entries past it.
        const std::uint16_t index = static_cast<std::uint16_t>(Below(entries));
        const std::uint16_t entry = static_cast<std::uint16_t>(*table + 1 + index);
        SetPclath(static_cast<std::uint8_t>(entry >> 8));
        Emit(LiteralOp(Op::Movlw, static_cast<std::uint8_t>(index)));
        Emit(JumpOp(Op::Call, *table));
        SaveWAndStatus();
        return "retlw table at " + HexText(*table, 4) + ", entry " + std::to_string(index);
    }

    // addwf PCL,f into a row of gotos, or a write of PCL straight to one of
    // them; each goes on to code that loads W and jumps back.
    std::string JumpTable()
    {
        const std::uint16_t entries = static_cast<std::uint16_t>(2 + Below(6));
        const std::uint16_t size = static_cast<std::uint16_t>(1 + entries + 2 * entries + 3);
        const std::optional<std::uint16_t> table = Allocate(size, static_cast<int>(Below(Pages())), Chance(40));
        if (!table)
            return {};
        const std::uint16_t landings = static_cast<std::uint16_t>(*table + 1 + entries);
        const std::uint16_t exit = static_cast<std::uint16_t>(landings + 2 * entries);
        std::uint16_t at = *table;
        EmitAt(at, FileOp(Op::Addwf, kPcl, true));
        for (std::uint16_t i = 0; i < entries; ++i)
            EmitAt(at, JumpOp(Op::Goto, static_cast<std::uint16_t>(landings + 2 * i)));
        for (std::uint16_t i = 0; i < entries; ++i) {
            EmitAt(at, Literal(Op::Movlw, Value()));
            EmitAt(at, JumpOp(Op::Goto, exit));
        }
        ForcePage(&at, 0);
        const std::uint16_t backJump = at; // its target is known once the main line's jump is in
        EmitAt(at, 0);

        const std::uint16_t index = static_cast<std::uint16_t>(Below(entries));
        const std::uint16_t entry = static_cast<std::uint16_t>(*table + 1 + index);
        SetPclath(static_cast<std::uint8_t>(entry >> 8));
        const bool viaPcl = Chance(35);
        if (viaPcl) {
            Emit(LiteralOp(Op::Movlw, static_cast<std::uint8_t>(entry & 0xFF)));
            Emit(FileOp(Op::Movwf, kPcl, true));
        } else {
            Emit(LiteralOp(Op::Movlw, static_cast<std::uint8_t>(index)));
            Emit(JumpOp(Op::Goto, *table));
        }
        Put(backJump, JumpOp(Op::Goto, here_));
        pclath_ = static_cast<std::uint8_t>(pclath_ & 0x07);
        SaveWAndStatus();
        return std::string("jump table at ") + HexText(*table, 4) + (viaPcl ? " by movwf PCL" : " by addwf PCL,f")
            + ", entry " + std::to_string(index);
    }

    // Subroutines calling one another depth deep, the stack filled up to its
    // eight levels at most (gpsim does not wrap it: a call on a full stack
    // stalls there). A counter decremented in every return path may leave
    // before the last return and go back to the main line, leaving return
    // addresses on the stack.
    std::string CallChain()
    {
        if (stackDepth_ >= kStackLevels)
            return {};
        const int depth = 1 + static_cast<int>(Below(static_cast<std::uint32_t>(kStackLevels - stackDepth_)));
        const std::uint16_t size = static_cast<std::uint16_t>(8 * depth);
        const std::optional<std::uint16_t> chain = Allocate(size, static_cast<int>(Below(Pages())), false);
        if (!chain)
            return {};
        const std::uint8_t unwind = Cell();
        const std::uint8_t tails = OtherCell(unwind);
        int returns = depth + 1 + static_cast<int>(Below(4)); // no early way out
        if (Chance(20)) {
            returns = 1 + static_cast<int>(Below(static_cast<std::uint32_t>(depth)));
            stackDepth_ += depth - returns + 1; // the returns not taken
        }

        std::vector<std::uint16_t> escapes;
        std::uint16_t at = *chain;
        for (int level = 1; level <= depth; ++level) {
            EmitAt(at, FileOp(Op::Incf, OtherCell(unwind, tails), true));
            if (level < depth)
                EmitAt(at, JumpOp(Op::Call, static_cast<std::uint16_t>(at + 7)));
            EmitAt(at, FileOp(Op::Incf, tails, true));
            EmitAt(at, FileOp(Op::Decfsz, unwind, true));
            EmitAt(at, Chance(75) ? Encode({Op::Return}) : Literal(Op::Retlw, Value()));
            ForcePage(&at, 0);
            escapes.push_back(at);
            EmitAt(at, 0);
        }
        Emit(LiteralOp(Op::Movlw, static_cast<std::uint8_t>(returns)));
        Emit(FileOp(Op::Movwf, unwind, true));
        EnsurePage(pclath_, PageOf(*chain));
        Emit(JumpOp(Op::Call, *chain));
        for (const std::uint16_t escape : escapes)
            Put(escape, JumpOp(Op::Goto, here_));
        // A return keeps the chain's page in PCLATH, a way out clears it.
        ForcePage(nullptr, 0);
        pclath_ = static_cast<std::uint8_t>(pclath_ & 0x07);
        SaveWAndStatus();
        return "call chain " + std::to_string(depth) + " deep at " + HexText(*chain, 4) + ", " + std::to_string(returns)
            + " returns";
    }

    // A goto or call to code far away, in another page where there is one.
    std::string FarCode()
    {
        if (stackDepth_ >= kStackLevels)
            return {};
        const int page = Pages() > 1 ? 1 + static_cast<int>(Below(Pages() - 1)) : 0;
        const bool call = Chance(50);
        const std::optional<std::uint16_t> code = Allocate(6, page, false);
        if (!code)
            return {};
        std::uint16_t at = *code;
        EmitAt(at, Literal(Op::Movlw, Value()));
        EmitAt(at, FileOp(Op::Movwf, Cell(), true));
        EnsurePage(pclath_, page);
        if (call) {
            EmitAt(at, Encode({Op::Return}));
            Emit(JumpOp(Op::Call, *code));
            // PCLATH still holds the far page: the next goto sets it back.
        } else {
            ForcePage(&at, 0);
            EmitAt(at, JumpOp(Op::Goto, static_cast<std::uint16_t>(here_ + 1)));
            Emit(JumpOp(Op::Goto, *code));
            pclath_ = static_cast<std::uint8_t>(pclath_ & 0x07);
        }
        SaveWAndStatus();
        return std::string(call ? "call" : "goto") + " to " + HexText(*code, 4);
    }

    const SfrInfo* Sfr(std::string_view name) const
    {
        for (const SfrInfo& sfr : map_.sfrs) {
            if (sfr.name == name)
                return &sfr;
        }
        return nullptr;
    }
    std::vector<const SfrInfo*> SfrsOf(SfrKind kind) const
    {
        std::vector<const SfrInfo*> found;
        for (const SfrInfo& sfr : map_.sfrs) {
            if (sfr.kind == kind && sfr.name != "TRISE")
                found.push_back(&sfr);
        }
        return found;
    }
    // Direct access to an SFR from bank 0: its bank selected first.
    void EmitAtSfr(const SfrInfo& sfr, Op op, bool toFile, std::uint8_t bit = 0)
    {
        const int bank = BankOf(sfr.address);
        SelectBank(0, bank);
        if (op == Op::Bsf || op == Op::Bcf || op == Op::Btfsc || op == Op::Btfss)
            Emit(BitOp(op, Offset(sfr.address), bit));
        else
            Emit(FileOp(op, Offset(sfr.address), toFile));
        SelectBank(bank, 0);
    }

    // TRIS, OPTION_REG (timer 0 left counting T0CKI) and the analog pin
    // selects written; the ports written, read and changed bit by bit.
    std::string Ports()
    {
        const std::vector<const SfrInfo*> tris = SfrsOf(SfrKind::Tris);
        const std::vector<const SfrInfo*> ports = SfrsOf(SfrKind::Port);
        Emit(LiteralOp(Op::Movlw, Value()));
        EmitAtSfr(*Pick(tris), Op::Movwf, true);
        if (Chance(40)) {
            Emit(LiteralOp(Op::Movlw, static_cast<std::uint8_t>(Byte() | kT0cs)));
            EmitAtSfr(*Sfr("OPTION_REG"), Op::Movwf, true);
        }
        if (const SfrInfo* adcon1 = Sfr("ADCON1"); adcon1 != nullptr && Chance(40)) {
            // Not PCFG 1100 or 1101, where gpsim takes RE0 (AN5) or RA5 (AN4)
            // for analog inputs (gpsim_deviation_test.cpp).
            std::uint8_t value = static_cast<std::uint8_t>(Byte() & 0x8F);
            if ((value & 0x0E) == 0x0C)
                value = static_cast<std::uint8_t>(value ^ 0x02);
            Emit(LiteralOp(Op::Movlw, value));
            EmitAtSfr(*adcon1, Op::Movwf, true);
        }
        if (const SfrInfo* cmcon = Sfr("CMCON"); cmcon != nullptr && Chance(40)) {
            Emit(LiteralOp(Op::Movlw, Chance(70) ? 0x07 : 0x00));
            EmitAtSfr(*cmcon, Op::Movwf, true);
        }
        const SfrInfo& port = *Pick(ports);
        Emit(LiteralOp(Op::Movlw, Value()));
        EmitAtSfr(port, Op::Movwf, true);
        const int ops = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < ops; ++i) {
            switch (Below(6)) {
            case 0:
                EmitAtSfr(*Pick(ports), Chance(50) ? Op::Bsf : Op::Bcf, true, Bit());
                break;
            case 1:
                EmitAtSfr(*Pick(ports), Pick(kReadingOps), Chance(30));
                break;
            case 2:
                Emit(LiteralOp(Op::Movlw, static_cast<std::uint8_t>(Byte() | kT0cs)));
                Emit(Encode({Op::Option}));
                break;
            case 3: {
                const SfrInfo& t = *Pick(tris);
                // tris f takes PORTA's, PORTB's or PORTC's address.
                if (t.address - 0x80 >= 5 && t.address - 0x80 <= 7) {
                    Emit(LiteralOp(Op::Movlw, Value()));
                    Emit(Encode({Op::Tris, static_cast<std::uint8_t>(t.address - 0x80)}));
                }
                break;
            }
            default:
                EmitAtSfr(*Pick(ports), Op::Movf, false);
                break;
            }
            Emit(FileOp(Op::Movwf, Cell(), true));
        }
        Emit(FileOp(Op::Movf, kIntcon, false)); // the pins' flags
        Emit(FileOp(Op::Movwf, Cell(), true));
        EmitAtSfr(*Sfr("TMR0"), Op::Movf, false);
        SaveWAndStatus();
        return "ports";
    }

    std::string EepromRead()
    {
        const SfrInfo* eeadr = Sfr("EEADR");
        const SfrInfo* eedata = Sfr("EEDATA");
        const SfrInfo* eecon1 = Sfr("EECON1");
        if (map_.eepromBytes == 0 || eeadr == nullptr || eedata == nullptr || eecon1 == nullptr)
            return {};
        const auto address = static_cast<std::uint8_t>(Chance(60) ? Pick(eepromWritten_) : Below(map_.eepromBytes));
        Emit(LiteralOp(Op::Movlw, address));
        EmitAtSfr(*eeadr, Op::Movwf, true);
        // EEPGD (bit 7) where there is one: the data EEPROM, not program memory.
        if ((eecon1->implemented & 0x80) != 0)
            EmitAtSfr(*eecon1, Op::Bcf, true, 7);
        EmitAtSfr(*eecon1, Op::Bsf, true, 0);
        EmitAtSfr(*eedata, Op::Movf, false);
        SaveWAndStatus();
        return "EEPROM read of " + HexText(address, 2);
    }

    std::string PclRead()
    {
        EnsurePage(pclath_, 0);
        if (Chance(30)) {
            Emit(BitOp(Chance(50) ? Op::Btfsc : Op::Btfss, kPcl, Bit()));
            SkippableInstruction(0xFF);
        } else {
            Emit(LiteralOp(Op::Movlw, Value()));
            Emit(FileOp(Pick(kReadingOps), kPcl, false));
        }
        SaveWAndStatus();
        return "PCL read";
    }

    std::string PclathOperand()
    {
        Emit(LiteralOp(Op::Movlw, Value()));
        Emit(FileOp(Op::Movwf, kPclath, true));
        Emit(LiteralOp(Op::Movlw, Value()));
        if (Chance(30))
            Emit(BitOp(Chance(50) ? Op::Bsf : Op::Bcf, kPclath, Bit()));
        else
            Emit(FileOp(Pick(kReadingOps), kPclath, Chance(60)));
        Emit(FileOp(Op::Movwf, Cell(), true));
        Emit(FileOp(Op::Movf, kPclath, false));
        SaveWAndStatus();
        // Any value will do: the next goto or call sets the page bits it needs.
        SetPclathBits(nullptr, pclath_, static_cast<std::uint8_t>(Below(32)), 0x1F, true);
        return "PCLATH as an operand";
    }

    // The instructions no other block has, and other encodings of some.
    std::string Misc()
    {
        const int count = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < count; ++i) {
            switch (Below(6)) {
            case 0:
                Emit(Pick(std::array<std::uint16_t, 3>{0x0000, 0x0020, 0x0040}));
                break; // nop
            case 1:
                Emit(Encode({Op::Clrwdt}));
                break;
            case 2:
                Emit(FileOp(Op::Clrw, 0, false));
                break;
            case 3:
                Emit(Literal(Op::Addlw, Value()));
                break;
            case 4:
                Emit(Literal(Op::Sublw, Value()));
                break;
            default:
                Emit(Literal(Op::Movlw, Value()));
                break;
            }
        }
        SaveWAndStatus();
        return "nop, clrwdt, clrw";
    }

    const ProcessorMap& map_;
    std::mt19937 rng_;
    std::vector<std::uint16_t> image_;
    std::vector<bool> used_;
    std::array<std::vector<std::uint16_t>, 4> ram_; // RAM addresses (mirrors too) of each bank
    const std::array<const SfrInfo*, kDataAddresses>& sfrAt_;
    std::uint16_t mainLimit_ = 0;
    std::uint16_t here_ = 0;
    std::uint16_t blockStart_ = 0;
    std::uint8_t pclath_ = 0;
    int stackDepth_ = 0; // return addresses left on the stack
    std::vector<std::uint8_t> eeprom_;
    std::vector<std::uint16_t> eepromWritten_;
};

} // namespace

std::uint16_t QuietConfig(const ProcessorMap& map)
{
    // WDTE (bit 2) clear and the XT oscillator everywhere; LVP (bit 7) clear
    // where it is LVP (on the 16F84 bits 13:4 are code protection, left off).
    const std::string_view name = map.name;
    if (name.starts_with("16f84"))
        return 0x3FF9;
    if (name.starts_with("16f87"))
        return 0x3F79;
    return 0x3F69; // 16F62x and 16F648A: FOSC2 (bit 4) is part of the oscillator's choice
}

RandomProgram GenerateProgram(const ProcessorMap& map, std::uint32_t seed)
{
    return Generator(map, seed).Generate(seed);
}

} // namespace gatecalc::pic::gpsim
