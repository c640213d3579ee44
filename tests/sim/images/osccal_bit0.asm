; OSCCAL written with bit 0 set (Fosc/4 on GP2), then a loop: gpsim 0.31 crashes when it quits
; after such a run, although the run itself ends normally.
        processor   10f206
        #include    <p10f206.inc>
        __config    _MCLRE_OFF & _CP_OFF & _WDT_OFF
        org     0
        movlw   0x25
        movwf   OSCCAL
        goto    $
        end
