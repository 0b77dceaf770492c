; Gate skeleton of the VHF/UHF counters: two gates, one per band.
;   VHF:  60 * (7 * (36 + 3*XT1) + 6 + 3*XT2) + 12 + 3*XT3 + Z
;   UHF: 120 * (7 * (36 + 3*AT1) + 6 + 3*AT2) + 12 + 3*AT3 + Z
; cycles from start_vhf to end_vhf and from start_uhf to end_uhf. Padding
; (worked out in led_nest, gate_shapes.inc): 32 cycles in every middle turn,
; 1 in every outer turn, 10 after the third loop. The VHF gate ends in the
; nops of z4led.inc; the calculator only shows the UHF gate's Z, so it is
; given here as UHF_Z (gpasm -D UHF_Z=n).

        list    p=16f628a, r=dec
        #include <p16f628a.inc>
        __config _CP_OFF & _WDT_OFF & _PWRTE_ON & _XT_OSC & _LVP_OFF & _BOREN_OFF & _MCLRE_ON

        #include "gate_shapes.inc"
        #include "t1234led.inc"
        #include "t123uled.inc"

        ifndef  UHF_Z
        error   "give the UHF gate's Z with -D UHF_Z=n"
        endif

        org     0
        clrf    PORTB           ; some set-up before the gates
start_vhf:
        led_nest 60, 7, 36, 6, 12, XT1, XT2, XT3
vhf_nops:
        #include "z4led.inc"
end_vhf:
        clrf    PORTB           ; switch the prescaler over to UHF
start_uhf:
        led_nest 120, 7, 36, 6, 12, AT1, AT2, AT3
uhf_nops:
        pad_cycles UHF_Z
end_uhf:
        goto    end_uhf

if_table:
        addwf   PCL,f
        #include "iftable.inc"

        end
