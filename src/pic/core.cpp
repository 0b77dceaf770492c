#include "core.h"

#include "hex_text.h"

#include <algorithm>

// The rules below are the PIC16F62X (DS40300), PIC16F627A/628A/648A
// (DS40044), PIC16F84A (DS35007), PIC16F87X (DS30292) and PIC16F87XA
// (DS39582) data sheets', sections "Instruction Set Summary", "Program
// Memory Organization" (PCL and PCLATH, the stack), "STATUS Register", "INDF
// and FSR Registers", "TIMER0 Module", "I/O Ports", the A/D converter's
// ADCON1, the comparators' modes and the configuration word's oscillator
// selection. What the data sheets leave open (the pins with nothing
// connected, the power-on contents of RAM and W) is taken as gpsim 0.31 has
// it.

namespace gatecalc::pic {

namespace {

// STATUS
constexpr std::uint8_t kC = 0x01;
constexpr std::uint8_t kDc = 0x02;
constexpr std::uint8_t kZ = 0x04;
constexpr std::uint8_t kPdTo = 0x18;
constexpr std::uint8_t kArithmeticFlags = kC | kDc | kZ;
// INTCON
constexpr std::uint8_t kGie = 0x80;
constexpr std::uint8_t kT0if = 0x04;
constexpr std::uint8_t kIntf = 0x02;
constexpr std::uint8_t kRbif = 0x01;
// OPTION_REG
constexpr std::uint8_t kNotRbpu = 0x80;
constexpr std::uint8_t kIntedg = 0x40;
constexpr std::uint8_t kT0cs = 0x20;
constexpr std::uint8_t kT0se = 0x10;
constexpr std::uint8_t kPsa = 0x08;
// EECON1
constexpr std::uint8_t kEepgd = 0x80;
constexpr std::uint8_t kWr = 0x02;
constexpr std::uint8_t kRd = 0x01;
// The configuration word's WDTE (bit 2 on every processor here).
constexpr std::uint16_t kWdte = 0x0004;

constexpr std::uint8_t Zero(unsigned result)
{
    return (result & 0xFF) == 0 ? kZ : 0;
}

// ADCON1's PCFG3:0 -> the analog inputs AN7..AN0 (PIC16F87X data sheet,
// Register 11-2; the A parts have the same table). AN0-AN3 are RA0-RA3, AN4
// is RA5 and AN5-AN7 are RE0-RE2.
constexpr std::array<std::uint8_t, 16> kAnalogChannels{
    0xFF, 0xFF, 0x1F, 0x1F, 0x0B, 0x0B, 0x00, 0x00, 0xFF, 0x3F, 0x3F, 0x3F, 0x1F, 0x0F, 0x01, 0x0D};

// CMCON's CM2:CM0 of "Comparators Reset" (0, the 16F62x's power-on mode):
// RA3:0 are the comparators' analog inputs (PIC16F62X and PIC16F627A/628A/648A
// data sheets, PORTA and "Comparator Modes"; PIC16F87XA, "Comparator
// Module"). Mode 7 leaves them digital; every other mode stops the run.
constexpr std::uint8_t kComparatorsReset = 0;
constexpr std::uint8_t kComparatorInputs = 0x0F;

// The configuration word's FOSC2:FOSC0 (bits 4, 1, 0) of the 16F62x and
// 16F648A -> the PORTA pins the oscillator takes: RA7 is OSC1/CLKIN, RA6
// OSC2/CLKOUT. LP, XT and HS (0-2) have the crystal on both; EC (3) and the
// RC oscillator without CLKOUT (6) leave RA6 a port pin; INTOSC leaves both
// (4) or, with CLKOUT on RA6, RA7 (5); RC with CLKOUT (7) takes both. Such a
// pin is no port pin and reads 0.
constexpr std::array<std::uint8_t, 8> kOscillatorPins{0xC0, 0xC0, 0xC0, 0x80, 0x00, 0x40, 0x80, 0xC0};

std::uint8_t OscillatorPins(std::uint16_t config)
{
    return kOscillatorPins[(config & 0x03U) | (config >> 2 & 0x04U)];
}

struct NamedStop {
    std::string_view sfr;
    std::uint8_t mask;
    std::string_view what;
};

// What the operations do with their file register f: clrf and movwf only
// write it, the others read it first.
constexpr std::uint8_t kWrites = 1;
constexpr std::uint8_t kReads = 2;
constexpr std::array<std::uint8_t, 38> kFileAccess = [] {
    std::array<std::uint8_t, 38> access{};
    for (const Op op : {Op::Addwf, Op::Andwf, Op::Comf, Op::Decf, Op::Decfsz, Op::Incf, Op::Incfsz, Op::Iorwf, Op::Movf,
             Op::Rlf, Op::Rrf, Op::Subwf, Op::Swapf, Op::Xorwf, Op::Bcf, Op::Bsf, Op::Btfsc, Op::Btfss})
        access[static_cast<std::size_t>(op)] = kReads;
    access[static_cast<std::size_t>(Op::Clrf)] = kWrites;
    access[static_cast<std::size_t>(Op::Movwf)] = kWrites;
    return access;
}();
static_assert(kFileAccess.size() == static_cast<std::size_t>(Op::Invalid) + 1);

// Peripherals the simulator does not model, found by their registers' names:
// setting one of these bits starts them.
constexpr std::array kNamedStops{
    NamedStop{"ADCON0", 0x04, "an A/D conversion (ADCON0,GO)"},
    NamedStop{"TXSTA", 0x20, "the USART's transmitter (TXSTA,TXEN)"},
    NamedStop{"RCSTA", 0x80, "the USART (RCSTA,SPEN)"},
    NamedStop{"CCP1CON", 0x0F, "capture/compare/PWM 1 (CCP1CON)"},
    NamedStop{"CCP2CON", 0x0F, "capture/compare/PWM 2 (CCP2CON)"},
    NamedStop{"SSPCON", 0x20, "the synchronous serial port (SSPCON,SSPEN)"},
};

} // namespace

Core::Core(const ProcessorMap& map, const Program& program)
    : map_(&map)
    , programWords_(map.programWords)
    , config_(program.config.value_or(kErasedWord))
    , words_(map.programWords, kErasedWord)
{
    std::copy_n(program.words.begin(), std::min(program.words.size(), words_.size()), words_.begin());
    code_.reserve(words_.size());
    for (const std::uint16_t word : words_)
        code_.push_back(Decode(word));

    cellOf_.fill(-1);
    auto addCell = [this](CellKind kind, std::uint8_t implemented, std::uint8_t powerOn) {
        kinds_.push_back(kind);
        implemented_.push_back(implemented);
        powerOn_.push_back(powerOn & implemented);
        portOf_.push_back(-1);
        return static_cast<int>(kinds_.size() - 1);
    };
    for (const SfrInfo& sfr : map.sfrs) {
        if (sfr.kind == SfrKind::Indf)
            continue;
        CellKind kind = CellKind::Plain;
        switch (sfr.kind) {
        case SfrKind::Tmr0:
            kind = CellKind::Tmr0;
            break;
        case SfrKind::Pcl:
            kind = CellKind::Pcl;
            break;
        case SfrKind::Status:
            kind = CellKind::Status;
            break;
        case SfrKind::Port:
            kind = CellKind::Port;
            break;
        case SfrKind::Tris:
            kind = CellKind::Tris;
            break;
        case SfrKind::Intcon:
            kind = CellKind::Intcon;
            break;
        case SfrKind::Option:
            kind = CellKind::Option;
            break;
        case SfrKind::Eecon1:
            kind = CellKind::Eecon1;
            break;
        case SfrKind::Eecon2:
            kind = CellKind::Eecon2;
            break;
        case SfrKind::T1con:
            kind = CellKind::T1con;
            break;
        case SfrKind::T2con:
            kind = CellKind::T2con;
            break;
        default:
            if (sfr.name == "CMCON")
                kind = CellKind::Cmcon;
            else if (sfr.name == "ADCON1")
                kind = CellKind::Adcon1;
            break;
        }
        const int cell = addCell(kind, sfr.implemented, sfr.powerOnValue);
        for (unsigned bank = 0; bank < 4; ++bank)
            if (sfr.mirrors & (1U << bank) && sfr.address + 0x80 * bank < cellOf_.size())
                cellOf_[sfr.address + 0x80 * bank] = static_cast<std::int16_t>(cell);
        for (const NamedStop& stop : kNamedStops)
            if (sfr.name == stop.sfr) {
                kinds_[static_cast<std::size_t>(cell)] = CellKind::StopOnBits;
                stopBits_.push_back({cell, stop.mask, stop.what});
            }
        const std::array<std::pair<std::string_view, int*>, 11> namedCells{
            {{"STATUS", &statusCell_}, {"FSR", &fsrCell_}, {"PCLATH", &pclathCell_}, {"PCL", &pclCell_},
                {"INTCON", &intconCell_}, {"OPTION_REG", &optionCell_}, {"TMR0", &tmr0Cell_}, {"EEADR", &eeadrCell_},
                {"EEDATA", &eedataCell_}, {"ADCON1", &adcon1Cell_}, {"CMCON", &cmconCell_}}};
        for (const auto& [name, member] : namedCells)
            if (sfr.name == name)
                *member = cell;
    }
    for (const RamBlock& block : map.ram)
        if (block.mirrorOf == 0)
            for (unsigned address = block.first; address <= block.last && address < cellOf_.size(); ++address)
                cellOf_[address] = static_cast<std::int16_t>(addCell(CellKind::Ram, 0xFF, 0));
    for (const RamBlock& block : map.ram)
        if (block.mirrorOf != 0)
            for (unsigned address = block.first; address <= block.last && address < cellOf_.size(); ++address)
                cellOf_[address] = cellOf_[block.mirrorOf + (address - block.first)];

    // Each port with its TRIS register: PORTx and TRISx.
    for (const SfrInfo& sfr : map.sfrs) {
        if (sfr.kind != SfrKind::Port)
            continue;
        PortState port;
        port.latchCell = cellOf_[sfr.address];
        port.implemented = sfr.implemented;
        port.letter = sfr.name.back();
        if (port.letter == 'A') // RA7:6 are on the 16F62x and 16F648A alone
            port.oscillator = static_cast<std::uint8_t>(OscillatorPins(config_) & port.implemented);
        for (const SfrInfo& tris : map.sfrs)
            if (tris.kind == SfrKind::Tris && tris.name.substr(4) == sfr.name.substr(4))
                port.trisCell = cellOf_[tris.address];
        const auto index = static_cast<std::int8_t>(ports_.size());
        portOf_[static_cast<std::size_t>(port.latchCell)] = index;
        if (port.trisCell >= 0)
            portOf_[static_cast<std::size_t>(port.trisCell)] = index;
        ports_.push_back(port);
    }
    for (std::size_t cell = 0; cell < kinds_.size(); ++cell)
        if (kinds_[cell] == CellKind::Tris && portOf_[cell] < 0) // a TRIS register without its port
            kinds_[cell] = CellKind::Plain;
    cells_.resize(kinds_.size());
    Reset();
}

void Core::Reset()
{
    cells_ = powerOn_;
    for (PortState& port : ports_)
        port.pins = CellAt(port.latchCell);
    UpdateAnalogPins();
    stack_.fill(0);
    stackTop_ = 0;
    stackDepth_ = 0;
    prescaler_ = 0;
    jumpPending_ = false;
    cycles_ = 0;
    pc_ = 0;
    w_ = 0;
    stop_.clear();
}

void Core::SetEeprom(std::vector<std::uint8_t> bytes)
{
    eeprom_ = std::move(bytes);
    eeprom_.resize(map_->eepromBytes, 0xFF);
    eepromKnown_ = true;
}

std::uint8_t Core::Status() const
{
    return CellAt(statusCell_);
}

std::uint16_t Core::Word(std::uint16_t address) const
{
    return address < words_.size() ? words_[address] : kErasedWord;
}

std::uint16_t Core::FileAddress(std::uint8_t f) const
{
    const unsigned status = CellAt(statusCell_);
    if ((f & 0x7F) == 0)
        return static_cast<std::uint16_t>((status & 0x80) << 1 | CellAt(fsrCell_));
    return static_cast<std::uint16_t>((status & 0x60) << 2 | (f & 0x7F));
}

std::uint8_t Core::Peek(std::uint16_t address) const
{
    return address < cellOf_.size() ? Read(address) : 0;
}

int Core::Cell(std::uint16_t address) const
{
    return address < cellOf_.size() ? cellOf_[address] : -1;
}

int Core::CellCount() const
{
    return static_cast<int>(cells_.size());
}

int Core::StackDepth() const
{
    return stackDepth_;
}

std::uint8_t Core::Read(std::uint16_t address) const
{
    const int cell = cellOf_[address];
    if (cell < 0)
        return 0;
    if (kinds_[static_cast<std::size_t>(cell)] == CellKind::Ram)
        return CellAt(cell);
    return ReadSpecial(cell);
}

std::uint8_t Core::ReadSpecial(int cell) const
{
    switch (kinds_[static_cast<std::size_t>(cell)]) {
    case CellKind::Pcl: // the PC has moved on to the next instruction
        return static_cast<std::uint8_t>(pc_ + 1 == programWords_ ? 0 : pc_ + 1);
    case CellKind::Port: {
        const PortState& port = ports_[static_cast<std::size_t>(portOf_[static_cast<std::size_t>(cell)])];
        return static_cast<std::uint8_t>(port.pins & port.readable);
    }
    default:
        return CellAt(cell);
    }
}

bool Core::Write(std::uint16_t address, std::uint8_t value, bool setsFlags)
{
    const int cell = cellOf_[address];
    if (cell < 0) // not implemented, or INDF through FSR pointing at INDF
        return true;
    if (kinds_[static_cast<std::size_t>(cell)] == CellKind::Ram) {
        CellAt(cell) = value;
        return true;
    }
    return WriteSpecial(cell, value, setsFlags);
}

bool Core::WriteCell(int cell, std::uint8_t value, bool setsFlags)
{
    if (kinds_[static_cast<std::size_t>(cell)] == CellKind::Ram) {
        CellAt(cell) = value;
        return true;
    }
    return WriteSpecial(cell, value, setsFlags);
}

// Every check that can stop comes before the first change.
bool Core::WriteSpecial(int cell, std::uint8_t value, bool setsFlags)
{
    std::uint8_t& stored = CellAt(cell);
    const std::uint8_t old = stored;
    value &= implemented_[static_cast<std::size_t>(cell)];
    switch (kinds_[static_cast<std::size_t>(cell)]) {
    case CellKind::Ram:
    case CellKind::Plain:
        stored = value;
        return true;
    case CellKind::Tmr0:
        // A write to TMR0 clears the prescaler when it is TMR0's.
        if (!(CellAt(optionCell_) & kPsa))
            prescaler_ = 0;
        stored = value;
        return true;
    case CellKind::Pcl: {
        // PC<12:8> from PCLATH<4:0>; two cycles.
        const auto target = static_cast<std::uint16_t>((CellAt(pclathCell_) & 0x1F) << 8 | value);
        if (target >= programWords_)
            return FailWith(Disassemble(words_[pc_]) + " at " + HexText(pc_, 4) + ": " + HexText(target, 4)
                + " is past the " + std::to_string(programWords_) + " words of program memory");
        stored = value;
        jumpPending_ = true;
        jumpTarget_ = target;
        return true;
    }
    case CellKind::Status: {
        // TO and PD are read only; an instruction that sets the flags keeps
        // its result out of C, DC and Z.
        const std::uint8_t keep = setsFlags ? kPdTo | kArithmeticFlags : kPdTo;
        stored = static_cast<std::uint8_t>((old & keep) | (value & ~keep));
        return true;
    }
    case CellKind::Port: {
        PortState& port = ports_[static_cast<std::size_t>(portOf_[static_cast<std::size_t>(cell)])];
        stored = value;
        const auto changed = static_cast<std::uint8_t>(old ^ value);
        SetPins(port, static_cast<std::uint8_t>((port.pins & ~changed) | (value & changed)));
        return true;
    }
    case CellKind::Tris: {
        PortState& port = ports_[static_cast<std::size_t>(portOf_[static_cast<std::size_t>(cell)])];
        stored = value;
        SetPins(port, static_cast<std::uint8_t>((port.pins & value) | (CellAt(port.latchCell) & ~value)));
        return true;
    }
    case CellKind::Intcon:
        if (value & kGie)
            return Fail("an interrupt enabled (GIE)");
        stored = value;
        return true;
    case CellKind::Option:
        if (!(value & kT0cs))
            return Fail("timer 0 in timer mode (T0CS = 0)");
        stored = value;
        if ((old & kNotRbpu) && !(value & kNotRbpu))
            for (PortState& port : ports_)
                if (port.letter == 'B' && port.trisCell >= 0)
                    SetPins(port, static_cast<std::uint8_t>(port.pins | CellAt(port.trisCell)));
        return true;
    case CellKind::Eecon1:
        if (value & kWr)
            return Fail("an EEPROM write");
        if (value & kEepgd)
            return Fail("program memory access (EECON1,EEPGD)");
        if ((value & kRd) && (!eepromKnown_ || eeadrCell_ < 0 || eedataCell_ < 0 || eeprom_.empty()))
            return Fail("an EEPROM read of contents not known");
        if (value & kRd) // the byte is in EEDATA for the next instruction; RD clears itself
            CellAt(eedataCell_) = eeprom_[CellAt(eeadrCell_) % eeprom_.size()];
        stored = static_cast<std::uint8_t>(value & ~kRd);
        return true;
    case CellKind::Eecon2:
        return true;
    case CellKind::T1con:
        if (value & 0x01)
            return Fail("timer 1 on");
        stored = value;
        return true;
    case CellKind::T2con:
        if (value & 0x04)
            return Fail("timer 2 on");
        stored = value;
        return true;
    case CellKind::Cmcon: {
        // Reset (0) makes RA3:0 analog inputs, off (7) digital pins; the
        // outputs C1OUT and C2OUT are read only.
        const unsigned mode = value & 0x07;
        if (mode != kComparatorsReset && mode != 7)
            return Fail("the comparators (CMCON mode " + std::to_string(mode) + ")");
        stored = static_cast<std::uint8_t>((old & 0xC0) | (value & 0x3F));
        UpdateAnalogPins();
        return true;
    }
    case CellKind::Adcon1:
        stored = value;
        UpdateAnalogPins();
        return true;
    case CellKind::StopOnBits:
        for (const StopBits& stop : stopBits_)
            if (stop.cell == cell && (value & stop.mask))
                return Fail(stop.what);
        stored = value;
        return true;
    }
    return true;
}

void Core::UpdateAnalogPins()
{
    const std::uint8_t channels = adcon1Cell_ >= 0 ? kAnalogChannels[CellAt(adcon1Cell_) & 0x0F] : 0;
    const bool comparatorsReset = cmconCell_ >= 0 && (CellAt(cmconCell_) & 0x07) == kComparatorsReset;
    for (PortState& port : ports_) {
        if (port.letter == 'A')
            port.analog = static_cast<std::uint8_t>(
                (channels & 0x0F) | (channels & 0x10) << 1 | (comparatorsReset ? kComparatorInputs : 0));
        else if (port.letter == 'E')
            port.analog = static_cast<std::uint8_t>(channels >> 5);
        port.readable = static_cast<std::uint8_t>(port.implemented & ~port.analog & ~port.oscillator);
    }
}

void Core::SetPins(PortState& port, std::uint8_t pins)
{
    pins &= port.implemented;
    const auto changed = static_cast<std::uint8_t>(port.pins ^ pins);
    port.pins = pins;
    if (!changed)
        return;
    const std::uint8_t option = CellAt(optionCell_);
    if (port.letter == 'B') {
        // INTF on RB0's edge that INTEDG selects, output or input; RBIF on a
        // change of RB7:RB4 where they are inputs.
        if ((changed & 0x01) && ((pins & 0x01) != 0) == ((option & kIntedg) != 0))
            CellAt(intconCell_) |= kIntf;
        if (changed & 0xF0 & (port.trisCell >= 0 ? CellAt(port.trisCell) : 0))
            CellAt(intconCell_) |= kRbif;
    }
    // Timer 0 counts the edges of RA4/T0CKI that T0SE selects (T0CS is 1:
    // timer mode stops the run), also when the program drives the pin.
    if (port.letter == 'A' && (changed & 0x10) && ((pins & 0x10) != 0) == !(option & kT0se))
        CountT0ckiEdge();
}

void Core::CountT0ckiEdge()
{
    const std::uint8_t option = CellAt(optionCell_);
    if (!(option & kPsa)) {
        ++prescaler_;
        const unsigned ratio = 2U << (option & 0x07);
        if (prescaler_ & (ratio - 1))
            return;
    }
    std::uint8_t& tmr0 = CellAt(tmr0Cell_);
    if (++tmr0 == 0)
        CellAt(intconCell_) |= kT0if;
}

void Core::SetFlags(std::uint8_t mask, std::uint8_t flags)
{
    std::uint8_t& status = CellAt(statusCell_);
    status = static_cast<std::uint8_t>((status & ~mask) | flags);
}

void Core::Push(std::uint16_t address)
{
    // A circular buffer of eight: the ninth call overwrites the first entry.
    stack_[static_cast<std::size_t>(stackTop_)] = address;
    stackTop_ = (stackTop_ + 1) & 7;
    stackDepth_ = std::min(stackDepth_ + 1, 8);
}

std::uint16_t Core::Pop()
{
    // No underflow either: a return with nothing pushed takes the entry
    // before the top, as the buffer has it.
    stackTop_ = (stackTop_ - 1) & 7;
    stackDepth_ = std::max(stackDepth_ - 1, 0);
    return stack_[static_cast<std::size_t>(stackTop_)];
}

std::vector<std::uint8_t> Core::PeripheralState() const
{
    std::vector<std::uint8_t> state;
    for (std::size_t cell = 0; cell < cells_.size(); ++cell) {
        if (kinds_[cell] != CellKind::Ram && static_cast<int>(cell) != pclCell_)
            state.push_back(cells_[cell]);
    }
    for (const PortState& port : ports_)
        state.push_back(port.pins);
    state.push_back(prescaler_);
    return state;
}

bool Core::Fail(std::string_view what)
{
    return FailWith(
        Disassemble(words_[pc_]) + " at " + HexText(pc_, 4) + ": the simulator does not model " + std::string(what));
}

bool Core::FailWith(std::string message)
{
    stop_ = std::move(message);
    return false;
}

// The instruction done: on to next, or where its write to PCL points (two cycles).
bool Core::Advance(std::uint16_t next)
{
    if (jumpPending_) {
        jumpPending_ = false;
        pc_ = jumpTarget_;
        cycles_ += 2;
        return true;
    }
    pc_ = next;
    cycles_ += 1;
    return true;
}

bool Core::Jump(std::uint16_t target, std::uint64_t cycles)
{
    pc_ = target;
    cycles_ += cycles;
    return true;
}

bool Core::Step()
{
    if (config_ & kWdte)
        return FailWith("at " + HexText(pc_, 4) + ": the watchdog timer is on in the configuration word ("
            + HexText(config_, 4) + "): the simulator does not model the watchdog");
    return Execute();
}

RunEnd Core::RunTo(std::uint16_t address, std::uint64_t bound)
{
    while (true) {
        if (pc_ == address)
            return RunEnd::Arrived;
        if (cycles_ >= bound)
            return RunEnd::Bound;
        if (!Step())
            return RunEnd::Stopped;
    }
}

bool Core::Execute()
{
    const Instruction& in = code_[pc_];
    const auto next = static_cast<std::uint16_t>(pc_ + 1 == programWords_ ? 0 : pc_ + 1);
    const std::uint8_t w = w_;
    std::uint16_t address = 0;
    std::uint8_t f = 0;
    if (kFileAccess[static_cast<std::size_t>(in.op)] != 0) {
        address = FileAddress(in.file);
        if (kFileAccess[static_cast<std::size_t>(in.op)] == kReads)
            f = Read(address);
    }
    const auto skipped = static_cast<std::uint16_t>(next + 1U == programWords_ ? 0 : next + 1);
    // The result goes to f or W, then the flags; a write that stops leaves all as it was.
    const auto result = [&](unsigned value, std::uint8_t mask, std::uint8_t flags) {
        const auto byte = static_cast<std::uint8_t>(value);
        if (in.toFile) {
            if (!Write(address, byte, mask != 0))
                return false;
        } else {
            w_ = byte;
        }
        SetFlags(mask, flags);
        return Advance(next);
    };
    // decfsz and incfsz: one cycle, two when the result is 0 and the next
    // instruction is skipped. The data sheets leave a skip on a write to PCL open.
    const auto skipIfZero = [&](unsigned value) {
        const bool zero = (value & 0xFF) == 0;
        if (zero && in.toFile && cellOf_[address] == pclCell_)
            return Fail("a skip after a write to PCL");
        if (!result(value, 0, 0))
            return false;
        if (zero)
            return Jump(skipped, 1);
        return true;
    };
    const auto literalResult = [&](unsigned value, std::uint8_t mask, std::uint8_t flags) {
        w_ = static_cast<std::uint8_t>(value);
        SetFlags(mask, flags);
        return Advance(next);
    };
    // goto and call: PC<10:0> from the word, PC<12:11> from PCLATH<4:3>.
    const auto target = [&] { return static_cast<std::uint16_t>((CellAt(pclathCell_) & 0x18) << 8 | in.target); };
    const auto pastMemory = [&](std::uint16_t to) {
        return FailWith(Disassemble(words_[pc_]) + " at " + HexText(pc_, 4) + ": " + HexText(to, 4) + " is past the "
            + std::to_string(programWords_) + " words of program memory");
    };

    switch (in.op) {
    case Op::Addwf: {
        const unsigned sum = f + w;
        return result(sum, kArithmeticFlags,
            static_cast<std::uint8_t>((sum > 0xFF ? kC : 0) | (((f & 0xF) + (w & 0xF)) > 0xF ? kDc : 0) | Zero(sum)));
    }
    case Op::Andwf:
        return result(f & w, kZ, Zero(f & w));
    case Op::Clrf:
        return result(0, kZ, kZ);
    case Op::Clrw:
        w_ = 0;
        SetFlags(kZ, kZ);
        return Advance(next);
    case Op::Comf:
        return result(~f & 0xFFU, kZ, Zero(~f & 0xFFU));
    case Op::Decf:
        return result((f - 1U) & 0xFF, kZ, Zero(f - 1U));
    case Op::Decfsz:
        return skipIfZero(f - 1U);
    case Op::Incf:
        return result((f + 1U) & 0xFF, kZ, Zero(f + 1U));
    case Op::Incfsz:
        return skipIfZero(f + 1U);
    case Op::Iorwf:
        return result(f | w, kZ, Zero(f | w));
    case Op::Movf:
        return result(f, kZ, Zero(f));
    case Op::Movwf:
        if (!Write(address, w, false))
            return false;
        return Advance(next);
    case Op::Nop:
        return Advance(next);
    case Op::Rlf: { // through C
        const unsigned carry = CellAt(statusCell_) & kC;
        return result((f * 2U | carry) & 0xFFU, kC, static_cast<std::uint8_t>(f >> 7));
    }
    case Op::Rrf: {
        const unsigned carry = CellAt(statusCell_) & kC;
        return result(f / 2U | carry << 7, kC, static_cast<std::uint8_t>(f & kC));
    }
    case Op::Subwf: { // f - W: C and DC are "no borrow"
        const unsigned difference = f - w;
        return result(difference & 0xFF, kArithmeticFlags,
            static_cast<std::uint8_t>((f >= w ? kC : 0) | ((f & 0xF) >= (w & 0xF) ? kDc : 0) | Zero(difference)));
    }
    case Op::Swapf:
        return result((f << 4 | f >> 4) & 0xFF, 0, 0);
    case Op::Xorwf:
        return result(f ^ w, kZ, Zero(f ^ w));
    case Op::Bcf:
        if (!Write(address, static_cast<std::uint8_t>(f & ~(1U << in.bit)), false))
            return false;
        return Advance(next);
    case Op::Bsf:
        if (!Write(address, static_cast<std::uint8_t>(f | 1U << in.bit), false))
            return false;
        return Advance(next);
    case Op::Btfsc:
    case Op::Btfss: {
        const bool set = (f >> in.bit) & 1;
        if (set == (in.op == Op::Btfss))
            return Jump(skipped, 2);
        return Advance(next);
    }
    case Op::Addlw: {
        const unsigned sum = in.literal + w;
        return literalResult(sum, kArithmeticFlags,
            static_cast<std::uint8_t>(
                (sum > 0xFF ? kC : 0) | (((in.literal & 0xF) + (w & 0xF)) > 0xF ? kDc : 0) | Zero(sum)));
    }
    case Op::Andlw:
        return literalResult(in.literal & w, kZ, Zero(in.literal & w));
    case Op::Iorlw:
        return literalResult(in.literal | w, kZ, Zero(in.literal | w));
    case Op::Xorlw:
        return literalResult(in.literal ^ w, kZ, Zero(in.literal ^ w));
    case Op::Movlw:
        w_ = in.literal;
        return Advance(next);
    case Op::Sublw: { // k - W
        const unsigned difference = in.literal - w;
        return literalResult(difference, kArithmeticFlags,
            static_cast<std::uint8_t>(
                (in.literal >= w ? kC : 0) | ((in.literal & 0xF) >= (w & 0xF) ? kDc : 0) | Zero(difference)));
    }
    case Op::Call: {
        const std::uint16_t to = target();
        if (to >= programWords_)
            return pastMemory(to);
        Push(next);
        return Jump(to, 2);
    }
    case Op::Goto: {
        const std::uint16_t to = target();
        if (to >= programWords_)
            return pastMemory(to);
        return Jump(to, 2);
    }
    case Op::Return:
        return Jump(Pop(), 2);
    case Op::Retlw:
        w_ = in.literal;
        return Jump(Pop(), 2);
    case Op::Retfie:
        return Fail("interrupts (retfie sets GIE)");
    case Op::Sleep:
        return Fail("sleep");
    case Op::Clrwdt:
        // The watchdog is off (or the first step stopped): TO and PD are 1
        // already; the prescaler clears when it is the watchdog's.
        if (CellAt(optionCell_) & kPsa)
            prescaler_ = 0;
        return Advance(next);
    case Op::Option: // W to OPTION_REG, as gpsim does
        if (!WriteCell(optionCell_, w, false))
            return false;
        return Advance(next);
    case Op::Tris: { // W to the TRIS register of port f (5, 6 or 7)
        const int cell = cellOf_[0x80U | in.file];
        if (cell < 0 || kinds_[static_cast<std::size_t>(cell)] != CellKind::Tris)
            return FailWith(Disassemble(words_[pc_]) + " at " + HexText(pc_, 4)
                + ": the processor has no TRIS register at " + HexText(0x80U | in.file, 2));
        if (!WriteCell(cell, w, false))
            return false;
        return Advance(next);
    }
    case Op::Invalid:
        break;
    }
    return FailWith(HexText(words_[pc_], 4) + " at " + HexText(pc_, 4) + " is no instruction of the 14-bit core");
}

} // namespace gatecalc::pic
