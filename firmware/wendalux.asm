;==============================================================================
; Wendalux beacon controller - PIC10F206 firmware template
;
; Sets up the clock synthesizer on the I2C bus (address 0x60) for one output
; frequency on CLK0, then keys the transmitter: the identification in Morse
; code, a pause, a long carrier, a short gap, over and over. Or, with external
; keying, the key output simply follows the key on GP3.
;
; Pins (see docs/firmware.md for the wiring):
;   GP0  SDA   I2C data to the synthesizer (push-pull, released while reading)
;   GP1  SCL   I2C clock to the synthesizer (push-pull)
;   GP2  KEY   key output to the transmitter, high = carrier on
;   GP3  KEYIN external key input, weak pull-up, key closed = low
;
; Clock: 4 MHz internal oscillator, one instruction cycle = 1 us.
;
; wendalux-cli and the Wendalux window patch the assembled file as text, by
; record number. Keep these words where they are (they are checked by the
; tests in tests/firmware):
;   0x008-0x047  64 x RETLW 0x00, the identification bytes
;   0x051        GOTO 0x066, external keying switch (NOP = beacon)
;   0x052        GOTO 0x057, identification switch (NOP = identification on)
;   0x190, 0x192, 0x194        MOVLW 0xFF: P1 bits 19-16, 15-8, 7-0
;   0x199, 0x19B, 0x1A0        MOVLW 0xFF: F (P3 bits 19-16) and P2 bits 19-16,
;                              P2 bits 15-8, P2 bits 7-0
;   0x1A8        MOVLW 0xFF: output divider code, R divider in bits 6-4
; MOVLW 0xFF appears nowhere else: 0xFF is made by complementing zero.
; Program words run without a gap from 0x000 to 0x1D0 or a little beyond, so
; that gpasm writes 59 records of program memory (see scripts/make-firmware.sh).
;
; Build: scripts/make-firmware.sh (gpasm -a inhx32), or the CMake target
; "firmware"; both write data/Wendalux.txt.
;==============================================================================

        processor   10f206
        #include    <p10f206.inc>
        radix       dec

        __config    _MCLRE_OFF & _CP_OFF & _WDT_OFF

;------------------------------------------------------------------------------
; Pins and constants

SDA         equ     GP0
SCL         equ     GP1
KEY         equ     GP2
KEYIN       equ     GP3

TRIS_DRIVE  equ     b'00001000'     ; GP0-GP2 outputs, GP3 input
TRIS_READ   equ     b'00001001'     ; SDA released while the synthesizer sends

SYNTH_WR    equ     0xC0            ; bus address 0x60, write
SYNTH_RD    equ     0xC1            ; bus address 0x60, read

PATCHED     equ     0xFF            ; the value the patcher looks for and replaces

; Synthesizer registers
REG_STATUS  equ     0               ; device status: bit 7 SYS_INIT, bit 5 LOL_A
REG_STICKY  equ     1               ; sticky status bits
REG_INTMASK equ     2
REG_OUTEN   equ     3               ; output enable, 1 = output disabled
REG_OEBMASK equ     9               ; OEB pin mask, 1 = pin has no say on that output
REG_PLLSRC  equ     15
REG_CLK0    equ     16              ; CLK0-CLK7 control: 16-23
REG_DISST   equ     24              ; state of disabled outputs: 24-25
REG_PLLA    equ     26              ; PLL A feedback divider: 26-33
REG_PLLB    equ     34              ; PLL B feedback divider: 34-41
REG_MS0     equ     42              ; MultiSynth 0: 42-49, MultiSynth n: 42 + 8n
REG_MS6     equ     90              ; MultiSynth 6 and 7: 90-92
REG_SSC     equ     149             ; spread spectrum
REG_PHASE   equ     165             ; phase offsets: 165-172
REG_PLLRST  equ     177
REG_XTALCL  equ     183             ; crystal load capacitance
REG_FANOUT  equ     187

SYS_INIT    equ     7
LOL_A       equ     5

POLL_TRIES  equ     256             ; status reads before the set-up gives up (0 in
                                    ; the counter means 256: about 0.1 s)

;------------------------------------------------------------------------------
; File registers (0x08-0x1F)

        cblock  0x08
            IDX                     ; identification byte index, 0-63
            BITS                    ; identification byte being sent
            BITCNT                  ; units left in it
            CNT1                    ; delay counters
            CNT2
            UNITS                   ; units left to wait
            TXBYTE                  ; I2C byte being sent
            TXBITS
            REGADDR                 ; synthesizer register
            REGVAL                  ; value to write, or value read
            TRIES                   ; status reads left
        endc

;------------------------------------------------------------------------------
; Macros

; The next word must land on a fixed address of the template.
expect_at macro address
        if $ != address
            error "word moved: the template layout needs it at a fixed address"
        endif
        endm

; Writes literal VALUE to synthesizer register REG.
synth_wr macro reg, value
        movlw   reg
        movwf   REGADDR
        if value == 0
            clrw
        else
            movlw   value
        endif
        call    wr_reg
        endm

; Writes 0xFF to synthesizer register REG.
synth_wr_ff macro reg
        movlw   reg
        movwf   REGADDR
        clrf    REGVAL
        comf    REGVAL, W
        call    wr_reg
        endm

; Sends one data byte of a block transfer.
tx_lit  macro value
        if value == 0
            call    tx_zero
        else
            movlw   value
            call    i2c_tx
        endif
        endm

; Polls status bit BIT of the synthesizer until it reads 0, at most POLL_TRIES
; times; then goes on at READY, or gives up at synth_fault.
poll_clear macro bit, ready
        local   again
        clrf    TRIES               ; POLL_TRIES
again:
        movlw   REG_STATUS
        call    rd_reg
        btfss   REGVAL, bit
        goto    ready
        decfsz  TRIES, F
        goto    again
        goto    synth_fault
        endm

;==============================================================================
; Reset. The factory calibration MOVLW at 0x1FF has run and left the
; calibration value in W. Bit 0 of OSCCAL (FOSC4) would put Fosc/4 on GP2
; instead of the key; it is clear in a factory value but set when the
; calibration word was erased (0xFFF, XORLW 0xFF), so clear it here.

        org     0x000
start:
        andlw   0xFE
        movwf   OSCCAL
        goto    init

; i2c_stop: stop condition; SCL and SDA end high (bus idle).
i2c_stop:
        bcf     GPIO, SDA
        bsf     GPIO, SCL
        bsf     GPIO, SDA
        retlw   0

; ident_byte: returns identification byte W (0-63): a computed jump into the
; table right behind it. ADDWF PCL clears PC bit 8; the table lies below 0x100.
        expect_at 0x007
ident_byte:
        addwf   PCL, F

        expect_at 0x008
ident_table:
        fill    (retlw 0x00), 64    ; patched: the Morse units, 8 per byte, MSB first

;------------------------------------------------------------------------------
; wait_units: waits W Morse units (W = 0 waits 256), the key as it is.
        expect_at 0x048
wait_units:
        movwf   UNITS
wu_loop:
        call    unit_delay
        decfsz  UNITS, F
        goto    wu_loop
        retlw   0

; tx_ff: sends 0xFF, a byte of the fixed denominator P3 = 0xFFFFF.
tx_ff:
        clrf    TXBYTE
        comf    TXBYTE, W
        goto    i2c_tx

;------------------------------------------------------------------------------
; Main loop. The two GOTOs at 0x051 and 0x052 are the switches that the
; patcher turns into NOPs: without the first the beacon runs on its own
; instead of following the external key; without the second it sends the
; identification before every carrier period.

        expect_at 0x050
main:
        bcf     GPIO, KEY
        expect_at 0x051
        goto    ext_key             ; external keying switch
beacon:
        expect_at 0x052
        goto    carrier             ; identification switch
        clrf    IDX
        call    send_ident          ; 512 units
        movlw   24                  ; pause after the identification
        call    wait_units
        expect_at 0x057
carrier:
        bsf     GPIO, KEY
        movlw   240                 ; carrier period
        call    wait_units
        bcf     GPIO, KEY
        movlw   12                  ; gap before the next identification
        call    wait_units
        goto    beacon

; tx_zero: sends 0x00.
tx_zero:
        clrw
        goto    i2c_tx

; wr_begin: starts a write transfer at register W; the data bytes follow with
; i2c_tx, then i2c_stop.
wr_begin:
        movwf   REGADDR
        call    i2c_start
        movlw   SYNTH_WR
        call    i2c_tx
        movf    REGADDR, W
        goto    i2c_tx

;------------------------------------------------------------------------------
; External keying: the key output follows the key on GP3 (closed = low =
; carrier on), within 8 us. Never returns. The loop jumps back to key_poll,
; not to ext_key: GOTO 0x066 must stay the only one in the file, the switch.

        expect_at 0x066
ext_key:
        bcf     GPIO, KEY           ; off until the key has been read
key_poll:
        btfsc   GPIO, KEYIN
        goto    key_open
        bsf     GPIO, KEY
        goto    key_poll
key_open:
        bcf     GPIO, KEY
        goto    key_poll

; unit_delay: one Morse unit, 80 ms: 80 passes of 1000 cycles. With the CALL
; and the RETLW it takes 80005 cycles.
unit_delay:
        movlw   80
        movwf   CNT2
ud_pass:
        movlw   249                 ; 249 x 4 - 1 + 5 = 1000 cycles a pass
        movwf   CNT1
ud_inner:
        nop
        decfsz  CNT1, F
        goto    ud_inner
        decfsz  CNT2, F
        goto    ud_pass
        retlw   0

; send_ident: sends the 64 table bytes, 512 units, most significant bit first;
; a 1 is carrier, a 0 silence. IDX = 0 on entry. One unit takes 80013 cycles.
send_ident:
        movf    IDX, W
        call    ident_byte
        movwf   BITS
        movlw   8
        movwf   BITCNT
si_unit:
        rlf     BITS, F
        btfss   STATUS, C
        bcf     GPIO, KEY
        btfsc   STATUS, C
        bsf     GPIO, KEY
        call    unit_delay
        decfsz  BITCNT, F
        goto    si_unit
        incf    IDX, F
        btfss   IDX, 6              ; 64 bytes sent
        goto    send_ident
        bcf     GPIO, KEY
        retlw   0

;------------------------------------------------------------------------------
; I2C master on GP0 (SDA) and GP1 (SCL), about 100 kHz. The PIC drives both
; lines push-pull through series resistors; it releases SDA only to read.
; The acknowledge bits are clocked but not read.

i2c_start:
        bsf     GPIO, SDA
        bsf     GPIO, SCL
        bcf     GPIO, SDA
        bcf     GPIO, SCL
        retlw   0

; i2c_tx: sends W, most significant bit first, and clocks the acknowledge.
i2c_tx:
        movwf   TXBYTE
        movlw   8
        movwf   TXBITS
tx_bit:
        bcf     GPIO, SDA
        rlf     TXBYTE, F
        btfsc   STATUS, C
        bsf     GPIO, SDA
        bsf     GPIO, SCL
        bcf     GPIO, SCL
        decfsz  TXBITS, F
        goto    tx_bit
        bsf     GPIO, SDA
        bsf     GPIO, SCL
        bcf     GPIO, SCL
        retlw   0

; wr_reg: writes W to register REGADDR. Calls two levels deep: call it from the
; top level only (the stack holds two return addresses).
wr_reg:
        movwf   REGVAL
        call    i2c_start
        movlw   SYNTH_WR
        call    i2c_tx
        movf    REGADDR, W
        call    i2c_tx
        movf    REGVAL, W
        call    i2c_tx
        goto    i2c_stop

; rd_reg: reads register W into REGVAL (one byte, answered with no
; acknowledge). From the top level only.
rd_reg:
        movwf   REGADDR
        call    i2c_start
        movlw   SYNTH_WR
        call    i2c_tx
        movf    REGADDR, W
        call    i2c_tx
        call    i2c_start           ; repeated start
        movlw   SYNTH_RD
        call    i2c_tx
        movlw   TRIS_READ
        tris    GPIO
        movlw   8
        movwf   TXBITS
rx_bit:
        bsf     GPIO, SCL
        bcf     STATUS, C
        btfsc   GPIO, SDA
        bsf     STATUS, C
        rlf     REGVAL, F
        bcf     GPIO, SCL
        decfsz  TXBITS, F
        goto    rx_bit
        movlw   TRIS_DRIVE
        tris    GPIO
        bsf     GPIO, SDA           ; no acknowledge: one byte is enough
        bsf     GPIO, SCL
        bcf     GPIO, SCL
        goto    i2c_stop

        if $ > 0x100
            error "subroutines must lie below 0x100, where CALL reaches"
        endif

;------------------------------------------------------------------------------
; Synthesizer set-up, entered from init by GOTO; ends with GOTO main.
; Every output stays disabled until PLL A has locked on the patched
; frequency. If the synthesizer does not answer, see synth_fault.

synth_setup:
        movlw   10                  ; 0.8 s for the synthesizer to start up
        call    wait_units
        poll_clear SYS_INIT, sy_ready
sy_ready:
        synth_wr_ff REG_OUTEN       ; all outputs disabled while the dividers change
        synth_wr REG_STICKY, 0x00   ; clear the sticky status bits
        synth_wr_ff REG_INTMASK     ; all interrupts masked

        movlw   REG_CLK0            ; CLK0-CLK7 powered down
        call    wr_begin
        tx_lit  0x80
        tx_lit  0x80
        tx_lit  0x80
        tx_lit  0x80
        tx_lit  0x80
        tx_lit  0x80
        tx_lit  0x80
        tx_lit  0x80
        call    i2c_stop

        synth_wr_ff REG_OEBMASK     ; the OEB pin has no say on any output
        synth_wr REG_PLLSRC, 0x00   ; both PLLs from the crystal

        movlw   REG_DISST           ; disabled outputs low
        call    wr_begin
        tx_lit  0x00
        tx_lit  0x00
        call    i2c_stop

        synth_wr REG_XTALCL, 0xD2   ; crystal load capacitance 10 pF
        synth_wr REG_FANOUT, 0x00   ; fanout off
        synth_wr REG_SSC, 0x00      ; spread spectrum off

        movlw   REG_PLLB            ; PLL B, unused: integer 32
        call    wr_begin
        tx_lit  0x00
        tx_lit  0x01
        tx_lit  0x00
        tx_lit  0x0E
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        call    i2c_stop

ms_unused set 1                     ; MultiSynth 1-5, unused: integer 8
        while ms_unused <= 5
        movlw   REG_MS0 + 8 * ms_unused
        call    wr_begin
        tx_lit  0x00
        tx_lit  0x01
        tx_lit  0x00
        tx_lit  0x02
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        call    i2c_stop
ms_unused set ms_unused + 1
        endw

        movlw   REG_MS6             ; MultiSynth 6 and 7, unused
        call    wr_begin
        tx_lit  0x08
        tx_lit  0x08
        tx_lit  0x00
        call    i2c_stop

        movlw   REG_PHASE           ; no phase offsets
        call    wr_begin
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        tx_lit  0x00
        call    i2c_stop
        goto    pll_a_setup

; Free words up to the PLL A transfer, which the template needs at 0x18C.
; A stray jump into them starts the firmware again.
        if $ > 0x18C
            error "set-up too long: the PLL A transfer must start at 0x18C"
        endif
        fill    (goto init), 0x18C - $

; PLL A feedback divider, registers 26-33: P3 = 0xFFFFF (fixed), P1 and P2
; patched. Three transfers; P2 bits 7-0 go last, on their own.
        expect_at 0x18C
pll_a_setup:
        movlw   REG_PLLA
        call    wr_begin
        call    tx_ff               ; 26: P3 bits 15-8
        call    tx_ff               ; 27: P3 bits 7-0
        expect_at 0x190
        movlw   PATCHED             ; 28: P1 bits 19-16 (17-16 used)
        call    i2c_tx
        movlw   PATCHED             ; 29: P1 bits 15-8
        call    i2c_tx
        movlw   PATCHED             ; 30: P1 bits 7-0
        call    i2c_tx
        call    i2c_stop
        movlw   REG_PLLA + 5
        expect_at 0x198
        call    wr_begin
        movlw   PATCHED             ; 31: P3 bits 19-16 (F) and P2 bits 19-16
        call    i2c_tx
        movlw   PATCHED             ; 32: P2 bits 15-8
        call    i2c_tx
        call    i2c_stop
        movlw   REG_PLLA + 7
        movwf   REGADDR
        expect_at 0x1A0
        movlw   PATCHED             ; 33: P2 bits 7-0
        call    wr_reg

; MultiSynth 0, registers 42-49: integer 6 (P1 = 0x100, P2 = 0, P3 = 1) and
; the patched R divider: the output divider is 6 x 2^R.
        movlw   REG_MS0
        call    wr_begin
        movlw   0x00                ; 42: P3 bits 15-8
        call    i2c_tx
        movlw   0x01                ; 43: P3 bits 7-0
        call    i2c_tx
        expect_at 0x1A8
        movlw   PATCHED             ; 44: R divider code in bits 6-4, P1 bits 17-16 = 0
        call    i2c_tx
        movlw   0x01                ; 45: P1 bits 15-8
        call    i2c_tx
        call    tx_zero             ; 46: P1 bits 7-0
        call    tx_zero             ; 47: P3 and P2 bits 19-16
        call    tx_zero             ; 48: P2 bits 15-8
        call    tx_zero             ; 49: P2 bits 7-0
        call    i2c_stop

        synth_wr REG_PLLRST, 0xA0   ; reset both PLLs
        poll_clear LOL_A, sy_locked
sy_locked:
        synth_wr REG_STICKY, 0x00   ; clear the sticky status bits
        synth_wr REG_CLK0, 0x4F     ; CLK0 on: integer mode, PLL A, MultiSynth 0, 8 mA
        synth_wr REG_OUTEN, 0xFE    ; CLK0 enabled, the others stay disabled
        goto    main

;------------------------------------------------------------------------------
; synth_fault: the synthesizer did not answer, or PLL A did not lock, within
; POLL_TRIES status reads. All outputs are still disabled. Flash the key
; output for 3 units (240 ms) and run the whole set-up again, which starts
; with its 0.8 s wait: a dead synthesizer shows as a flash about once a second.

synth_fault:
        bsf     GPIO, KEY
        movlw   3
        call    wait_units
        bcf     GPIO, KEY
        goto    synth_setup

;------------------------------------------------------------------------------
; init: ports and the synthesizer set-up, then the main loop.

init:
        movlw   b'10011111'         ; OPTION: no wake-up on pin change, weak pull-ups
        option                      ; on (GP0, GP1, GP3), Timer0 on the instruction
                                    ; clock (GP2 stays an output), prescaler to WDT
        movlw   b'11110111'         ; comparator off: GP0-GP2 digital
        movwf   CMCON0
        clrf    GPIO                ; key off
        movlw   TRIS_DRIVE
        tris    GPIO
        goto    synth_setup

        end
