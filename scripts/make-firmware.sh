#!/usr/bin/env bash
# Assembles the beacon firmware (firmware/wendalux.asm) with gpasm and writes the template that
# wendalux-cli and the window patch: Intel HEX (INHX32), CR LF line ends.
#
#   scripts/make-firmware.sh            writes data/Wendalux.txt
#   scripts/make-firmware.sh FILE       writes FILE instead
#
# Fails if gpasm reports anything (errors, warnings or messages) or if the result is not the
# 62-record layout the patcher needs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="${1:-$root/data/Wendalux.txt}"

work="$(mktemp -d)"
staging=""
trap 'rm -rf "$work"; if [[ -n "$staging" ]]; then rm -f "$staging"; fi' EXIT

if ! report="$(gpasm -a inhx32 -I "$root/firmware" -o "$work/wendalux.hex" \
    "$root/firmware/wendalux.asm" 2>&1)" || [[ -n "$report" ]]; then
    printf '%s\n' "$report" >&2
    echo "make-firmware: gpasm did not assemble firmware/wendalux.asm cleanly" >&2
    exit 1
fi

records="$(wc -l < "$work/wendalux.hex")"
if [[ "$records" -ne 62 ]]; then
    echo "make-firmware: $records records, the template needs 62" >&2
    exit 1
fi

sed 's/$/\r/' "$work/wendalux.hex" > "$work/template"
# Written beside the target and renamed over it: never a half-written template.
staging="$(mktemp "$(dirname "$output")/.wendalux-XXXXXX")"
cp "$work/template" "$staging"
chmod 644 "$staging"
mv -f "$staging" "$output"
