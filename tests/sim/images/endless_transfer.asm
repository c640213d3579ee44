; A start condition, the address byte 0xFE (a write to nobody), then SCL clocked for ever with SDA
; high: one transfer that never ends, every byte of it unacknowledged.
        #include    "common.inc"
COUNT   equ     0x10
        org     0
        setup_pins
        bcf     GPIO, SDA       ; start: SDA falls while SCL is high
        movlw   7
        movwf   COUNT
address:
        bcf     GPIO, SCL       ; seven ones
        bsf     GPIO, SDA
        bsf     GPIO, SCL
        decfsz  COUNT, F
        goto    address
        bcf     GPIO, SCL       ; and a zero: a write
        bcf     GPIO, SDA
        bsf     GPIO, SCL
        bcf     GPIO, SCL
        bsf     GPIO, SDA
clock:
        bsf     GPIO, SCL
        bcf     GPIO, SCL
        goto    clock
        end
