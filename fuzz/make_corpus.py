#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are committed; run this again only to change them. The template seeds (shared by the
four template_ targets) end with the bytes from which the targets read the patch inputs: FuzzedDataProvider takes numbers from the
end of the data, so those bytes are stored in reverse order of reading.
"""

import base64
from pathlib import Path

FUZZ = Path(__file__).resolve().parent
DATA = FUZZ.parent / "data"
SAMPLE_TEMPLATE = (DATA / "Wendalux.txt").read_bytes()
SAMPLE_SETTINGS = (DATA / "init.txt").read_bytes()


def write(target, seeds):
    folder = FUZZ / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, content in seeds.items():
        (folder / name).write_bytes(content)


def number_parser_seeds():
    texts = {
        "reference": b" 25 ",
        "fraction": b" 27.5 ",
        "exponent": b"-1.5E-3",
        "hexadecimal": b"&HFF",
        "octal": b"&O17",
        "overflow": b"1E400",
        "comma": b"144,3",
        "blanks": b" 1 4\t4 .\n3",
        "subnormal": b"4.9406564584124654E-324",
        "largest": b"1.7976931348623157E308",
        "negative_zero": b"-0",
        "trailing": b".5e+2x",
        "letters": b"12abc",
        "long_hex": b"&HFFFFFFFFFFFFFFFF",
        "not_a_number": b"NaN",
    }
    write("number_parser", texts)


def settings_seeds():
    write("settings", {
        "sample": SAMPLE_SETTINGS,
        "windows1252": b" 27.5 \r\n144,3\r\n0,999\r\nDL\xc4 \x80 \x81\r\n",
        "utf8_mark": "\ufeff 25 \r\n144.3\r\n1.000\r\n\u20ac \u2713 VVV\r\n".encode(),
        "three_lines": b" 25 \r\n144.3\r\n1.000\r\n",
        "mixed_line_ends": b" 10 \r144.3\n\r\nid\r\nextra\r\nmore",
        "unparsable": b"NaN\r\n\r\n\r\n\r\n",
        "overflow": b" 1E400 \n200.5\n1.2\nA\n",
        "invalid_utf8": b"\xef\xbb\xbf -0 \n-1.5\n\n\xff\xfe\xc0\x80\n",
    })


def consumed_from_end(values):
    """Data that FuzzedDataProvider reads as the given bytes, first byte read first."""
    return bytes(reversed(values))


UNUSUAL_PARAMETERS = [0xFFFFF, 0x100000, 0x100001, 0x1FFFFF, 0x7FFFFFFF, 0x80000000,
                      0xFFFFF000, 0xFFFFFFFF]


def parameter_bytes(value):
    """A parameter as the template targets read it: mode 0 and three bytes for 0 to 0xFFFFF,
    mode 6 and an index for a value of its unusual list, mode 7 and four bytes otherwise."""
    if value in UNUSUAL_PARAMETERS:
        return [6, UNUSUAL_PARAMETERS.index(value)]
    if value <= 0xFFFFF:
        return [0, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF]
    return [7] + [(value >> shift) & 0xFF for shift in (24, 16, 8, 0)]


def patch_tail(p1, p2, code, external_keying, ident_enabled, ident_bytes):
    values = parameter_bytes(p1) + parameter_bytes(p2)
    # mode 0 and the row n of a code n * 16, mode 3 and any byte
    values += [0, code >> 4] if code % 16 == 0 and code <= 0x70 else [3, code]
    values += [1 if external_keying else 0, 1 if ident_enabled else 0, len(ident_bytes)]
    values += ident_bytes
    return consumed_from_end(values)


def record(address_field_and_type, data):
    """A record from its header digits after the length (address and type) and its data digits,
    with the length and checksum worked out."""
    digits = "%02X" % (len(data) // 2) + address_field_and_type + data
    total = sum(int(digits[i:i + 2], 16) for i in range(0, len(digits), 2))
    return (":" + digits + "%02X" % ((256 - total % 256) % 256)).encode()


def template_seeds():
    vvv_test = [0xAB, 0x8A, 0xB8, 0xAB, 0x80, 0xE2, 0x2A, 0x38]
    cr_only = SAMPLE_TEMPLATE.replace(b"\r\n", b"\r")
    lines = SAMPLE_TEMPLATE.split(b"\r\n")
    lines[11] = lines[11].replace(b"660A", b"6600")
    without_switch = b"\r\n".join(lines)
    # The first P2 placeholder of record 53 stands in the record's head (its length field FF and
    # the address 0C00): the patch writes there, the decoder refuses such a template.
    lines = SAMPLE_TEMPLATE.split(b"\r\n")
    lines[52] = record("0C0000", "FF0C" + "00" * 253)
    assert lines[52].startswith(b":FF0C")
    placeholder_in_head = b"\r\n".join(lines)
    write("template", {
        # P1 00F50, P2 E5603, code 00, both switches, identification VVV TEST.
        "typical": SAMPLE_TEMPLATE + patch_tail(0x00F50, 0xE5603, 0x00, False, True, vvv_test),
        # External key, identification off, P2 with F as first digit, code 70.
        "external_key": SAMPLE_TEMPLATE + patch_tail(0, 0xFFFFF, 0x70, True, False, []),
        # The longest identification: 64 bytes, and more than the slots take.
        "longest_ident": SAMPLE_TEMPLATE + patch_tail(0x12345, 0x6789A, 0x30, False, True,
                                                      [0x88] * 64),
        "beyond_slots": SAMPLE_TEMPLATE + patch_tail(0x12345, 0x6789A, 0x30, False, True,
                                                     [0x88] * 63 + [0x80] + [0xFF] * 8),
        "cr_only": cr_only + patch_tail(0x00F50, 0xE5603, 0x00, False, True, vvv_test),
        "missing_switch": without_switch + patch_tail(1, 2, 0x10, False, False, [0x80]),
        # A code the divider table does not have: patched, and named by the decoder.
        "odd_code": SAMPLE_TEMPLATE + patch_tail(0x00F50, 0xE5603, 0x35, False, True, vvv_test),
        # P1 and P2 one beyond five digits, and far beyond.
        "refused_p1": SAMPLE_TEMPLATE + patch_tail(0x100000, 0, 0x00, False, True, []),
        "refused_p2": SAMPLE_TEMPLATE + patch_tail(0, 0xFFFFFFFF, 0x00, False, True, []),
        "refused_p2_large": SAMPLE_TEMPLATE + patch_tail(0, 0x12345678, 0x00, False, True, []),
        "short": b":00000001FF\r\nFF0C0008\n",
        "placeholder_in_record_head": placeholder_in_head +
        patch_tail(0x00F50, 0xF5603, 0x00, False, True, [0xAB]),
    })


def morse_seeds():
    write("morse", {
        "vvv_test": b"VVV TEST",
        "lower_case": b"vvv",
        "word_gap": b"A B",
        "no_sign": b"A!B",
        "exactly_512": b"E" * 128,
        "cut": b"E" * 129,
        "zeros_cut": b"0" * 24,
        "zero_byte": b"a  b",
        "umlauts_euro": "\u00c4\u00d6\u00dc \u20ac \u00df".encode(),
        "invalid_utf8": b"A\xff\xfeB\xc0\x80\xed\xa0\x80",
        "line_break": b"DL0ABC\r\nJO62",
    })


def cli_input(arguments, settings=None):
    data = b"\0".join(arguments)
    if settings is not None:
        data += b"\0\0" + settings
    return data


def cli_seeds():
    comma_settings = b" 25 \r\n144,3\r\n1,05\r\nDL0ABC\r\n"
    write("cli", {
        "sample": cli_input([], SAMPLE_SETTINGS),
        "dry_run": cli_input([b"--dry-run"], SAMPLE_SETTINGS),
        "json_external_key": cli_input([b"--json", b"--external-key"], SAMPLE_SETTINGS),
        "no_settings": cli_input([b"--reference", b"25", b"--frequency=144.3", b"--ident",
                                  b"VVV TEST", b"-n"]),
        "subfolder": cli_input([b"-Csub", b"--no-ident", b"-o", b"out.hex"], comma_settings),
        "help": cli_input([b"--help"]),
        "bad_frequency": cli_input([b"--frequency", b"1e3"], SAMPLE_SETTINGS),
        "template_too_short": cli_input([b"--template", b"init.txt"], SAMPLE_SETTINGS),
        "tiny_reference": cli_input([b"--reference=0.001"], SAMPLE_SETTINGS),
        "output_is_folder": cli_input([b"--output", b"sub"], SAMPLE_SETTINGS),
        # Issue 14: an empty --wav= name with an ordinary generation once wrote Wendalux.hex and
        # then failed.
        "empty_wav_name": base64.b64decode(
            "LS13YXY9AAAgMiAyLS0tanNvbgAtLWV4dGVybmFsLWtleQAAKDI1IA0KMTQ0LjMNCjEuDQpWVlYgVEVTVA0K"),
    })


if __name__ == "__main__":
    number_parser_seeds()
    settings_seeds()
    template_seeds()
    morse_seeds()
    cli_seeds()
