; A 1 us key pulse, 100 s with the key off, another 1 us pulse, a short pause, then a carrier of
; 2 s with its gap: the identification before the carrier reads as a "Morse unit" of one cycle
; and a gap of a hundred million of them.
        #include    "common.inc"
OUTER   equ     0x10
MIDDLE  equ     0x11
INNER   equ     0x12
ROUNDS  equ     0x13
        org     0
        setup_pins
        bsf     GPIO, KEY
        bcf     GPIO, KEY
        movlw   4               ; 4 x 130 x 256 x 256 x 3 cycles: about 103 s
        movwf   ROUNDS
silence:
        movlw   130
        call    delay
        decfsz  ROUNDS, F
        goto    silence
        bsf     GPIO, KEY
        bcf     GPIO, KEY
        clrf    INNER           ; about 0.8 ms
pause:
        decfsz  INNER, F
        goto    pause
        bsf     GPIO, KEY       ; a carrier of about 2 s
        movlw   10
        call    delay
        bcf     GPIO, KEY       ; its gap, about 0.2 s
        movlw   1
        call    delay
        bsf     GPIO, KEY       ; and the next carrier
        goto    $

; W x 256 x 256 x 3 cycles, about W x 0.2 s
delay:
        movwf   OUTER
outer:
        clrf    MIDDLE
middle:
        clrf    INNER
inner:
        decfsz  INNER, F
        goto    inner
        decfsz  MIDDLE, F
        goto    middle
        decfsz  OUTER, F
        goto    outer
        retlw   0
        end
