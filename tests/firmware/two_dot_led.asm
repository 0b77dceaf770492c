; Gate skeleton of the LED counter with two decimal points, whose inner loop
; body is six cycles longer:
;   60 * (7 * (42 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z cycles
; from start_gate to end_gate. Padding (worked out in led_nest,
; gate_shapes.inc): 38 cycles in every middle turn, 1 in every outer turn,
; 10 after the T3 loop; then the Z nops of z4led.inc.

        list    p=16f628a, r=dec
        #include <p16f628a.inc>
        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC & _LVP_OFF & _BOREN_OFF & _MCLRE_ON

        #include "gate_shapes.inc"
        #include "t1234led.inc"

        org     0
        clrf    PORTB           ; some set-up before the gate
start_gate:
        led_nest 60, 7, 42, 6, 12, T1, T2, T3
gate_nops:
        #include "z4led.inc"
end_gate:
        goto    end_gate

if_table:
        addwf   PCL,f
        #include "iftable.inc"

        end
