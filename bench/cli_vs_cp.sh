#!/usr/bin/env bash
# Times wendalux-cli on a copy of the sample directory against a plain cp, side by side in one
# run, and prints both times and their ratio (goal: at most 1.5).
#
#   bench/cli_vs_cp.sh [PATH-TO-wendalux-cli] [RUNS] [generate|inspect]
#
# generate (the default): the generation of Wendalux.hex against cp of the template.
# inspect: "inspect Wendalux.hex" of the sample image against cp of that image.
#
# Uses hyperfine when it is installed (unless WENDALUX_NO_HYPERFINE=1), else a loop timed with
# date +%s%N.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

cli=${1:-$repo/build/release/cli/wendalux-cli}
runs=${2:-1000}
mode=${3:-generate}
goal=1.5

if [[ ! -x "$cli" ]]; then
    echo "cli_vs_cp.sh: $cli not found or not executable; build it first or name it" >&2
    exit 1
fi
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
cd "$repo"

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cp data/Wendalux.txt data/init.txt "$workdir"/

case $mode in
generate)
    cli_command=("$cli" -C "$workdir")
    cp_command=(cp "$workdir/Wendalux.txt" "$workdir/copy.hex")
    cp_label="cp template"
    ;;
inspect)
    "$cli" -C "$workdir" >/dev/null
    cli_command=("$cli" -C "$workdir" inspect Wendalux.hex)
    cp_command=(cp "$workdir/Wendalux.hex" "$workdir/copy.hex")
    cp_label="cp image"
    ;;
*)
    echo "cli_vs_cp.sh: mode $mode: generate or inspect" >&2
    exit 1
    ;;
esac

# The tool must work before its time means anything.
"${cli_command[@]}" >/dev/null

# Seconds per run of each command, in the order cp, cli: the median, which load spikes from
# other processes on the machine disturb least; the loop below can only give the mean.
time_with_hyperfine() {
    local csv="$workdir/times.csv"
    hyperfine --shell=none --warmup 50 --runs "$runs" --style basic --export-csv "$csv" \
        "${cp_command[*]}" "${cli_command[*]}" >&2
    # columns: command,mean,stddev,median,user,system,min,max
    awk -F, 'NR > 1 { print $4 }' "$csv"
}

time_with_loop() {
    local round start end cp_total=0 cli_total=0
    for ((round = 0; round < 50; round++)); do
        "${cp_command[@]}"
        "${cli_command[@]}" >/dev/null
    done
    # Alternating blocks of 100, so that both see the same machine load.
    for ((block = 0; block < runs; block += 100)); do
        start=$(date +%s%N)
        for ((round = 0; round < 100; round++)); do "${cp_command[@]}"; done
        end=$(date +%s%N)
        cp_total=$((cp_total + end - start))
        start=$(date +%s%N)
        for ((round = 0; round < 100; round++)); do "${cli_command[@]}" >/dev/null; done
        end=$(date +%s%N)
        cli_total=$((cli_total + end - start))
    done
    local count=$(((runs + 99) / 100 * 100))
    awk -v cp="$cp_total" -v cli="$cli_total" -v n="$count" \
        'BEGIN { printf "%.9f\n%.9f\n", cp / n / 1e9, cli / n / 1e9 }'
}

if [[ ${WENDALUX_NO_HYPERFINE:-0} != 1 ]] && command -v hyperfine >/dev/null; then
    method="hyperfine, median of $runs runs each"
    mapfile -t times < <(time_with_hyperfine)
else
    method="date +%s%N loop, mean of $runs runs each (without hyperfine)"
    mapfile -t times < <(time_with_loop)
fi

awk -v cp="${times[0]}" -v cli="${times[1]}" -v goal="$goal" -v method="$method" \
    -v label="$cp_label" -v mode="$mode" 'BEGIN {
    ratio = cli / cp
    printf "method:        %s\n", method
    printf "command:       %s\n", mode
    printf "%-14s %8.1f us\n", label ":", cp * 1e6
    printf "%-14s %8.1f us\n", "wendalux-cli:", cli * 1e6
    printf "ratio:         %8.2f (goal <= %.1f: %s)\n", ratio, goal, ratio <= goal ? "met" : "missed"
}'
