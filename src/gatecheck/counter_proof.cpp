#include "counter_proof.h"

#include "simulated_gate.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace gatecalc::cli {

namespace {

using pic::Op;
using pic::SfrKind;

constexpr std::uint16_t kStatus = 0x03;
constexpr int kCarry = 0;
constexpr int kDigitCarry = 1;
constexpr int kZero = 2;
constexpr int kRp0 = 5;
constexpr int kRp1 = 6;
constexpr int kIrp = 7;
constexpr std::uint8_t kWritableStatus = 0xE7; // TO and PD are read-only

// What a byte's value depends on.
struct Shadow {
    std::uint16_t taint = 0; // bit i: counter i; 0: the same for every value of the counters
    bool form = false; // exactly (sign * counter + offset) mod 256
    std::int8_t sign = 1;
    std::uint8_t counter = 0;
    std::uint8_t offset = 0;

    friend bool operator==(const Shadow&, const Shadow&) = default;
};

Shadow Form(int counter, int sign, int offset)
{
    return {static_cast<std::uint16_t>(1u << counter), true, static_cast<std::int8_t>(sign),
        static_cast<std::uint8_t>(counter), static_cast<std::uint8_t>(offset & 0xFF)};
}

Shadow Opaque(std::uint16_t taint)
{
    return {taint, false, 1, 0, 0};
}

Shadow Join(const Shadow& a, const Shadow& b)
{
    return Opaque(static_cast<std::uint16_t>(a.taint | b.taint));
}

// a + b, where one of them is the same for every counter value (value).
Shadow Sum(const Shadow& a, std::uint8_t aValue, const Shadow& b, std::uint8_t bValue)
{
    if (a.taint == 0 && b.taint == 0)
        return {};
    if (a.form && b.taint == 0)
        return Form(a.counter, a.sign, a.offset + bValue);
    if (b.form && a.taint == 0)
        return Form(b.counter, b.sign, b.offset + aValue);
    return Join(a, b);
}

Shadow Negated(const Shadow& a)
{
    return a.form ? Form(a.counter, -a.sign, 256 - a.offset) : a;
}

// a - b.
Shadow Difference(const Shadow& a, std::uint8_t aValue, const Shadow& b, std::uint8_t bValue)
{
    return Sum(a, aValue, Negated(b), static_cast<std::uint8_t>(256 - bValue));
}

// The turns a counted loop makes from here: the decisions up to and with the
// one that skips, when the register holds value now.
int Turns(Op op, int value)
{
    const int v = value & 0xFF;
    const int turns = op == Op::Decfsz ? (v + 255) % 256 : (511 - v) % 256; // v - 1 or -v - 1, mod 256
    return turns + 1;
}

// The state at a loop's count, kept to compare the next count's with: the
// registers the core changes beside the program (the SFRs) in full, the
// others through the journal of the program's writes since.
struct Snapshot {
    std::uint16_t pc = 0;
    std::uint8_t w = 0;
    Shadow wShadow;
    Shadow counted; // the loop's register
    std::array<std::uint16_t, 8> statusBits{};
    std::vector<std::uint8_t> sfrValues;
    std::vector<Shadow> sfrShadows;
    std::size_t journal = 0; // the journal's length at the count
    int stackDepth = 0;
    std::array<std::uint16_t, 8> stack{}; // the return addresses, the next one popped first
    std::vector<std::uint8_t> peripherals; // latches, pins, the prescaler: the core's own state
};

// A cell's value and shadow before the program wrote it.
struct Written {
    int cell = 0;
    std::uint8_t value = 0;
    Shadow shadow;
};

// A counted loop under way: its register's cell and the state at its last count.
struct ActiveLoop {
    int cell = 0;
    int counter = 0;
    Snapshot last;
};

class Prover {
public:
    explicit Prover(const GateProofRequest& request)
        : request_(request)
        , core_(*request.Map, *request.Program)
        , shadows_(static_cast<std::size_t>(core_.CellCount()))
    {
        for (const CounterWord& word : request.Words)
            words_[word.Address] = &word;
        kinds_.fill(std::nullopt);
        for (const pic::SfrInfo& sfr : request.Map->sfrs) {
            for (int bank = 0; bank < 4; ++bank) {
                if ((sfr.mirrors >> bank) & 1)
                    kinds_.at(static_cast<std::size_t>(sfr.address + 0x80 * bank) & 0x1FF) = sfr;
            }
        }
        addressOf_.assign(shadows_.size(), 0);
        std::vector<bool> known(shadows_.size(), false);
        for (std::uint16_t address = 0; address < 512; ++address) {
            const int cell = core_.Cell(address);
            if (cell < 0 || static_cast<std::size_t>(cell) >= shadows_.size() || known[static_cast<std::size_t>(cell)])
                continue;
            known[static_cast<std::size_t>(cell)] = true;
            addressOf_[static_cast<std::size_t>(cell)] = address;
            // PCL is the program counter, compared as the count's address.
            const std::optional<pic::SfrInfo> sfr = kinds_.at(address);
            if (sfr && sfr->kind != SfrKind::Pcl && sfr->kind != SfrKind::Indf)
                sfrCells_.push_back(cell);
            else if (!sfr)
                ram_.insert(cell);
        }
        seen_.assign(shadows_.size(), 0);
    }

    GateProof Run()
    {
        core_.Reset();
        bool inGate = false;
        bool stepped = false;
        std::uint64_t fromCycles = 0;
        for (;;) {
            const std::uint16_t pc = core_.Pc();
            if (!inGate && pc == request_.FromAddress) {
                if (!Between(request_.From))
                    return result_;
                inGate = true;
                fromCycles = core_.Cycles();
            } else if (inGate && stepped && pc == request_.ToAddress) {
                if (!Between(request_.To))
                    return result_;
                result_.Outcome = ProofOutcome::Proven;
                result_.Cycles = core_.Cycles() - fromCycles;
                return result_;
            }
            if (core_.Cycles() >= request_.CycleBound) {
                const std::string& label = inGate ? request_.To : request_.From;
                return CheckFailed(
                    label + " not reached within " + std::to_string(request_.CycleBound) + " cycles from reset");
            }
            inGate_ = inGate;
            if (!Before())
                return result_;
            if (!core_.Step())
                return CheckFailed(StopText(core_, *request_.Source));
            if (!After())
                return result_;
            stepped = stepped || inGate;
        }
    }

private:
    GateProof CheckFailed(const std::string& failure)
    {
        result_.Outcome = ProofOutcome::CheckFailed;
        result_.Failure = Gate() + failure;
        return result_;
    }

    bool NotProven(const std::string& failure)
    {
        result_.Outcome = ProofOutcome::NotProven;
        result_.Failure = Gate() + failure;
        return false;
    }

    std::string Gate() const { return "gate " + request_.From + ".." + request_.To + ": "; }

    std::string Name(int counter) const { return request_.Names.at(static_cast<std::size_t>(counter)); }

    std::string Names(std::uint16_t taint) const
    {
        std::string names;
        for (std::size_t i = 0; i < request_.Names.size(); ++i) {
            if ((taint >> i) & 1)
                names += (names.empty() ? "" : ", ") + request_.Names[i];
        }
        return names;
    }

    // The instruction under way.
    std::string Here() const { return request_.Source->Where(pc_); }

    // Steering by counters: the first counter named, the instruction, what it does.
    bool Steers(std::uint16_t taint, const std::string& how)
    {
        return NotProven(Names(taint) + " steers the gate: " + how + " at " + Here() + " depends on "
            + (taint & (taint - 1) ? "them" : "it"));
    }

    // A label arrived at outside every counted loop, so that the gate is
    // made of whole loops.
    bool Between(const std::string& label)
    {
        if (active_.empty())
            return true;
        const ActiveLoop& loop = active_.back();
        return NotProven(label + " is inside the loop of " + Name(loop.counter) + " counted at "
            + request_.Source->Where(loop.last.pc) + ": the gate must begin and end outside the counted loops");
    }

    std::optional<pic::SfrInfo> KindAt(std::uint16_t address) const { return kinds_.at(address & 0x1FF); }

    Shadow StatusShadow() const
    {
        std::uint16_t taint = 0;
        for (const std::uint16_t bit : statusBits_)
            taint = static_cast<std::uint16_t>(taint | bit);
        return Opaque(taint);
    }

    Shadow Read(std::uint16_t address) const
    {
        if ((address & 0x7F) == kStatus)
            return StatusShadow();
        const int cell = core_.Cell(address);
        return cell < 0 ? Shadow{} : shadows_.at(static_cast<std::size_t>(cell));
    }

    // The value's shadow into a data address; false when a counter would
    // reach a register whose behaviour the proof does not follow.
    bool Write(std::uint16_t address, const Shadow& value)
    {
        const std::optional<pic::SfrInfo> sfr = KindAt(address);
        if (sfr && sfr->kind == SfrKind::Status) {
            for (int bit = 0; bit < 8; ++bit) {
                if ((kWritableStatus >> bit) & 1)
                    statusBits_.at(static_cast<std::size_t>(bit)) = value.taint;
            }
            return true;
        }
        if (sfr && sfr->kind == SfrKind::Pcl)
            return true; // checked as a jump before the step
        if (value.taint != 0 && sfr) {
            // Only an address or a page, checked where it is used. A port's
            // pins keep what they were given, so a counter written there could
            // come back by a way the shadows do not follow.
            // Even a "plain" one may steer the core (ADCON1 makes pins analog).
            switch (sfr->kind) {
            case SfrKind::Fsr:
            case SfrKind::Pclath:
                break;
            default:
                return NotProven(Names(value.taint) + " is written to " + std::string(sfr->name) + " at " + Here()
                    + ", whose effect on the gate the proof does not follow");
            }
        }
        const int cell = core_.Cell(address);
        if (cell >= 0)
            shadows_.at(static_cast<std::size_t>(cell)) = value;
        return true;
    }

    void SetFlags(std::uint16_t taint, bool carry, bool digitCarry)
    {
        statusBits_[kZero] = taint;
        if (carry)
            statusBits_[kCarry] = taint;
        if (digitCarry)
            statusBits_[kDigitCarry] = taint;
    }

    Shadow LiteralShadow(std::uint16_t pc) const
    {
        const auto word = words_.find(pc);
        return word == words_.end() ? Shadow{} : Form(word->second->Counter, word->second->Sign, word->second->Offset);
    }

    std::uint16_t PclathTaint() const { return Read(0x0A).taint; }

    bool Before()
    {
        pc_ = core_.Pc();
        // An instruction the listing hides could use a counter unseen.
        if (request_.Source->lineOfWord.count(pc_) == 0)
            return NotProven("the listing shows no line for the instruction at " + request_.Source->Where(pc_)
                + ", so the counters' uses cannot be followed");
        instruction_ = pic::Decode(core_.Word(pc_));
        const pic::Instruction& in = instruction_;
        pending_.reset();
        pendingW_.reset();
        decision_ = false;
        const bool fileOperation = in.op <= Op::Btfss && in.op != Op::Clrw && in.op != Op::Nop;
        address_ = 0;
        if (fileOperation) {
            if (in.file == 0) {
                const std::uint16_t taint = static_cast<std::uint16_t>(Read(0x04).taint | statusBits_[kIrp]);
                if (taint != 0)
                    return Steers(taint, "the indirect address of " + pic::Disassemble(core_.Word(pc_)));
            } else if ((statusBits_[kRp0] | statusBits_[kRp1]) != 0) {
                return Steers(static_cast<std::uint16_t>(statusBits_[kRp0] | statusBits_[kRp1]),
                    "the bank of " + pic::Disassemble(core_.Word(pc_)));
            }
            address_ = core_.FileAddress(in.file);
        }
        const Shadow file = fileOperation ? Read(address_) : Shadow{};
        const std::uint8_t fileValue = fileOperation ? core_.Peek(address_) : 0;
        const Shadow w = w_;
        const std::uint8_t wValue = core_.W();
        const Shadow k = LiteralShadow(pc_);
        const std::uint8_t kValue = in.literal;
        const auto toDestination = [&](const Shadow& value) {
            if (in.toFile)
                pending_ = value;
            else
                pendingW_ = value;
        };
        switch (in.op) {
        case Op::Addwf:
            toDestination(Sum(file, fileValue, w, wValue));
            SetFlags(static_cast<std::uint16_t>(file.taint | w.taint), true, true);
            break;
        case Op::Subwf:
            toDestination(Difference(file, fileValue, w, wValue));
            SetFlags(static_cast<std::uint16_t>(file.taint | w.taint), true, true);
            break;
        case Op::Andwf:
        case Op::Iorwf:
        case Op::Xorwf:
            toDestination(file.taint == 0 && w.taint == 0 ? Shadow{} : Join(file, w));
            SetFlags(static_cast<std::uint16_t>(file.taint | w.taint), false, false);
            break;
        case Op::Clrf:
            pending_ = Shadow{};
            SetFlags(0, false, false);
            break;
        case Op::Clrw:
            pendingW_ = Shadow{};
            SetFlags(0, false, false);
            break;
        case Op::Comf:
            toDestination(file.form ? Form(file.counter, -file.sign, 255 - file.offset) : file);
            SetFlags(file.taint, false, false);
            break;
        case Op::Incf:
        case Op::Decf:
            toDestination(file.form ? Form(file.counter, file.sign, file.offset + (in.op == Op::Incf ? 1 : -1)) : file);
            SetFlags(file.taint, false, false);
            break;
        case Op::Decfsz:
        case Op::Incfsz:
            if (file.taint != 0) {
                if (!file.form || !in.toFile)
                    return Steers(file.taint, "the skip of " + pic::Disassemble(core_.Word(pc_)));
                decision_ = true;
            }
            toDestination(
                file.form ? Form(file.counter, file.sign, file.offset + (in.op == Op::Incfsz ? 1 : -1)) : file);
            break;
        case Op::Movf:
            toDestination(file);
            SetFlags(file.taint, false, false);
            break;
        case Op::Movwf:
            pending_ = w;
            break;
        case Op::Rlf:
        case Op::Rrf: {
            const Shadow carry = Opaque(statusBits_[kCarry]);
            toDestination(file.taint == 0 && carry.taint == 0 ? Shadow{} : Join(file, carry));
            statusBits_[kCarry] = file.taint;
            break;
        }
        case Op::Swapf:
            toDestination(file.taint == 0 ? Shadow{} : Opaque(file.taint));
            break;
        case Op::Bcf:
        case Op::Bsf:
            if ((address_ & 0x7F) == kStatus && KindAt(address_) && KindAt(address_)->kind == SfrKind::Status) {
                statusBits_.at(in.bit) = 0;
            } else {
                pending_ = file.taint == 0 ? Shadow{} : Opaque(file.taint);
            }
            break;
        case Op::Btfsc:
        case Op::Btfss: {
            const bool status = KindAt(address_) && KindAt(address_)->kind == SfrKind::Status;
            const std::uint16_t taint = status ? statusBits_.at(in.bit) : file.taint;
            if (taint != 0)
                return Steers(taint, "the skip of " + pic::Disassemble(core_.Word(pc_)));
            break;
        }
        case Op::Movlw:
        case Op::Retlw:
            pendingW_ = k;
            break;
        case Op::Addlw:
            pendingW_ = Sum(w, wValue, k, kValue);
            SetFlags(static_cast<std::uint16_t>(w.taint | k.taint), true, true);
            break;
        case Op::Sublw:
            pendingW_ = Difference(k, kValue, w, wValue);
            SetFlags(static_cast<std::uint16_t>(w.taint | k.taint), true, true);
            break;
        case Op::Andlw:
        case Op::Iorlw:
        case Op::Xorlw:
            pendingW_ = w.taint == 0 && k.taint == 0 ? Shadow{} : Join(w, k);
            SetFlags(static_cast<std::uint16_t>(w.taint | k.taint), false, false);
            break;
        case Op::Goto:
        case Op::Call:
            if (PclathTaint() != 0)
                return Steers(PclathTaint(), "the page of " + pic::Disassemble(core_.Word(pc_)) + " (PCLATH)");
            break;
        case Op::Option:
        case Op::Tris:
            if (w.taint != 0)
                return NotProven(Names(w.taint) + " is written by " + pic::Disassemble(core_.Word(pc_)) + " at "
                    + Here() + ", whose effect on the gate the proof does not follow");
            break;
        default:
            break;
        }
        writtenValue_ = fileValue;
        // A write to PCL is a jump: a computed goto steered by what it adds.
        const bool writesPcl = fileOperation && pending_ && KindAt(address_) && KindAt(address_)->kind == SfrKind::Pcl;
        if (writesPcl) {
            const std::uint16_t taint = static_cast<std::uint16_t>(pending_->taint | PclathTaint());
            if (taint != 0)
                return Steers(taint, "the computed goto " + pic::Disassemble(core_.Word(pc_)));
        }
        return true;
    }

    bool After()
    {
        if (pendingW_)
            w_ = *pendingW_;
        if (pending_ && !active_.empty()) {
            const int cell = core_.Cell(address_);
            if (cell >= 0 && ram_.count(cell) != 0)
                journal_.push_back({cell, writtenValue_, shadows_.at(static_cast<std::size_t>(cell))});
        }
        if (pending_ && !Write(address_, *pending_))
            return false;
        return !decision_ || Counted();
    }

    Snapshot Take(int loopCell) const
    {
        Snapshot snapshot;
        snapshot.pc = pc_;
        snapshot.w = core_.W();
        snapshot.wShadow = w_;
        snapshot.counted = shadows_.at(static_cast<std::size_t>(loopCell));
        snapshot.statusBits = statusBits_;
        snapshot.stackDepth = core_.StackDepth();
        for (int level = 1; level <= 8; ++level)
            snapshot.stack.at(static_cast<std::size_t>(level - 1)) = core_.StackEntry(level);
        snapshot.journal = journal_.size();
        snapshot.peripherals = core_.PeripheralState();
        for (const int cell : sfrCells_) {
            snapshot.sfrValues.push_back(core_.Peek(addressOf_[static_cast<std::size_t>(cell)]));
            snapshot.sfrShadows.push_back(shadows_.at(static_cast<std::size_t>(cell)));
        }
        return snapshot;
    }

    // The same value for the turns' comparison: any mix of counters is as
    // good as another (it steers nothing), the rest must be equal.
    static bool Same(const Shadow& a, std::uint8_t aValue, const Shadow& b, std::uint8_t bValue)
    {
        if (a.taint != 0 && !a.form)
            return b.taint != 0 && !b.form;
        return a == b && (a.taint != 0 || aValue == bValue);
    }

    std::string RegisterName(int cell) const
    {
        const std::uint16_t address = addressOf_[static_cast<std::size_t>(cell)];
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%03X", address);
        const std::optional<pic::SfrInfo> sfr = KindAt(address);
        return "the register at " + std::string(hex) + (sfr ? " (" + std::string(sfr->name) + ")" : "");
    }

    // The state before this count equals the one before the loop's last
    // count, but for the loop's register, one count further.
    std::string TurnDifference(const Snapshot& before, const Snapshot& now, int loopCell)
    {
        const Shadow& counted = now.counted;
        const Shadow& last = before.counted;
        const int step = instruction_.op == Op::Decfsz ? 1 : 255;
        if (!counted.form || !last.form || counted.counter != last.counter || counted.sign != last.sign
            || ((last.offset - counted.offset) & 0xFF) != step)
            return "its register changes in a turn otherwise than by this count";
        if (before.pc != now.pc)
            return "it is counted at " + request_.Source->Where(before.pc) + " and at "
                + request_.Source->Where(now.pc);
        if (before.stackDepth != now.stackDepth)
            return "the stack is deeper in one turn than in the one before";
        // All eight levels: a return past the depth pops what the buffer holds.
        if (before.stack != now.stack)
            return "the return addresses on the stack are not the same at the start of each turn";
        if (before.wShadow != now.wShadow || (before.wShadow.taint == 0 && before.w != now.w))
            return "W is not the same at the start of each turn";
        if (before.statusBits != now.statusBits)
            return "STATUS is not the same at the start of each turn";
        if (before.peripherals != now.peripherals)
            return "the state of the peripherals (a port's latch or pins, timer 0's prescaler, a special "
                   "register's bits) is not the same at the start of each turn";
        for (std::size_t i = 0; i < sfrCells_.size(); ++i) {
            const int cell = sfrCells_[i];
            if (cell != loopCell
                && !Same(before.sfrShadows[i], before.sfrValues[i], now.sfrShadows[i], now.sfrValues[i]))
                return RegisterName(cell) + " is not the same at the start of each turn";
        }
        // The RAM the program wrote since: its first entry holds the value then.
        ++comparison_;
        for (std::size_t k = before.journal; k < journal_.size(); ++k) {
            const Written& written = journal_[k];
            std::uint32_t& seen = seen_.at(static_cast<std::size_t>(written.cell));
            if (seen == comparison_ || written.cell == loopCell)
                continue;
            seen = comparison_;
            const std::size_t cell = static_cast<std::size_t>(written.cell);
            if (!Same(written.shadow, written.value, shadows_.at(cell), core_.Peek(addressOf_[cell])))
                return RegisterName(written.cell) + " is not the same at the start of each turn";
        }
        return {};
    }

    bool Counted()
    {
        const int cell = core_.Cell(address_);
        const Shadow before = Read(address_); // written already: one count on
        const bool skipped = core_.Pc() != static_cast<std::uint16_t>((pc_ + 1) & 0x1FFF);
        const int counter = before.counter;
        if (inGate_ && ((request_.OwnCounters >> counter) & 1) == 0)
            return NotProven(
                "the gate runs a loop of " + Name(counter) + ", a counter of the other pass, at " + Here());
        auto loop = active_.end();
        for (auto it = active_.begin(); it != active_.end(); ++it) {
            if (it->cell == cell)
                loop = it;
        }
        Snapshot now = Take(cell);
        if (loop == active_.end()) {
            for (const ActiveLoop& outer : active_) {
                if (outer.counter == counter)
                    return NotProven("the loop of " + Name(counter) + " at " + request_.Source->Where(pc_)
                        + " runs inside another loop of " + Name(counter) + ", counted at "
                        + request_.Source->Where(outer.last.pc) + ": the count would grow with " + Name(counter)
                        + " times " + Name(counter));
            }
            if (!EvenTurns(counter, before))
                return false;
            if (skipped)
                return NotProven("the loop of " + Name(counter) + " at " + request_.Source->Where(pc_)
                    + " ends at its first count with the trial's counters, so its turns cannot be compared");
            active_.push_back({cell, counter, std::move(now)});
            return true;
        }
        const std::string different = TurnDifference(loop->last, now, cell);
        if (!different.empty())
            return NotProven("the loop of " + Name(counter) + " counted at " + request_.Source->Where(pc_)
                + " does not repeat whole turns: " + different);
        if (skipped) {
            shadows_.at(static_cast<std::size_t>(cell)) = Shadow{}; // 0 for every value of the counter
            active_.erase(loop);
            if (active_.empty())
                journal_.clear();
        } else {
            loop->last = std::move(now);
        }
        return true;
    }

    // The turns from this count, as the counter goes from 1 to 255, must
    // grow (or shrink) by one for each step without wrapping around 256.
    bool EvenTurns(int counter, const Shadow& after)
    {
        const Op op = instruction_.op;
        const int step = op == Op::Decfsz ? 1 : -1; // undo this count
        const auto turnsAt = [&](int value) { return Turns(op, (after.sign * value + after.offset + step) & 0xFF); };
        const int first = turnsAt(1);
        const int last = turnsAt(255);
        if (last - first == 254 || first - last == 254)
            return true;
        int value = 1;
        while (value < 255 && std::abs(turnsAt(value + 1) - turnsAt(value)) == 1)
            ++value;
        const std::string name = Name(counter);
        const auto times = [](int turns) { return std::to_string(turns) + (turns == 1 ? " time" : " times"); };
        return NotProven("the loop of " + name + " at " + request_.Source->Where(pc_) + " runs " + times(turnsAt(value))
            + " at " + name + " = " + std::to_string(value) + " and " + times(turnsAt(value + 1)) + " at " + name
            + " = " + std::to_string(value + 1)
            + ": its register wraps around 256, so the count does not grow evenly with " + name);
    }

    const GateProofRequest& request_;
    pic::Core core_;
    std::vector<Shadow> shadows_;
    std::vector<std::uint16_t> addressOf_; // per cell: its lowest data address
    std::vector<int> sfrCells_; // compared in full at each count (PCL and INDF are not registers to compare)
    std::set<int> ram_; // the general purpose cells, compared through the journal
    std::vector<Written> journal_; // the program's writes to RAM while a counted loop is under way
    std::vector<std::uint32_t> seen_; // per cell: the comparison that last looked at it
    std::uint32_t comparison_ = 0;
    std::uint8_t writtenValue_ = 0; // the value the instruction under way overwrites
    std::array<std::optional<pic::SfrInfo>, 512> kinds_;
    std::map<std::uint32_t, const CounterWord*> words_;
    Shadow w_;
    std::array<std::uint16_t, 8> statusBits_{};
    std::vector<ActiveLoop> active_;
    GateProof result_;

    // The instruction under way.
    std::uint16_t pc_ = 0;
    pic::Instruction instruction_;
    std::uint16_t address_ = 0;
    std::optional<Shadow> pending_;
    std::optional<Shadow> pendingW_;
    bool decision_ = false;
    bool inGate_ = false;
};

} // namespace

GateProof ProveGate(const GateProofRequest& request)
{
    Prover prover(request);
    return prover.Run();
}

} // namespace gatecalc::cli
