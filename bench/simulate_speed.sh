#!/usr/bin/env bash
# Simulated seconds per wall second and peak memory of wendalux-cli simulate's run: the sample
# image (VVV TEST at 144.3 MHz), one whole beacon cycle with its set-up (28.1 s of beacon time:
# 0.85 s set-up, 27.2 s cycle). Goal: at least 20 x real time on the 2-core machine.
#
#   bench/simulate_speed.sh [BUILD-DIR] [SECONDS]
#
# The peak memory is /usr/bin/time -v's "Maximum resident set size" of the run, gpsim (a child
# that is waited for) included.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
seconds=${2:-28.1}
goal=20

bench="$build/bench/wendalux_simulate_bench"
cli="$build/cli/wendalux-cli"
for program in "$bench" "$cli" /usr/bin/time; do
    if [[ ! -x "$program" ]]; then
        echo "simulate_speed.sh: $program not found; build the targets wendalux-cli and" \
            "wendalux_simulate_bench, install the Debian package time" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$repo/data/Wendalux.txt" "$repo/data/init.txt" "$work"/
"$cli" -C "$work" >/dev/null

/usr/bin/time -v "$bench" "$work" Wendalux.hex "$seconds" 2>"$work/time.txt" | tee "$work/run.txt"
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
ratio=$(sed -n 's/.*wall: \([0-9.]*\) x real time.*/\1/p' "$work/run.txt")
echo "peak memory: $((peak / 1024)) MB (${peak} kB)"
if awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r >= g) }'; then
    echo "goal of ${goal} x real time: met"
else
    echo "goal of ${goal} x real time: NOT met"
    exit 1
fi
