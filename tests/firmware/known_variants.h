#pragma once

// The gate variants whose formulas are known: the skeletons of this folder
// with a loop changed as a builder changes one. --measure must read each as
// its formula, and each runs as in gpsim.

#include "loop_formula.h"
#include "project.h"
#include "variant.h"

#include <ostream>
#include <string>
#include <vector>

namespace gatecalc::firmware {

inline LoopFormula Led(int a, int b, int c, int e, int g, int p1 = 3, int p2 = 3, int p3 = 3)
{
    LoopFormula f = LedLoopFormula({a, b, c, e, g});
    f.Turns = {p1, p2, p3, 0};
    return f;
}

inline LoopFormula Lcd(int c, int e, int g, int p1 = 9, int p4 = 9)
{
    LoopFormula f = LcdLoopFormula();
    f.Lcd = {c, e, g};
    f.Turns = {p1, 0, 0, p4};
    return f;
}

struct VariantCase {
    const char* name;
    const char* skeleton;
    int row;
    Edits source;
    Edits shapes;
    LoopFormula expected;
};

inline void PrintTo(const VariantCase& c, std::ostream* out)
{
    *out << c.name;
}

inline const std::string kSixteenF84Config = "        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC\n";

inline const std::vector<VariantCase>& KnownVariants()
{
    static const std::vector<VariantCase> variants{
        VariantCase{"NopInTheT1Loop", "all_led.asm", 0, {}, {{"delay3  t1, cnt1", "delay4  t1, cnt1"}},
            Led(60, 7, 36, 6, 12, 4, 3, 3)},
        VariantCase{"NopInTheT2Loop", "all_led.asm", 0, {}, {{"delay3  t2, cnt2", "delay4  t2, cnt2"}},
            Led(60, 7, 36, 6, 12, 3, 4, 3)},
        VariantCase{"NopInTheT3Loop", "all_led.asm", 0, {}, {{"delay3  t3, cnt3", "delay4  t3, cnt3"}},
            Led(60, 7, 36, 6, 12, 3, 3, 4)},
        VariantCase{"SevenCyclesBeforeTheLoops", "all_led.asm", 0,
            {{"start_gate:\n", "start_gate:\n        pad_cycles 7\n"}}, {}, Led(60, 7, 36, 6, 19)},
        VariantCase{"NopInTheLcdT1Loop", "all_lcd.asm", 10, {{"delay9  T1, cnt1", "delay10 T1, cnt1"}}, {},
            Lcd(4, 4, 5, 10, 9)},
        VariantCase{"NopInTheLcdT4Loop", "all_lcd.asm", 10, {{"delay9  T4, cnt4", "delay10 T4, cnt4"}}, {},
            Lcd(4, 4, 5, 9, 10)},
        VariantCase{"LcdOverheads", "all_lcd.asm", 10,
            {{"        decfsz  cnt2,f", "        nop\n        decfsz  cnt2,f"},
                {"        decfsz  cnt3,f", "        goto    $+1\n        decfsz  cnt3,f"},
                {"pad_cycles 3", "pad_cycles 6"}},
            {}, Lcd(5, 6, 8)},
        // The counter ported to the 16F84: the same instruction timing.
        VariantCase{"PortedTo16F84", "all_led.asm", 0,
            {{"p=16f628a", "p=16f84"}, {"p16f628a.inc", "p16f84.inc"},
                {"        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC & _LVP_OFF & _BOREN_OFF & _MCLRE_ON\n",
                    kSixteenF84Config}},
            {}, ProjectLoopFormula(0, false)},
        // Macros defined in a true conditional block, as a port to several chips has them.
        VariantCase{"MacrosDefinedForOneChip", "all_led.asm", 0,
            {{"        #include \"gate_shapes.inc\"\n",
                "        ifdef   __16F628A\n        #include \"gate_shapes.inc\"\n        endif\n"}},
            {}, ProjectLoopFormula(0, false)},
        VariantCase{"PortedTo16F877A", "all_led.asm", 0,
            {{"p=16f628a", "p=16f877a"}, {"p16f628a.inc", "p16f877a.inc"},
                {"_LVP_OFF & _BOREN_OFF & _MCLRE_ON", "_LVP_OFF & _BOREN_OFF"}},
            {}, ProjectLoopFormula(0, false)}};
    return variants;
}

} // namespace gatecalc::firmware
