#!/usr/bin/env bash
# simulate on images of random words: every program word (0x000 to 0x1FF) drawn at random, the
# template's configuration word kept, as a corrupted read-back or a random dump would be. Each
# run must end within its limits with a report (exit 0, 2 or 3, never "unerwarteter Fehler");
# prints the distribution of exit statuses and the slowest run and largest peak memory
# (/usr/bin/time -v, gpsim included).
#
#   bench/random_images.sh [BUILD-DIR] [COUNT] [SECONDS] [SEED]
#
# SECONDS is the simulated time of each run (default: simulate's own, 5 s for a non-image).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/release}
count=${2:-400}
seconds=${3:-}
seed=${4:-1}
cli="$build/cli/wendalux-cli"
for program in "$cli" /usr/bin/time python3; do
    if [[ ! -x $program ]] && ! command -v "$program" >/dev/null; then
        echo "random_images.sh: $program not found (build wendalux-cli; Debian: time)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$repo/data/Wendalux.txt" "$repo/data/init.txt" "$work"/
python3 - "$work" "$count" "$seed" <<'EOF'
import random, sys
work, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)

def record(address, kind, data):
    body = [len(data), address >> 8, address & 0xFF, kind] + data
    return ":" + "".join(f"{b:02X}" for b in body) + f"{(-sum(body)) & 0xFF:02X}\r\n"

for n in range(count):
    words = [rng.randrange(0x1000) for _ in range(512)]
    lines = [record(0, 4, [0, 0])]
    for start in range(0, 512, 8):
        data = []
        for word in words[start:start + 8]:
            data += [word & 0xFF, word >> 8]
        lines.append(record(start * 2, 0, data))
    lines.append(record(0x1FFE, 0, [0xEF, 0x0F]))  # the template's configuration word
    lines.append(record(0, 1, []))
    with open(f"{work}/random{n:03d}.hex", "w", newline="") as out:
        out.write("".join(lines))
EOF

declare -A statuses=()
slowest=0
largest=0
unexpected=0
for ((n = 0; n < count; n++)); do
    image=$(printf 'random%03d.hex' "$n")
    arguments=(-C "$work" simulate "$image")
    [[ -n $seconds ]] && arguments+=(--seconds "$seconds")
    status=0
    /usr/bin/time -v -o "$work/time" "$cli" "${arguments[@]}" >"$work/out" 2>"$work/err" ||
        status=$?
    statuses[$status]=$((${statuses[$status]:-0} + 1))
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time" |
        awk -F: '{ print ($1 * 60 + $2) }')
    memory=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
    awk -v a="$wall" -v b="$slowest" 'BEGIN { exit !(a > b) }' && slowest=$wall
    ((memory > largest)) && largest=$memory
    if grep -q "unerwarteter Fehler" "$work/err" || [[ ! -s $work/out ]]; then
        unexpected=$((unexpected + 1))
        echo "$image: exit $status, no report: $(head -c 300 "$work/err")" >&2
        cp "$work/$image" "$build/random-image-failure-$n.hex"
    fi
done
echo "random images: $count (seed $seed), exit statuses:"
for status in $(printf '%s\n' "${!statuses[@]}" | sort -n); do
    echo "  $status: ${statuses[$status]}"
done
echo "slowest run ${slowest} s, largest peak memory $((largest / 1024)) MB," \
    "$unexpected without a report"
((unexpected == 0))
