; Gate skeleton of the LCD counters:
;   T3 * (T2 * (4 + 9*T1) + 4) + 5 + 9*T4 + Z cycles
; from start_gate to end_gate.
;
;   one middle turn:  delay9 T1          9*T1 + 1
;                     decfsz/goto        3
;                     = 4 + 9*T1 (the last turn one less: skip)
;   one outer turn:   load cnt2          2
;                     middle turns       T2 * (4 + 9*T1) - 1
;                     decfsz/goto        3
;                     = T2 * (4 + 9*T1) + 4 (last: one less)
;   the gate:         load cnt3          2
;                     outer turns        T3 * (...) - 1
;                     delay9 T4          9*T4 + 1
;                     pad                3
;                     nops of z4lcd.inc  Z
;                     = T3 * (...) + 5 + 9*T4 + Z

        list    p=16f628a, r=dec
        #include <p16f628a.inc>
        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC & _LVP_OFF & _BOREN_OFF & _MCLRE_ON

        #include "gate_shapes.inc"
        #include "t1234lcd.inc"

        org     0
        clrf    PORTB           ; some set-up before the gate
start_gate:
        movlw   T3
        movwf   cnt3
outer_turn:
        movlw   T2
        movwf   cnt2
middle_turn:
        delay9  T1, cnt1
        decfsz  cnt2,f
        goto    middle_turn
        decfsz  cnt3,f
        goto    outer_turn
        delay9  T4, cnt4
        pad_cycles 3
gate_nops:
        #include "z4lcd.inc"
end_gate:
        goto    end_gate

if_table:
        addwf   PCL,f
        #include "iftable.inc"

        end
