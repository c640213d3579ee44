#!/usr/bin/env bash
# Screenshots of the window under Xvfb: as started, with a tooltip, after "Frequenzdaten
# berechnen" (the frequency summary in the output box), and after a course through the buttons
# (green faces, patched records in the output box).
#
#   scripts/screenshot.sh BUILT_WENDALUX OUTPUT_FOLDER [DATA_FOLDER]
#
# Builds nothing. Needs Xvfb, xdotool, xwininfo and xprop (x11-utils) and ImageMagick; uses openbox for a title bar when it is
# installed. The program runs in a temporary copy of DATA_FOLDER (default: data/ of this
# repository), so the repository stays clean.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 BUILT_WENDALUX OUTPUT_FOLDER [DATA_FOLDER]" >&2
    exit 2
fi
program=$(realpath "$1")
output=$(mkdir -p "$2" && realpath "$2")
data=$(realpath "${3:-$(dirname "$0")/../data}")
display=${WENDALUX_SCREENSHOT_DISPLAY:-:99}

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

cp "$data"/init.txt "$data"/Wendalux.txt "$work"/

Xvfb "$display" -screen 0 1024x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

if command -v openbox >/dev/null; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
fi

(cd "$work" && QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 exec "$program") >"$work/program.log" 2>&1 &
pids+=($!)

window=$(timeout 20 xdotool search --sync --onlyvisible --name "QZ7XA Lumivaktor" | head -n 1)
sleep 1.5

# Clicks and typing go to positions inside the client area (device-independent pixels).
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.3
}
retype() {
    click "$1" "$2"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 40 "$3"
    sleep 0.3
}
# The window with its frame (title bar and border where a window manager draws them).
shoot() {
    local x y width height left=0 right=0 top=0 bottom=0 extents info
    info=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    width=$(awk '/Width:/ { print $NF }' <<<"$info")
    height=$(awk '/Height:/ { print $NF }' <<<"$info")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$' || true)
    if [[ -n ${extents// /} ]]; then
        IFS=', ' read -r left right top bottom <<<"$extents"
    fi
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$output/$1"
    echo "$output/$1"
}

xdotool mousemove 1000 880
sleep 0.5
shoot window-start.png

xdotool mousemove --window "$window" 392 44
sleep 2
shoot window-tooltip.png

retype 220 43 "144,3"          # frequency: the comma becomes a point
click 392 44                   # Frequenzdaten berechnen
xdotool mousemove 1000 880
sleep 0.5
shoot window-summary.png       # the output box shows what the beacon transmits
click 392 100                  # externe Morsetaste
retype 290 250 "VVV TEST DE DL0ABC"
click 392 156                  # Morsecode berechnen
shoot window-morse.png
click 184 728                  # save HEX
xdotool mousemove 1000 880
sleep 0.5
shoot window-course.png

cp "$work/Wendalux.hex" "$output/Wendalux.hex" 2>/dev/null || echo "no Wendalux.hex written" >&2
