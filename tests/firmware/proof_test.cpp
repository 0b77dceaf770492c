// Gates that a sampled check would measure as exact, each steered by a
// counter at one value or bent by arithmetic on it: --measure's proof must
// refuse every one (exit status 3 in gatecalc-cli) and name the counter and
// the instruction or directive through which it steers the gate. And the
// shapes it must keep taking: T2+1 loaded, and the skeletons themselves.

#include "firmware_test.h"
#include "gate_measure.h"
#include "loop_formula.h"
#include "variant.h"

#include <gmock/gmock.h>

#include <ostream>

namespace gatecalc::firmware {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Adversary {
    const char* name;
    const char* skeleton;
    int row;
    Edits source;
    Edits shapes;
    std::vector<cli::GateLabels> gates;
    std::vector<const char*> says; // each in the failure
};

void PrintTo(const Adversary& c, std::ostream* out)
{
    *out << c.name;
}

class Refused : public InFirmwareFolder<::testing::TestWithParam<Adversary>> { };

const std::vector<cli::GateLabels> kGate{{"start_gate", "end_gate"}};
const std::vector<cli::GateLabels> kVhfUhfGates{{"start_vhf", "end_vhf"}, {"start_uhf", "end_uhf"}};

TEST_P(Refused, NamesTheCounterAndWhereItSteers)
{
    const Adversary& c = GetParam();
    std::string source = Edited(ReadSkeletonFile(c.skeleton), c.source);
    if (std::string(c.skeleton) == "vhf_uhf_led.asm")
        source = "UHF_Z   equ     0\n" + source;
    std::ofstream(WorkDir() / "variant.asm", std::ios::binary) << source;
    std::ofstream(WorkDir() / "gate_shapes.inc", std::ios::binary)
        << Edited(ReadSkeletonFile("gate_shapes.inc"), c.shapes) << kLongerLoops;
    cli::MeasureRequest request;
    request.Firmware = {WorkDir() / "variant.asm", {}, "", {}};
    request.Gates = c.gates;
    request.Row = c.row;
    for (std::size_t pass = 0; pass < c.gates.size(); ++pass)
        request.References.push_back(ProjectLoopFormula(c.row, pass == 1));
    const cli::MeasureResult result = cli::MeasureFormulas(request);
    EXPECT_EQ(result.Status, cli::MeasureStatus::NotOfForm) << result.Failure;
    for (const char* part : c.says)
        EXPECT_THAT(result.Failure, HasSubstr(part));
    EXPECT_TRUE(result.Passes.empty());
    std::cout << "  " << c.name << ": " << result.Failure << "\n";
}

const char* const kLcdNopsInTheT3Loop = "        #include \"z4lcd.inc\"\n        decfsz  cnt3,f";

// led_nest's T3 loop written out in its place.
Edits T3Loop(const std::string& loop)
{
    return {{"        delay3  t3, cnt3\n", loop}};
}

const std::string kT3Load = "        movlw   t3\n        movwf   cnt3\n";

// A T3 loop counted in a subroutine whose turns return to two call sites in
// turn: 6 and 7 cycles.
const std::string kT3ReturnsInTurn = kT3Load
    + "        local   site, tick, done\n"
      "site:   call    tick\n"
      "        nop\n"
      "        call    tick\n"
      "        goto    site\n"
      "tick:   decfsz  cnt3,f\n"
      "        return\n"
      "        goto    done\n"
      "done:\n";

// A pulse on RA4/T0CKI in every turn, the prescaler at 1:4 (set before the
// gate): TMR0 counts T3 / 4, a cycle more when it is odd.
const std::string kT3PulsesT0cki = kT3Load
    + "        local   t3turn\n"
      "t3turn: bsf     PORTA,4\n"
      "        bcf     PORTA,4\n"
      "        decfsz  cnt3,f\n"
      "        goto    t3turn\n"
      "        btfsc   TMR0,0\n"
      "        goto    $+1\n";
const char* const kPrescalerOneToFour
    = "        bsf     STATUS,RP0\n        movlw   0xF1\n        movwf   OPTION_REG\n"
      "        bcf     STATUS,RP0\n        clrf    TMR0\nstart_gate:\n";

// RB7's latch flipped in every turn, 5 or 6 cycles as it was, its pin pulled
// up again: at each count only the latch differs.
const std::string kT3FlipsALatch = kT3Load
    + "        local   t3turn, t3up, t3next\n"
      "t3turn: bsf     STATUS,RP0\n"
      "        bcf     TRISB,7\n"
      "        bcf     STATUS,RP0\n"
      "        btfss   PORTB,7\n"
      "        goto    t3up\n"
      "        bcf     PORTB,7\n"
      "        goto    t3next\n"
      "t3up:   bsf     PORTB,7\n"
      "        nop\n"
      "        nop\n"
      "t3next: bsf     STATUS,RP0\n"
      "        bsf     TRISB,7\n"
      "        bsf     OPTION_REG,NOT_RBPU\n"
      "        bcf     OPTION_REG,NOT_RBPU\n"
      "        bcf     STATUS,RP0\n"
      "        bcf     INTCON,RBIF\n"
      "        decfsz  cnt3,f\n"
      "        goto    t3turn\n";

// (T1 >> 4) + 1 is 1 in both of the proof's builds (T1 = 3 and 5) and at the
// corners: only a listing that shows where it comes from gives it away.
const char* const kExtraFromT1 = "(T1 >> 4) + 1";

INSTANTIATE_TEST_SUITE_P(Adversaries, Refused,
    ::testing::Values(
        // One cycle more only when Z = 1: an assembler conditional on the
        // nops' own length, which no counter symbol shows.
        Adversary{"OneCycleMoreAtZOne", "all_led.asm", 0,
            {{"end_gate:\n", "        if ($ - gate_nops) == 1\n        nop\n        endif\nend_gate:\n"}}, {}, kGate,
            {"gate start_gate..end_gate: Z: the nops of the Z file do not each run once in the gate: 1 nop adds 2 "
             "cycles, not 1"}},
        Adversary{"OneCycleMoreAtT2Is182", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        if T2 == 182\n        nop\n        endif\n"}}, {}, kGate,
            {"T2 steers the assembly through the directive at line ", ": if T2 == 182"}},
        Adversary{"OneCycleMoreAtT3Is235", "all_lcd.asm", 10,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T3\n        xorlw   235\n        btfsc   STATUS,Z\n"
                "        nop\n"}},
            {}, kGate, {"T3 steers the gate: the skip of btfsc 0x03,2 at 0x", ": btfsc STATUS,Z) depends on it"}},
        Adversary{"ComputedGotoOnT1", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T1\n        andlw   3\n        addwf   PCL,f\n"
                "        nop\n        nop\n        nop\n        nop\n"}},
            {}, kGate, {"T1 steers the gate: the computed goto addwf 0x02,f at 0x", ": addwf PCL,f) depends on it"}},
        Adversary{"ProductOfTwoCounters", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        movlw   T1*T2\n        movwf   cnt4\n"}}, {}, kGate,
            {"T1 is loaded through an expression that cannot be followed at line ", ": movlw T1*T2"}},
        // T2 - 1 makes 256 turns at T2 = 1.
        Adversary{"TwoMinusOneLoaded", "all_led.asm", 0, {}, {{"delay3  t2, cnt2", "delay3  t2-1, cnt2"}}, kGate,
            {"the loop of T2 at 0x", "(line ", "decfsz cnt2,f) runs 256 times at T2 = 1 and 1 time at T2 = 2"}},
        Adversary{"OtherPassCounterInTheUhfGate", "vhf_uhf_led.asm", 1,
            {{"start_uhf:\n", "start_uhf:\n        delay3  XT2, cnt4\n"}}, {}, kVhfUhfGates,
            {"gate start_uhf..end_uhf: the gate runs a loop of XT2, a counter of the other pass, at 0x",
                "decfsz cnt4,f)"}},
        Adversary{"NopsInsideTheT3Loop", "all_lcd.asm", 10,
            {{"        decfsz  cnt3,f", kLcdNopsInTheT3Loop}, {"gate_nops:\n        #include \"z4lcd.inc\"\n", ""}}, {},
            kGate,
            {"Z: the nops of the Z file do not each run once in the gate: 1 nop adds T3 cycles, not 1 (are they "
             "inside a loop?)"}},
        Adversary{"T1LoopInsideAT1Loop", "all_lcd.asm", 10, {{"movlw   T2\n", "movlw   T1\n"}}, {}, kGate,
            {"the loop of T1 at 0x", "runs inside another loop of T1, counted at 0x", "T1 times T1"}},
        Adversary{"BranchOnAnEvenT1", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T1\n        andlw   1\n        btfsc   STATUS,Z\n"
                "        goto    $+1\n"}},
            {}, kGate, {"T1 steers the gate: the skip of btfsc 0x03,2 at 0x"}},
        // The symbol is defined at the end of the file: gpasm resolves it in
        // its second pass.
        Adversary{"SymbolOfT1UsedBeforeItsEqu", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        delay3  EXTRA, cnt4\n"},
                {"        #include \"iftable.inc\"\n",
                    "        #include \"iftable.inc\"\nEXTRA   equ     " + std::string(kExtraFromT1) + "\n"}},
            {}, kGate,
            {"EXTRA is made from a counter (line ", ": EXTRA equ (T1 >> 4) + 1) and used at line ",
                " (in a macro): movlw EXTRA"}},
        Adversary{"ConstantDirectiveOnT1", "all_led.asm", 0,
            {{"start_gate:\n",
                "        constant EXTRA = " + std::string(kExtraFromT1)
                    + "\nstart_gate:\n        delay3  EXTRA, cnt4\n"}},
            {}, kGate, {"EXTRA is made from a counter (line ", ": constant EXTRA = (T1 >> 4) + 1) and used at line "}},
        Adversary{"SymbolDefinedFromT1", "all_led.asm", 0,
            {{"start_gate:\n", "#define HALF_T1 (T1 >> 1)\nstart_gate:\n        movlw   HALF_T1\n"}}, {}, kGate,
            {"HALF_T1 is made from a counter (line ", ": #define HALF_T1 (T1 >> 1)) and used at line ",
                ": movlw HALF_T1; a counter is followed only as the operand of a literal instruction"}},
        // The macro's own lines, as gpasm expands them with T1 for count.
        Adversary{"ConditionalInAMacroOnItsCount", "all_led.asm", 0, {},
            {{"delay3  macro count, reg\n",
                "delay3  macro count, reg\n        if count > 200\n        nop\n        endif\n"}},
            kGate, {"T1 steers the assembly through the directive at line ", " (in a macro): if T1 > 200"}},
        Adversary{"ExpansionsLeftOutOfTheListing", "all_led.asm", 0,
            {{"gate_nops:\n",
                "        list    x=off\n        delay3  " + std::string(kExtraFromT1)
                    + ", cnt4\n        list    x=on\ngate_nops:\n"}},
            {}, kGate, {": list x=off: the listing does not show the macros' lines"}},
        // gpasm defines no macro in a false block, so the endm of the second
        // one ends nothing: the lines between are assembled.
        Adversary{"MacroLineInAFalseBlock", "all_led.asm", 0,
            {{"gate_nops:\n",
                "        if 0\nunused  macro\n        endif\n        if T1 > 100\n        goto    $+1\n        endif\n"
                "        if 0\n        endm\n        endif\ngate_nops:\n"}},
            {}, kGate, {": endif: a macro definition that crosses a conditional block cannot be followed"}},
        // Every page's heading then looks like the symbol table's.
        Adversary{"TitleLikeTheSymbolTable", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        call    extra\n"},
                {"        #include \"iftable.inc\"\n",
                    "        #include \"iftable.inc\"\n        title   \"SYMBOL TABLE\"\n        page\nextra:\n"
                    "        if T1 > 100\n        goto    $+1\n        endif\n        return\n"}},
            {}, kGate,
            {"the program word at 0x", "changes with the counters (T1, T2, T3) in a way the listing does not show"}},
        // RB7:4 change while inputs when T1 is 16 or more: RBIF.
        Adversary{"T1WrittenToPortB", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T1\n        movwf   PORTB\n        btfsc   INTCON,RBIF\n"
                "        goto    $+1\n"}},
            {}, kGate,
            {"T1 is written to PORTB at 0x", ": movwf PORTB), whose effect on the gate the proof does not follow"}},
        // The pulled-up inputs read 1, the outputs their latch's 0: PORTB reads T3.
        Adversary{"T3WrittenToTrisB", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        bsf     STATUS,RP0\n        bcf     OPTION_REG,NOT_RBPU\n        movlw   T3\n"
                "        movwf   TRISB\n        bcf     STATUS,RP0\n        btfsc   PORTB,7\n        goto    $+1\n"}},
            {}, kGate, {"T3 is written to TRISB at 0x", ": movwf TRISB), whose effect on the gate"}},
        Adversary{"T1WrittenToTmr0", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        movlw   T1\n        movwf   TMR0\n"}}, {}, kGate,
            {"T1 is written to TMR0 at 0x", ": movwf TMR0), whose effect on the gate the proof does not follow"}},
        // Page 0 at T2 = 3, page 1 at T2 = 8.
        Adversary{"PageOfAGotoOnT2", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T2\n        andlw   0x18\n        movwf   PCLATH\n        goto    $+1\n"
                "        clrf    PCLATH\n"}},
            {}, kGate, {"T2 steers the gate: the page of goto 0x", "(PCLATH) at 0x", ": goto $+1) depends on it"}},
        Adversary{"IndirectAddressOnT1", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        movlw   T1\n        movwf   FSR\n        movf    INDF,w\n"}}, {},
            kGate, {"T1 steers the gate: the indirect address of movf 0x00,w at 0x", ": movf INDF,w) depends on it"}},
        // RP0 from T1's bit 5: cnt4 or the register of bank 1 behind it.
        Adversary{"BankOnT1", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   T1\n        andlw   0x20\n        iorwf   STATUS,f\n        movwf   "
                "cnt4\n"
                "        bcf     STATUS,RP0\n"}},
            {}, kGate, {"T1 steers the gate: the bank of movwf 0x25 at 0x", ": movwf cnt4) depends on it"}},
        Adversary{"NopsCalledTwice", "all_led.asm", 0,
            {{"gate_nops:\n        #include \"z4led.inc\"\n",
                "        call    gate_nops\n        call    gate_nops\n        goto    end_gate\ngate_nops:\n"
                "        #include \"z4led.inc\"\n        return\n"}},
            {}, kGate, {"Z: the nops of the Z file do not each run once in the gate: 1 nop adds 2 cycles, not 1"}},
        Adversary{"GateStartsInsideALoop", "all_led.asm", 0, {},
            T3Loop(kT3Load + "t3turn: decfsz  cnt3,f\nt3back: goto    t3turn\n"), {{"t3back", "end_gate"}},
            {"gate t3back..end_gate: t3back is inside the loop of T3 counted at 0x",
                "the gate must begin and end outside the counted loops"}},
        // The loops below pass a sampled check at some counters: each turn
        // differs from the one before in what decides the next ones.
        Adversary{"LoopEndsOnASecondRegister", "all_led.asm", 0, {},
            T3Loop(kT3Load
                + "        movlw   5\n        movwf   cnt4\n        local   t3turn, t3out\nt3turn: decfsz  cnt4,f\n"
                  "        goto    $+2\n        goto    t3out\n        decfsz  cnt3,f\n        goto    "
                  "t3turn\nt3out:\n"),
            kGate,
            {"the loop of T3 counted at 0x",
                "does not repeat whole turns: the register at 0x025 is not the same at the start of each turn"}},
        Adversary{"TwoCountsATurn", "all_led.asm", 0, {},
            T3Loop("        movlw   t3+1\n        movwf   cnt3\n        local   t3turn\nt3turn: decf    cnt3,f\n"
                   "        decfsz  cnt3,f\n        goto    t3turn\n"),
            kGate, {"does not repeat whole turns: its register changes in a turn otherwise than by this count"}},
        // An odd T3 leaves in the first half of a turn.
        Adversary{"LoopUnrolledTwice", "all_led.asm", 0, {},
            T3Loop(kT3Load
                + "        local   t3turn, t3out\nt3turn: decfsz  cnt3,f\n        goto    $+2\n        goto    t3out\n"
                  "        nop\n        decfsz  cnt3,f\n        goto    t3turn\nt3out:\n"),
            kGate, {"does not repeat whole turns: it is counted at 0x", ": t3turn: decfsz cnt3,f) and at 0x"}},
        Adversary{"CallLeftOnTheStackEachTurn", "all_led.asm", 0, {},
            T3Loop(kT3Load
                + "        local   t3turn, t3sub\nt3turn: call    t3sub\nt3sub:  decfsz  cnt3,f\n        goto    "
                  "t3turn\n"),
            kGate, {"does not repeat whole turns: the stack is deeper in one turn than in the one before"}},
        Adversary{"ReturnsToTwoCallSitesInTurn", "all_led.asm", 0, {}, T3Loop(kT3ReturnsInTurn), kGate,
            {"does not repeat whole turns: the return addresses on the stack are not the same at the start of each "
             "turn"}},
        // W counts the turns: a cycle more from T3 = 128 on.
        Adversary{"TurnsCountedInW", "all_led.asm", 0, {},
            T3Loop(kT3Load
                + "        clrw\n        local   t3turn\nt3turn: addlw   1\n        decfsz  cnt3,f\n        goto    "
                  "t3turn\n"
                  "        andlw   0x80\n        btfss   STATUS,Z\n        goto    $+1\n"),
            kGate, {"does not repeat whole turns: W is not the same at the start of each turn"}},
        Adversary{"PrescalerCarriesAcrossTurns", "all_led.asm", 0, {{"start_gate:\n", kPrescalerOneToFour}},
            T3Loop(kT3PulsesT0cki), kGate,
            {"does not repeat whole turns: the state of the peripherals (a port's latch or pins, timer 0's prescaler"}},
        Adversary{"LatchFlipsEachTurn", "all_led.asm", 0, {}, T3Loop(kT3FlipsALatch), kGate,
            {"does not repeat whole turns: the state of the peripherals"}},
        // A display's digit in the LCD gate's T3 loop, digit 0 a cycle longer:
        // the count follows T3 mod 4.
        Adversary{"DigitTimeInTheT3Turns", "all_lcd.asm", 10,
            {{"start_gate:\n", "        clrf    cnt_outer\nstart_gate:\n"},
                {"outer_turn:\n",
                    "outer_turn:\n        incf    cnt_outer,f\n        movlw   3\n        andwf   cnt_outer,f\n"
                    "        btfsc   STATUS,Z\n        goto    $+1\n"}},
            {}, kGate,
            {"the loop of T3 counted at 0x",
                ": decfsz cnt3,f) does not repeat whole turns: the register at 0x020 is not the same at the start of "
                "each turn"}},
        // The loop of (T1 >> 4) + 1 turns the later rows hide in other ways.
        Adversary{"MnemonicInTheFirstColumn", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\nmovlw   (T1 >> 4) + 1\n        movwf   cnt4\n        decfsz  cnt4,f\n"
                "        goto    $-1\n"}},
            {}, kGate, {"T1 is loaded through an expression that cannot be followed at line 18: movlw (T1 >> 4) + 1"}},
        Adversary{"CounterDefinedAgain", "all_led.asm", 0,
            {{"        org     0\n", "T3_READ equ     T3\n#define T3      (T3_READ & 0x0F)\n        org     0\n"}}, {},
            kGate, {"T3 is defined again at line ", "#define T3 (T3_READ & 0x0F), besides its include file's equ"}},
        Adversary{"EscapedQuoteInAConstant", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   '\\'' - 0x27 + (T1 >> 4) + 1\n        movwf   cnt4\n"
                "        decfsz  cnt4,f\n        goto    $-1\n"}},
            {}, kGate, {"T1 is loaded through an expression that cannot be followed at line 18"}},
        Adversary{"WholeInstructionDefined", "all_led.asm", 0,
            {{"start_gate:\n",
                "#define LOAD_EXTRA movlw (T1 >> 4) + 1\nstart_gate:\n        LOAD_EXTRA\n"
                "        movwf   cnt4\n        decfsz  cnt4,f\n        goto    $-1\n"}},
            {}, kGate,
            {"(line 19: LOAD_EXTRA) changes with the counters (T1, T2, T3) in a way the listing does not show"}},
        Adversary{"NameMadeFromT1", "all_led.asm", 0,
            {{"start_gate:\n",
                "SMALL#v(T1 >> 4) equ 1\nstart_gate:\n        ifdef   SMALL0\n        goto    $+1\n"
                "        endif\n"}},
            {}, kGate, {"changes with the counters (T1, T2, T3) in a way the listing does not show"}},
        Adversary{"LineWiderThanTheListing", "all_led.asm", 0,
            {{"start_gate:\n",
                "start_gate:\n        movlw   0 +" + std::string(300, ' ') + std::string(kExtraFromT1)
                    + "\n        movwf   cnt4\n        decfsz  cnt4,f\n        goto    $-1\n"}},
            {}, kGate, {"changes with the counters (T1, T2, T3) in a way the listing does not show"}},
        Adversary{"T1WrittenToAdcon1", "all_led.asm", 0,
            {{"p=16f628a", "p=16f877a"}, {"p16f628a.inc", "p16f877a.inc"},
                {"_LVP_OFF & _BOREN_OFF & _MCLRE_ON", "_LVP_OFF & _BOREN_OFF"},
                {"start_gate:\n",
                    "start_gate:\n        bsf     STATUS,RP0\n        movlw   T1\n        movwf   ADCON1\n"
                    "        bcf     STATUS,RP0\n        btfsc   PORTA,0\n        goto    $+1\n"}},
            {}, kGate, {"T1 is written to ADCON1 at 0x", "whose effect on the gate the proof does not follow"}}),
    CaseName());

// T2 + 1 loaded holds for every T2: at 255 the register starts at 0 and
// the loop turns 256 times, T2 + 1 still.
TEST_F(FirmwareFolderTest, TwoPlusOneLoadedIsProven)
{
    std::ofstream(WorkDir() / "variant.asm", std::ios::binary) << ReadSkeletonFile("all_led.asm");
    std::ofstream(WorkDir() / "gate_shapes.inc", std::ios::binary)
        << Edited(ReadSkeletonFile("gate_shapes.inc"), {{"delay3  t2, cnt2", "delay3  t2+1, cnt2"}});
    cli::MeasureRequest request;
    request.Firmware = {WorkDir() / "variant.asm", {}, "", {}};
    request.Gates = kGate;
    request.References = {ProjectLoopFormula(0, false)};
    const cli::MeasureResult result = cli::MeasureFormulas(request);
    ASSERT_EQ(result.Failure, "");
    ASSERT_EQ(result.Passes.size(), 1U);
    EXPECT_TRUE(result.Passes[0].Proven);
    EXPECT_EQ(result.Passes[0].Formula, LedLoopFormula({60, 7, 36, 9, 12}));
}

// A register or an equ constant given as a gate label is refused before
// anything is simulated.
TEST_F(FirmwareFolderTest, RegisterOrConstantAsGateLabelIsRefusedAtOnce)
{
    for (const char* label : {"cnt1", "T1", "PORTB"}) {
        cli::MeasureRequest request;
        request.Firmware = {fs::path(GATECALC_FIRMWARE_DIR) / "all_led.asm", {}, "", {}};
        request.Gates = {{label, "end_gate"}};
        request.References = {ProjectLoopFormula(0, false)};
        request.CycleBound = 1; // a simulation would stop at once with another message
        const cli::MeasureResult result = cli::MeasureFormulas(request);
        EXPECT_EQ(result.Status, cli::MeasureStatus::CheckFailed);
        EXPECT_EQ(result.Failure,
            "gate " + std::string(label) + "..end_gate: " + label + " is not the label of an instruction");
    }
}

} // namespace
} // namespace gatecalc::firmware
