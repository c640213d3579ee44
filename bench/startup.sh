#!/usr/bin/env bash
# Start-up cost of the window against a minimal Qt window: time from launch until the window
# has been painted once, and peak memory, each program run alternately RUNS times.
#
#   bench/startup.sh BUILD_DIR [RUNS] [PLATFORM...]
#
# BUILD_DIR holds ui/wendalux and bench/startup/minimal_window; RUNS defaults to 30; PLATFORM is
# xcb (a real X display: Xvfb on :98) and/or offscreen, both by default. Both programs get
# WENDALUX_QUIT_AFTER_FIRST_PAINT=1 and end right after their first paint. Reports the median
# and 90th percentile wall time, the median peak resident set, and both ratios (goal: 1.5).
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BUILD_DIR [RUNS] [xcb] [offscreen]" >&2
    exit 2
fi
build=$(realpath "$1")
runs=${2:-30}
platforms=("${@:3}")
[[ ${#platforms[@]} -gt 0 ]] || platforms=(xcb offscreen)
repository=$(realpath "$(dirname "$0")/..")
window_program=$build/ui/wendalux
minimal_program=$build/bench/startup/minimal_window
for program in "$window_program" "$minimal_program"; do
    [[ -x $program ]] || { echo "missing $program: build it first" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
cp "$repository/data/init.txt" "$repository/data/Wendalux.txt" "$work/"

export WENDALUX_QUIT_AFTER_FIRST_PAINT=1 QT_SCALE_FACTOR=1

# One run: prints "microseconds peak_kib".
measure() {
    local program=$1 start end
    start=$EPOCHREALTIME
    (cd "$work" && /usr/bin/time -f '%M' -o "$work/rss" "$program" >/dev/null 2>"$work/stderr") ||
        { echo "$program failed:" >&2; cat "$work/stderr" >&2; exit 1; }
    end=$EPOCHREALTIME
    echo "$(( 10#${end/./} - 10#${start/./} )) $(tail -n 1 "$work/rss")"
}

# Median and 90th percentile of one column (1: time, 2: peak memory) of a results file.
stats() {
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
        printf "%d %d\n", v[int((NR + 1) / 2)], v[int(NR * 0.9 + 0.5)] }'
}

# Runs both programs alternately on one platform and prints the comparison.
compare_on() {
    local platform=$1
    export QT_QPA_PLATFORM=$platform
    if [[ $platform == xcb && -z $xvfb_pid ]]; then
        Xvfb :98 -screen 0 1024x900x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=:98
        for _ in $(seq 100); do
            xdotool getdisplaygeometry >/dev/null 2>&1 && break
            sleep 0.1
        done
    fi
    # Warm the page cache, then alternate so that both programs see the same machine load.
    measure "$window_program" >/dev/null
    measure "$minimal_program" >/dev/null
    : >"$work/window.txt"
    : >"$work/minimal.txt"
    for _ in $(seq "$runs"); do
        measure "$window_program" >>"$work/window.txt"
        measure "$minimal_program" >>"$work/minimal.txt"
    done

    local window_us window_p90 minimal_us minimal_p90 window_kib minimal_kib
    read -r window_us window_p90 < <(stats "$work/window.txt" 1)
    read -r minimal_us minimal_p90 < <(stats "$work/minimal.txt" 1)
    read -r window_kib _ < <(stats "$work/window.txt" 2)
    read -r minimal_kib _ < <(stats "$work/minimal.txt" 2)

    printf 'platform %s, %d runs each\n' "$platform" "$runs"
    printf '%-16s %10s %10s %14s\n' program "median ms" "p90 ms" "peak RSS KiB"
    awk -v a="$window_us" -v p="$window_p90" -v k="$window_kib" \
        'BEGIN { printf "%-16s %10.1f %10.1f %14d\n", "wendalux", a / 1000, p / 1000, k }'
    awk -v a="$minimal_us" -v p="$minimal_p90" -v k="$minimal_kib" \
        'BEGIN { printf "%-16s %10.1f %10.1f %14d\n", "minimal_window", a / 1000, p / 1000, k }'
    awk -v a="$window_us" -v b="$minimal_us" -v c="$window_kib" -v d="$minimal_kib" 'BEGIN {
        printf "time ratio   %.2f (goal 1.5)\n", a / b
        printf "memory ratio %.2f (goal 1.5)\n", c / d }'
}

for platform in "${platforms[@]}"; do
    compare_on "$platform"
    echo
done
