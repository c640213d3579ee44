#!/usr/bin/env python3
"""Writes data/Wendalux.txt, the beacon firmware template, and data/init.txt.

The template is the PIC10F206 firmware of the beacon as 62 Intel HEX records. It is assembled
here from a small table of baseline (12-bit) instructions so that every word disassembles, and
then checked against the layout that the template patcher relies on:

  record 1       extended linear address 0000
  records 2-60   program memory, 8 words (16 bytes) per record from word 0x000 on,
                 record 60 shorter (the code ends there)
  records 3-10   the identification table: 64 x RETLW 0x00 ("0008"), words 0x008-0x047
  record 12      GOTO 0x066 ("660A", external keying) and GOTO 0x057 ("570A", identification)
  records 52-55  the synthesizer constants: 3, 2, 1 and 1 x MOVLW 0xFF ("FF0C")
  record 61      the configuration word at word 0xFFF (byte address 0x1FFE)
  record 62      end of file

Run from anywhere: python3 tools/make_template.py [--check-only]
"""

import os
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATE_PATH = os.path.join(REPO, "data", "Wendalux.txt")
SETTINGS_PATH = os.path.join(REPO, "data", "init.txt")

# Special function registers of the PIC10F206.
PCL, STATUS, OSCCAL, GPIO, CMCON0 = 0x02, 0x03, 0x05, 0x06, 0x07
C_FLAG = 0

# General purpose registers (0x08-0x1F).
IDX = 0x08  # identification byte index
BITS = 0x09  # identification byte being sent
BITCNT = 0x0A
CNT1 = 0x0B
CNT2 = 0x0C
UNITS = 0x0D
TXBYTE = 0x0E
TXBITS = 0x0F
REGADDR = 0x10
REGVAL = 0x11

# Pins: I2C data and clock to the synthesizer, transmitter keying output, key input on GP3/MCLR.
SDA, SCL, KEY, KEY_IN = 0, 1, 2, 3

W, F = 0, 1

SYNTH_BUS_WRITE = 0xC0  # synthesizer's bus address 0x60, write
PLACEHOLDER = 0xFF  # MOVLW 0xFF: the constant that the patcher overwrites

CONFIG_WORD = 0xFEB  # MCLR off (GP3 is the key input), code protection off, watchdog off
CONFIG_ADDRESS = 0xFFF
PROGRAM_WORDS = 512
WORDS_PER_RECORD = 8

# Word addresses of the synthesizer placeholders (MOVLW 0xFF), by record.
PLACEHOLDER_WORDS = {52: [0x190, 0x192, 0x194], 53: [0x199, 0x19B], 54: [0x1A0], 55: [0x1A8]}


class Assembler:
    """Two-pass assembler for the handful of baseline instructions the firmware uses."""

    def __init__(self):
        self.pc = 0
        self.labels = {}
        self.code = {}  # word address -> (encoder, mnemonic)

    def label(self, name):
        assert name not in self.labels, name
        self.labels[name] = self.pc

    def at(self, name, address):
        """Asserts that the next instruction lands on a fixed address."""
        assert self.pc == address, f"{name}: at 0x{self.pc:03X}, expected 0x{address:03X}"

    def _emit(self, encode):
        assert self.pc < PROGRAM_WORDS, "program memory full"
        self.code[self.pc] = encode
        self.pc += 1

    def _addr(self, target):
        return self.labels[target] if isinstance(target, str) else target

    # Byte-oriented file register operations.
    def _file_op(self, opcode, f, d):
        assert 0 <= f < 32 and d in (W, F)
        self._emit(lambda: opcode | d << 5 | f)

    def movwf(self, f):
        self._file_op(0x020, f, 0)

    def clrf(self, f):
        self._file_op(0x060, f, 0)

    def clrw(self):
        self._emit(lambda: 0x040)

    def addwf(self, f, d):
        self._file_op(0x1C0, f, d)

    def movf(self, f, d):
        self._file_op(0x200, f, d)

    def comf(self, f, d):
        self._file_op(0x240, f, d)

    def incf(self, f, d):
        self._file_op(0x280, f, d)

    def decfsz(self, f, d):
        self._file_op(0x2C0, f, d)

    def rlf(self, f, d):
        self._file_op(0x340, f, d)

    # Bit operations.
    def _bit_op(self, opcode, f, b):
        assert 0 <= f < 32 and 0 <= b < 8
        self._emit(lambda: opcode | b << 5 | f)

    def bcf(self, f, b):
        self._bit_op(0x400, f, b)

    def bsf(self, f, b):
        self._bit_op(0x500, f, b)

    def btfsc(self, f, b):
        self._bit_op(0x600, f, b)

    def btfss(self, f, b):
        self._bit_op(0x700, f, b)

    # Literal and control operations.
    def _literal(self, opcode, k):
        assert 0 <= k < 256
        self._emit(lambda: opcode | k)

    def retlw(self, k):
        self._literal(0x800, k)

    def movlw(self, k):
        self._literal(0xC00, k)

    def call(self, target):
        # CALL reaches only the first 256 words.
        def encode():
            address = self._addr(target)
            assert address < 0x100, f"CALL target 0x{address:03X} out of reach"
            return 0x900 | address

        self._emit(encode)

    def goto(self, target):
        def encode():
            address = self._addr(target)
            assert address < PROGRAM_WORDS
            return 0xA00 | address

        self._emit(encode)

    def nop(self):
        self._emit(lambda: 0x000)

    def option(self):
        self._emit(lambda: 0x002)

    def clrwdt(self):
        self._emit(lambda: 0x004)

    def tris_gpio(self):
        self._emit(lambda: 0x006)

    def words(self):
        """Resolves labels; returns the program as a contiguous list of 12-bit words."""
        assert sorted(self.code) == list(range(self.pc))
        return [self.code[a]() for a in range(self.pc)]


def write_register(asm, register, value):
    asm.movlw(register)
    asm.movwf(REGADDR)
    asm.movlw(value)
    asm.call("wr_reg")


def assemble():
    a = Assembler()

    # Reset: the factory oscillator calibration arrives in W from word 0x1FF.
    a.at("reset", 0x000)
    a.movwf(OSCCAL)
    a.goto("init")
    a.label("key_on")
    a.bsf(GPIO, KEY)
    a.retlw(0)
    a.label("key_off")
    a.bcf(GPIO, KEY)
    a.retlw(0)

    # ident_byte returns identification byte IDX: a computed jump into the RETLW table.
    a.label("ident_byte")
    a.movf(IDX, W)
    a.addwf(PCL, F)
    a.at("ident_table", 0x008)
    for _ in range(64):
        a.retlw(0x00)

    a.at("init", 0x048)
    a.label("init")
    a.movlw(0x9F)  # OPTION: wake-up off, pull-ups on (for the key on GP3), timer internal
    a.option()
    a.movlw(0xF7)  # comparator off, GP0-GP2 digital
    a.movwf(CMCON0)
    a.clrf(GPIO)
    a.movlw(0x08)  # GP3 input, GP0-GP2 outputs
    a.tris_gpio()
    a.goto("synth_setup")

    # Main loop. The two GOTOs are the switches: a NOP in place of the first lets the beacon
    # run on its own instead of following the external key, a NOP in place of the second
    # sends the identification before each carrier period.
    a.at("main", 0x050)
    a.label("main")
    a.call("key_off")
    a.at("external keying switch", 0x051)
    a.goto(0x066)
    a.label("beacon")
    a.at("identification switch", 0x052)
    a.goto(0x057)
    a.clrf(IDX)
    a.call("send_ident")
    a.movlw(24)  # pause after the identification, in Morse units
    a.call("wait_units")
    a.at("carrier", 0x057)
    a.label("carrier")
    a.call("key_on")
    a.movlw(240)  # carrier period, in Morse units
    a.call("wait_units")
    a.call("key_off")
    a.movlw(12)
    a.call("wait_units")
    a.goto("beacon")

    # wait_units: waits W Morse units with the key as it is.
    a.label("wait_units")
    a.movwf(UNITS)
    a.label("wu_loop")
    a.call("unit_delay")
    a.decfsz(UNITS, F)
    a.goto("wu_loop")
    a.retlw(0)

    # tx_ff: sends 0xFF, a byte of the fraction's fixed denominator 0xFFFFF.
    a.label("tx_ff")
    a.clrf(TXBYTE)
    a.comf(TXBYTE, W)
    a.goto("i2c_tx")

    # External keying: the transmitter follows the key on GP3 (pulled up, closed = low).
    a.at("ext_key", 0x066)
    a.label("ext_key")
    a.clrwdt()
    a.label("ek_poll")
    a.btfsc(GPIO, KEY_IN)
    a.goto("ek_open")
    a.call("key_on")
    a.goto("ek_poll")
    a.label("ek_open")
    a.call("key_off")
    a.goto("ek_poll")

    # unit_delay: one Morse unit, 80 x 1 ms at 4 MHz.
    a.label("unit_delay")
    a.movlw(80)
    a.movwf(CNT2)
    a.label("ud_outer")
    a.movlw(250)
    a.movwf(CNT1)
    a.label("ud_inner")
    a.nop()
    a.decfsz(CNT1, F)
    a.goto("ud_inner")
    a.decfsz(CNT2, F)
    a.goto("ud_outer")
    a.retlw(0)

    # send_ident lives in the upper half, out of CALL's reach: enter it through this GOTO.
    a.label("send_ident")
    a.goto("send_ident_hi")

    # I2C master on GP0 (SDA) and GP1 (SCL), driven push-pull through series resistors.
    a.label("i2c_start")
    a.bsf(GPIO, SDA)
    a.bsf(GPIO, SCL)
    a.bcf(GPIO, SDA)
    a.bcf(GPIO, SCL)
    a.retlw(0)

    a.label("i2c_stop")
    a.bcf(GPIO, SDA)
    a.bsf(GPIO, SCL)
    a.bsf(GPIO, SDA)
    a.retlw(0)

    a.label("tx_zero")
    a.clrw()
    a.label("i2c_tx")
    a.movwf(TXBYTE)
    a.movlw(8)
    a.movwf(TXBITS)
    a.label("tx_bit")
    a.bcf(GPIO, SDA)
    a.rlf(TXBYTE, F)
    a.btfsc(STATUS, C_FLAG)
    a.bsf(GPIO, SDA)
    a.bsf(GPIO, SCL)
    a.bcf(GPIO, SCL)
    a.decfsz(TXBITS, F)
    a.goto("tx_bit")
    a.bsf(GPIO, SDA)  # acknowledge clock; the acknowledge itself is not read
    a.bsf(GPIO, SCL)
    a.bcf(GPIO, SCL)
    a.retlw(0)

    # wr_begin: opens a write transfer at register W; the bytes follow with i2c_tx.
    a.label("wr_begin")
    a.movwf(REGADDR)
    a.call("i2c_start")
    a.movlw(SYNTH_BUS_WRITE)
    a.call("i2c_tx")
    a.movf(REGADDR, W)
    a.goto("i2c_tx")

    # wr_reg: writes W to register REGADDR. Called from level one only: the stack has two.
    a.label("wr_reg")
    a.movwf(REGVAL)
    a.call("i2c_start")
    a.movlw(SYNTH_BUS_WRITE)
    a.call("i2c_tx")
    a.movf(REGADDR, W)
    a.call("i2c_tx")
    a.movf(REGVAL, W)
    a.call("i2c_tx")
    a.goto("i2c_stop")

    # rd_reg: reads register W into REGVAL; SDA is an input while the byte comes in.
    a.label("rd_reg")
    a.movwf(REGADDR)
    a.call("i2c_start")
    a.movlw(SYNTH_BUS_WRITE)
    a.call("i2c_tx")
    a.movf(REGADDR, W)
    a.call("i2c_tx")
    a.call("i2c_start")  # repeated start
    a.movlw(SYNTH_BUS_WRITE | 1)
    a.call("i2c_tx")
    a.movlw(0x09)  # GP0 (SDA) and GP3 inputs
    a.tris_gpio()
    a.movlw(8)
    a.movwf(TXBITS)
    a.label("rx_bit")
    a.bsf(GPIO, SCL)
    a.bcf(STATUS, C_FLAG)
    a.btfsc(GPIO, SDA)
    a.bsf(STATUS, C_FLAG)
    a.rlf(REGVAL, F)
    a.bcf(GPIO, SCL)
    a.decfsz(TXBITS, F)
    a.goto("rx_bit")
    a.movlw(0x08)  # SDA an output again
    a.tris_gpio()
    a.bsf(GPIO, SDA)  # no acknowledge: a single byte
    a.bsf(GPIO, SCL)
    a.bcf(GPIO, SCL)
    a.goto("i2c_stop")

    assemble_synth_setup(a)
    # send_ident_hi: sends the 64 table bytes, most significant unit first (IDX = 0 on entry).
    a.label("send_ident_hi")
    a.call("ident_byte")
    a.movwf(BITS)
    a.movlw(8)
    a.movwf(BITCNT)
    a.label("si_unit")
    a.rlf(BITS, F)
    a.btfss(STATUS, C_FLAG)
    a.call("key_off")
    a.btfsc(STATUS, C_FLAG)
    a.call("key_on")
    a.call("unit_delay")
    a.decfsz(BITCNT, F)
    a.goto("si_unit")
    a.incf(IDX, F)
    a.btfss(IDX, 6)  # 64 bytes done
    a.goto("send_ident_hi")
    a.goto("key_off")

    return a


def write_ff(asm, register):
    asm.movlw(register)
    asm.movwf(REGADDR)
    asm.clrf(REGVAL)
    asm.comf(REGVAL, W)
    asm.call("wr_reg")


def write_block(asm, first_register, data):
    asm.movlw(first_register)
    asm.call("wr_begin")
    for byte in data:
        asm.movlw(byte)
        asm.call("i2c_tx")
    asm.call("i2c_stop")


def wait_for_status_clear(asm, label, bit):
    """Polls the synthesizer's device status register until the bit reads 0."""
    asm.label(label)
    asm.clrwdt()
    asm.clrw()
    asm.call("rd_reg")
    asm.btfsc(REGVAL, bit)
    asm.goto(label)


def assemble_synth_setup(a):
    """Synthesizer set-up, entered by GOTO from init; returns by GOTO main.

    0xFF is made by complementing zero: MOVLW 0xFF is reserved for the patched constants.
    """
    a.label("synth_setup")
    a.movlw(10)  # let the synthesizer settle after power-up
    a.call("wait_units")
    wait_for_status_clear(a, "sy_init", 7)  # system initialisation running
    write_ff(a, 3)  # all outputs disabled while the dividers change
    write_register(a, 1, 0x00)  # clear the sticky status bits
    write_ff(a, 2)  # all interrupts masked
    write_block(a, 16, [0x80] * 8)  # CLK0-CLK7 powered down
    write_register(a, 9, 0xFE)  # output enable pin ignored for CLK0
    write_register(a, 15, 0x00)  # both PLLs from the crystal input
    write_block(a, 24, [0x00, 0x00])  # disabled outputs low
    write_register(a, 183, 0xD2)  # crystal load capacitance 10 pF
    write_register(a, 187, 0x00)  # fanout off
    write_register(a, 149, 0x00)  # spread spectrum off
    write_block(a, 34, [0x00, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00])  # PLL B: 32, unused
    for base in (50, 58, 66, 74, 82):  # MultiSynth 1-5, unused: integer 8
        write_block(a, base, [0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00])
    write_block(a, 90, [0x08, 0x08, 0x00])  # MultiSynth 6 and 7, unused
    write_block(a, 165, [0x00] * 8)  # no phase offsets

    # PLL A feedback divider, registers 26-33: P3 (fixed 0xFFFFF), P1 and P2 of the fraction.
    # Written in three transfers; P2's low byte goes last, on its own.
    a.at("PLL A transfer", 0x18C)
    a.movlw(26)
    a.call("wr_begin")
    a.call("tx_ff")  # P3 bits 15-8
    a.call("tx_ff")  # P3 bits 7-0
    a.at("record 52", 0x190)
    a.movlw(PLACEHOLDER)  # P1 bits 19-16
    a.call("i2c_tx")
    a.movlw(PLACEHOLDER)  # P1 bits 15-8
    a.call("i2c_tx")
    a.movlw(PLACEHOLDER)  # P1 bits 7-0
    a.call("i2c_tx")
    a.call("i2c_stop")
    a.movlw(31)
    a.at("record 53", 0x198)
    a.call("wr_begin")
    a.movlw(PLACEHOLDER)  # P3 bits 19-16 (F) and P2 bits 19-16
    a.call("i2c_tx")
    a.movlw(PLACEHOLDER)  # P2 bits 15-8
    a.call("i2c_tx")
    a.call("i2c_stop")
    a.movlw(33)
    a.movwf(REGADDR)
    a.at("record 54", 0x1A0)
    a.movlw(PLACEHOLDER)  # P2 bits 7-0
    a.call("wr_reg")
    # MultiSynth 0, registers 42-49: integer 6 (P1 = 0x100, P2 = 0, P3 = 1) and the R divider.
    a.movlw(42)
    a.call("wr_begin")
    a.movlw(0x00)
    a.call("i2c_tx")
    a.movlw(0x01)
    a.call("i2c_tx")
    a.at("record 55", 0x1A8)
    a.movlw(PLACEHOLDER)  # R divider code in bits 6-4, P1 bits 17-16 zero
    a.call("i2c_tx")
    a.movlw(0x01)
    a.call("i2c_tx")
    a.call("tx_zero")
    a.call("tx_zero")
    a.call("tx_zero")
    a.call("tx_zero")
    a.at("record 56", 0x1B0)
    a.call("i2c_stop")
    write_register(a, 177, 0xA0)  # reset both PLLs
    wait_for_status_clear(a, "sy_lock", 5)  # PLL A not yet locked
    write_register(a, 1, 0x00)  # clear the sticky status bits
    write_register(a, 16, 0x4F)  # CLK0 on: integer mode, PLL A, own MultiSynth, 8 mA
    write_register(a, 3, 0xFE)  # CLK0 output enabled
    a.goto("main")


# Intel HEX records.


def record(count, address, rtype, data):
    body = bytes([count, address >> 8, address & 0xFF, rtype]) + bytes(data)
    checksum = (-sum(body)) & 0xFF
    return ":" + body.hex().upper() + f"{checksum:02X}"


def words_to_bytes(words):
    out = bytearray()
    for w in words:
        assert 0 <= w < 0x1000
        out += bytes([w & 0xFF, w >> 8])
    return out


def build_records(words):
    lines = [record(2, 0, 0x04, [0x00, 0x00])]
    for first in range(0, len(words), WORDS_PER_RECORD):
        chunk = words[first : first + WORDS_PER_RECORD]
        lines.append(record(2 * len(chunk), 2 * first, 0x00, words_to_bytes(chunk)))
    lines.append(record(2, 2 * CONFIG_ADDRESS, 0x00, words_to_bytes([CONFIG_WORD])))
    lines.append(record(0, 0, 0x01, []))
    return lines


# Checks of the layout that the patcher relies on.


def find_all(text, word):
    positions, start = [], 0
    while (pos := text.find(word, start)) >= 0:
        positions.append(pos)
        start = pos + 1
    return positions


def data_word_positions(line):
    """Character positions (0-based) of the words in a record's data field."""
    count = int(line[1:3], 16)
    return list(range(9, 9 + 2 * count, 4))


def expect_words(line, word, count, search_from):
    """Every occurrence of word from search_from on is one of count word-aligned data words."""
    hits = [p for p in find_all(line, word) if p >= search_from]
    aligned = set(data_word_positions(line))
    assert len(hits) == count, f"{line}: {len(hits)} x {word}, expected {count}"
    assert all(p in aligned for p in hits), f"{line}: {word} not word-aligned"


def check_record_form(line):
    assert line == line.upper() and line.startswith(":")
    raw = bytes.fromhex(line[1:])
    assert len(raw) == raw[0] + 5, line
    assert sum(raw) & 0xFF == 0, f"checksum: {line}"


def check_template(lines, words):
    assert len(lines) == 62
    for line in lines:
        check_record_form(line)
    assert lines[0] == ":020000040000FA"
    assert lines[61] == ":00000001FF"
    assert lines[60].startswith(":021FFE00")

    rec = {n: lines[n - 1] for n in range(1, 63)}
    # Identification table: 64 slots, all of them, in order, from the first data character.
    slots = 0
    for n in range(3, 11):
        expect_words(rec[n], "0008", 8, search_from=9)
        slots += 8
    assert slots >= 64
    expect_words(rec[12], "660A", 1, search_from=0)
    expect_words(rec[12], "570A", 1, search_from=0)
    for n, count in ((52, 3), (53, 2), (54, 1), (55, 1)):
        expect_words(rec[n], "FF0C", count, search_from=0)
    # The switch words are unique in the whole file, the placeholders too.
    text = "".join(lines)
    assert len(find_all(text, "660A")) == 1
    assert len(find_all(text, "570A")) == 1
    assert len(find_all(text, "FF0C")) == 7

    # Record 12's NOPs and checksums cannot create a new match: the high byte of a
    # 12-bit word always starts with "0".
    assert words[0x051] == 0xA66 and words[0x052] == 0xA57
    # GOTO targets and code all inside program memory.
    assert len(words) < PROGRAM_WORDS - 1  # word 0x1FF keeps the calibration MOVLW


def check_patch_simulation(lines):
    """Applies the patch the way the patcher does and checks where each byte lands."""
    rec = {n: lines[n - 1] for n in range(1, 63)}

    def overwrite(line, pos, text):
        return line[:pos] + text + line[pos + len(text) :]

    # Switches: both NOPs land on words 0x051 and 0x052.
    r12 = rec[12]
    r12 = overwrite(r12, r12.find("660A"), "0000")
    pos = r12.find("570A")
    assert pos == 9 + 4 * 2, pos
    # Synthesizer bytes: each placeholder in turn, searching behind the previous one.
    for n, addresses in PLACEHOLDER_WORDS.items():
        line, start = rec[n], 0
        for address in addresses:
            pos = line.find("FF0C", start)
            assert pos in data_word_positions(line)
            assert int(line[3:7], 16) // 2 + (pos - 9) // 4 == address
            line = overwrite(line, pos, "5A")
            start = pos + 4
        assert "FF0C" not in line
    # Identification: 64 slots, slot k on word 0x008 + k - 1.
    slot = 0
    for n in range(3, 11):
        line, start = rec[n], 9
        while (pos := line.find("0008", start)) >= 0:
            word_address = int(line[3:7], 16) // 2 + (pos - 9) // 4
            assert word_address == 0x008 + slot
            line = overwrite(line, pos, "A5")
            start = pos + 4
            slot += 1
    assert slot == 64


def write_atomically(path, text):
    directory = os.path.dirname(path)
    os.makedirs(directory, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=directory, prefix=".tmp-")
    with os.fdopen(fd, "w", newline="") as f:
        f.write(text)
    os.chmod(tmp, 0o644)
    os.replace(tmp, path)


def main():
    asm = assemble()
    words = asm.words()
    lines = build_records(words)
    check_template(lines, words)
    check_patch_simulation(lines)
    if "--check-only" in sys.argv[1:]:
        print(f"{len(words)} words, {len(lines)} records: layout OK")
        return
    write_atomically(TEMPLATE_PATH, "".join(line + "\r\n" for line in lines))
    settings = [" 25 ", "144.3", "1.000", "VVV TEST"]
    write_atomically(SETTINGS_PATH, "".join(line + "\r\n" for line in settings))
    print(f"wrote {TEMPLATE_PATH} ({len(words)} words) and {SETTINGS_PATH}")


if __name__ == "__main__":
    main()
