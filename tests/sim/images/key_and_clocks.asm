; The key output toggled every 51 us, and one SCL pulse every 112 ms: many key edges (about
; 19 600 a second) and many bursts of bus activity (each a lone clock, so each counts as a set-up
; that failed, followed by a fault indication of some 1100 flashes).
        #include    "common.inc"
OUTER   equ     0x10
MIDDLE  equ     0x11
INNER   equ     0x12
        org     0
        setup_pins
cycle:
        bcf     GPIO, SCL       ; one clock pulse outside any transfer
        bsf     GPIO, SCL
        movlw   9               ; 9 x 243 toggles of 51 cycles: about 112 ms
        movwf   OUTER
outer:
        movlw   243
        movwf   MIDDLE
toggle:
        movlw   1 << KEY        ; the key output toggled
        xorwf   GPIO, F
        movlw   15
        movwf   INNER
wait:
        decfsz  INNER, F
        goto    wait
        decfsz  MIDDLE, F
        goto    toggle
        decfsz  OUTER, F
        goto    outer
        goto    cycle
        end
