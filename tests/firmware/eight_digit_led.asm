; Gate skeleton of the 8-digit LED counters:
;   255 * (8 * (36 + 3*T1) + 2 + 3*T2) + 19 + 3*T3 + Z cycles
; from start_gate to end_gate.
;
; A middle offset of 2 leaves no room for the control of an outer loop
; (5 cycles in led_nest), so the 255 outer turns are unrolled. Each turn is
; six words; the T1 loop and the padding of the middle turn sit in the
; subroutine middle_body, which also loads the T2 counter and returns with
; the middle count in W for the next turn.
;
;   middle_body:      call               2
;                     delay3 T1          3*T1 + 1
;                     load cnt2          2     (T2 + 1, see below)
;                     pad                26
;                     retlw              2
;                     = 33 + 3*T1
;   one middle turn:  call middle_body   33 + 3*T1
;                     decfsz/goto        3
;                     = 36 + 3*T1 (the last turn one less: skip)
;   one outer turn:   movwf cnt_middle   1
;                     middle turns       8 * (36 + 3*T1) - 1
;                     T2 loop            3 * (T2 + 1) - 1 = 3*T2 + 2
;                     = 8 * (36 + 3*T1) + 2 + 3*T2
;   the gate:         movlw 8            1
;                     outer turns        255 * (...)
;                     delay3 T3          3*T3 + 1
;                     pad                17
;                     nops of z4led.inc  Z
;                     = 255 * (...) + 19 + 3*T3 + Z
;
; The T2 loop runs T2 + 1 turns (T2 = 255 loads 0, which runs 256), so its
; extra turn gives the outer turn's cycles that the unloaded counter saves.

        list    p=16f628a, r=dec
        #include <p16f628a.inc>
        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC & _LVP_OFF & _BOREN_OFF & _MCLRE_ON

        #include "gate_shapes.inc"
        #include "t1234led.inc"

OUTER   equ     255
MIDDLE  equ     8

        org     0
        clrf    PORTB           ; some set-up before the gate
start_gate:
        movlw   MIDDLE
turn    set     0
        while turn < OUTER
        movwf   cnt_middle
        call    middle_body
        decfsz  cnt_middle,f
        goto    $-2
        decfsz  cnt2,f
        goto    $-1
turn    set     turn + 1
        endw
        delay3  T3, cnt3
        pad_cycles 17
gate_nops:
        #include "z4led.inc"
end_gate:
        goto    end_gate

middle_body:
        delay3  T1, cnt1
        movlw   low (T2 + 1)
        movwf   cnt2
        pad_cycles 26
        retlw   MIDDLE

if_table:
        addwf   PCL,f
        #include "iftable.inc"

        end
