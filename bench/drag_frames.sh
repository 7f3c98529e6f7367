#!/usr/bin/env bash
# Frame times of drag-to-turn on screen, as the viewer measures them itself: Model3 at
# 200 x 200 covered and at 999 x 999 wire frame, under its own Xvfb with a window manager,
# dragged by xdotool. Prints the median, the 10th and 90th percentiles and the frames
# per second of the median. Run by hand on a Release build.
# Usage: bench/drag_frames.sh build/release/orbalind [output dir]
set -uo pipefail
program=${1:?usage: drag_frames.sh <orbalind binary> [output dir]}
out=${2:-$(mktemp -d)}/drag_frames
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/../tests/e2e/lib/e2e_common.bash"

# Model3 with an n x n mesh through its dialogs.
build_sphere() {
    choose_demo 3
    wait_window "Model Parameter Region Definition"
    dialog_button o
    wait_window "3D Objects: Mesh Info"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key --clearmodifiers Tab ctrl+a
    xdotool type --delay 20 "$1"
    dialog_button o
    if [ "$2" = first ]; then
        wait_window "Screen and Observer Menu"
        dialog_button o
    fi
    sleep "$3"
}

# Drags for `seconds` in a circle of moves every 10 ms; the frame log gets the times.
drag_around() {
    local seconds=$1 k
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool mousemove "$centre_x" "$centre_y" mousedown 1
    for k in $(seq 1 $((seconds * 50))); do
        xdotool mousemove "$((centre_x + (k % 200) - 100))" "$((centre_y + (k % 60) - 30))"
        sleep 0.02
    done
    xdotool mouseup 1
    sleep 2
}

summary() {
    grep '^drag ' "$frame_log" | awk '{ print $2 }' | sort -n |
        awk -v name="$1" '{ v[NR] = $1 } END {
            if (NR == 0) { print name ": no frames"; exit }
            m = v[int((NR + 1) / 2)]; p10 = v[int(NR * 0.1) + 1]; p90 = v[int(NR * 0.9)]
            printf "%s: %d frames, median %.1f ms (p10 %.1f, p90 %.1f): %.0f frames/s\n", name, NR, m, p10, p90, 1000 / m }'
}

start_x_server || fail "no free display"
start_window_manager
frame_log="$out/frames.log"
start_program
wait_for_black_client

build_sphere 200 first 3
models_menu 4                     # Select All
toggle_option 6                   # Covering Surfaces
redraw
: >"$frame_log"
drag_around 10
summary "200 x 200 covered"

models_menu 7                     # Clear All
build_sphere 999 again 15
: >"$frame_log"
drag_around 10
summary "999 x 999 wire frame"
close_and_expect_exit_0
