#!/usr/bin/env bash
# The real program on a real X display: Xvfb with one screen of the given size, openbox drawing
# the window's frame, Qt scaling by the given factor. The whole window with its frame must lie on
# the screen, scrolling or not as expected, and a run driven by the keyboard alone (Tab, typing,
# the space bar on the focused button) must compute and save the file that wendalux-cli writes
# for the same inputs; "Ende", reached by the keyboard too, must save init.txt and end the
# program. The window opens at the form's top, its frequency field in view, also where the form
# scrolls; after "save HEX" the focus rests on "Ende", so that a key typed then lands in no field.
# Screenshots of the framed window as started and after the run go to OUTPUT.
#
#   real_screen_test.sh WENDALUX WENDALUX_CLI DATA_FOLDER WIDTHxHEIGHT SCALE fits|scrolls OUTPUT
#
# Exit status 77 (skipped) when Xvfb, openbox, xdotool, x11-utils or ImageMagick is missing.
set -euo pipefail

if [[ $# -ne 7 ]]; then
    echo "usage: $0 WENDALUX WENDALUX_CLI DATA_FOLDER WIDTHxHEIGHT SCALE fits|scrolls OUTPUT" >&2
    exit 2
fi
program=$1
cli=$2
data=$3
screen=$4
scale=$5
expected=$6
output=$7
screen_width=${screen%x*}
screen_height=${screen#*x}

for tool in Xvfb openbox xdotool xwininfo xprop import; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh)"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        echo "---- $log" >&2
        cat "$log" >&2
    done
    exit 1
}

# Polls a command until it succeeds, for at most 30 s; the program and the window manager run
# at their own pace.
await() {
    local what=$1
    shift
    for _ in $(seq 300); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    fail "$what"
}

mkdir -p "$output" "$work/run" "$work/cli"
cp "$data/init.txt" "$data/Wendalux.txt" "$work/run/"
cp "$data/init.txt" "$data/Wendalux.txt" "$work/cli/"

# A display number of its own, so that tests can run side by side.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
await "Xvfb did not start" test -s "$work/display"
export DISPLAY=:$(head -n 1 "$work/display")
# Windows mapped while openbox is still starting may never be managed: wait for its start-up
# command, which runs once it is ready.
openbox --sm-disable --startup "touch $work/openbox-ready" >"$work/openbox.log" 2>&1 &
pids+=($!)
await "openbox did not start" test -e "$work/openbox-ready"

# In the sanitizer build: Debian 12's libxkbcommon-x11 copies an atom name out of an X reply with
# strndup, which looks one byte past the reply for a NUL. That read is the library's, outside the
# program; AddressSanitizer's strndup check is left out for this run only, every other check
# stays.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_strndup=0"
fi
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" "$work/run" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(timeout 30 xdotool search --sync --onlyvisible --name "QZ7XA Lumivaktor" | head -n 1) ||
    fail "the window did not appear"

# The frame around the client area as the window manager tells it: left right top bottom.
placement() {
    local info extents
    info=$(xwininfo -id "$window")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ',')
    [[ -n ${extents// /} ]] || return 1
    echo "$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")" \
        "$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")" \
        "$(awk '/Width:/ { print $NF }' <<<"$info")" \
        "$(awk '/Height:/ { print $NF }' <<<"$info")" "$extents"
}
# Settled: framed, and the same twice in a row.
settled() {
    local first second
    first=$(placement) || return 1
    sleep 0.5
    second=$(placement) || return 1
    [[ $first == "$second" ]]
}
await "the window did not settle on the screen" settled
read -r x y width height left right top bottom < <(placement)
echo "client ${width}x${height} at $x,$y; frame left $left right $right top $top bottom $bottom"

# The whole window with its frame lies on the screen.
((x - left >= 0 && y - top >= 0)) || fail "the frame begins above or left of the screen"
((x + width + right <= screen_width)) || fail "the frame reaches beyond the right edge"
((y + height + bottom <= screen_height)) || fail "the frame reaches below the screen"

# The form at this scale, in device pixels; where it fits, the client area is exactly the form.
form_width=$(awk -v s="$scale" 'BEGIN { printf "%d", 653 * s + 0.5 }')
form_height=$(awk -v s="$scale" 'BEGIN { printf "%d", 785 * s + 0.5 }')
if [[ $expected == fits ]]; then
    ((width == form_width && height == form_height)) ||
        fail "the window fits, but its client area is ${width}x${height}, not the form's"
else
    ((width < form_width || height < form_height)) ||
        fail "the window does not fit, but its client area is the whole form"
fi

shoot() {
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$output/$1"
    echo "$output/$1"
}
# The pointer away from the window: no hover on the buttons.
xdotool mousemove "$((screen_width - 1))" "$((screen_height - 1))"
sleep 0.5
shoot started.png

# The keyboard alone. After start-up the focus rests on "Ende"; Tab visits the fields Text4,
# Text3, Text2, Text5, Text1 and the enabled buttons in their order.
xdotool windowactivate --sync "$window"
sleep 0.5

# Active, with the focus on "Ende", the window still shows the frequency field where the form
# puts it: at the form's position 165,44 (scaled into the client area) its white face, left of
# the centred text, and 14 pixels further down the grey inside of its frame below it. (The
# correction field below has the same white face: the second point tells them apart.)
pixel_at() {
    local px py
    px=$(awk -v s="$scale" -v x="$x" -v fx="$1" 'BEGIN { printf "%d", x + fx * s }')
    py=$(awk -v s="$scale" -v y="$y" -v fy="$2" 'BEGIN { printf "%d", y + fy * s }')
    import -window root -crop "1x1+$px+$py" +repage txt:- | tail -n 1
}
face=$(pixel_at 165 44)
below=$(pixel_at 165 58)
[[ $face == *"#FFFFFF"* && $below != *"#FFFFFF"* ]] ||
    fail "the frequency field is not in view after start (face: $face; below it: $below)"
xdotool key --delay 150 Tab Tab Tab         # the frequency, its text selected
xdotool type --delay 80 "10,1"              # the comma becomes a point
xdotool key --delay 150 Tab ctrl+a          # the identification
xdotool type --delay 60 "VVV DE TEST"
xdotool key --delay 150 Tab Tab Tab space   # Text1, "Ende", "Frequenzdaten berechnen"
xdotool key --delay 300 Tab space           # "Morsecode berechnen"
xdotool key --delay 300 Tab space           # "save HEX"
await "Wendalux.hex was not written" test -s "$work/run/Wendalux.hex"
sleep 0.5
shoot after-the-run.png

"$cli" -C "$work/cli" --frequency 10.1 --ident "VVV DE TEST" -o expected.hex >"$work/cli.log" 2>&1 ||
    fail "wendalux-cli failed"
cmp "$work/cli/expected.hex" "$work/run/Wendalux.hex" ||
    fail "Wendalux.hex differs from wendalux-cli's file for the same inputs"

# "save HEX" disabled itself and the two step buttons before it, and the focus went to "Ende":
# a letter typed now changes no field (the status field keeps "ein"), and the space bar ends.
xdotool key --delay 150 x space
await "the program did not end after Ende" sh -c "! kill -0 $program_pid"
printf ' 25 \r\n10.1\r\n1.000\r\nVVV DE TEST\r\n' | cmp - "$work/run/init.txt" ||
    fail "init.txt after Ende differs"
echo "PASS: $screen at scale $scale, window $expected"
