#!/usr/bin/env bash
# The scene by hand with real input: a drag of 100 pixels to the right ends as the Eye &
# Screen dialog does with phi 50 degrees less; wheel notches walk as clicks do; eight
# quick clicks make eight steps; Esc behind queued clicks stops within one step; the
# status line changes with the mode.
# Usage: direct_manipulation.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: direct_manipulation.sh <orbalind binary> <output dir>}
out=${2:?usage: direct_manipulation.sh <orbalind binary> <output dir>}/direct_manipulation
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

start_x_server || fail "no free display"
start_window_manager
frame_log="$out/frames.log"
start_program
wait_for_black_client

# Model3 with a fine mesh, covered, so that a step takes longer than a burst of clicks
# takes to arrive, however fast the machine draws: the clicks then queue behind it.
choose_demo 3
wait_window "Model Parameter Region Definition"
dialog_button o
wait_window "3D Objects: Mesh Info"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "400"
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 20 "400"
dialog_button o
wait_window "Screen and Observer Menu"
dialog_button o
sleep 1
models_menu 4                     # Select All
toggle_option 6                   # Covering Surfaces
redraw
xdotool windowactivate --sync "$window" >/dev/null 2>&1

status_shot() {
    screenshot "$out/full_status_$1.png"
    convert "$out/full_status_$1.png" -crop "${client_w}x${status_line_h}+${client_x}+$((client_y + client_h))" +repage \
        "$out/status_$1.png"
}
status_shot idle
settled_client_shot 0_start

# ---- drag: 100 pixels to the right in small moves --------------------------
xdotool mousemove "$centre_x" "$centre_y" mousedown 1
for k in $(seq 1 20); do
    xdotool mousemove "$((centre_x + 5 * k))" "$centre_y"
    sleep 0.02
done
sleep 0.3
xdotool mouseup 1
sleep 1
settled_client_shot 1_dragged
moved=$(pixels_differing "$out/0_start.png" "$out/1_dragged.png")
echo "drag: $moved pixels changed"
[ "$moved" -gt 1000 ] || fail "the drag did not turn the scene"

# The same view through the dialog: phi 30 - 50 = -20 degrees.
keys alt+p Down Return
wait_window "Screen and Observer Menu"
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 20 -- "-20"
dialog_button o
sleep 1.5
settled_client_shot 2_dialog
differ=$(pixels_differing "$out/1_dragged.png" "$out/2_dialog.png")
echo "drag against the dialog: $differ pixels differ"
[ "$differ" -eq 0 ] || fail "the drag's picture is not the dialog's for phi -20 ($differ pixels differ)"

# ---- wheel notches walk as clicks do ---------------------------------------
xdotool mousemove "$centre_x" "$centre_y"
settled_client_shot 3_before_walk
xdotool click 4
sleep 0.7
xdotool click 4
sleep 0.7
settled_client_shot 4_wheel_two
xdotool click 5
sleep 0.7
xdotool click 5
sleep 0.7
settled_client_shot 5_wheel_back
back=$(pixels_differing "$out/3_before_walk.png" "$out/5_wheel_back.png")
echo "two notches forward and two back: $back pixels differ from the start"
[ "$back" -lt 50 ] || fail "wheel notches back did not undo the notches forward"
action_menu 3                     # Walk Stopped -> Walking...
status_shot walk
[ "$(pixels_differing "$out/status_idle.png" "$out/status_walk.png")" -gt 20 ] ||
    fail "the status line did not change with the walk mode"
xdotool mousemove "$centre_x" "$centre_y" click 1
sleep 0.7
xdotool click 1
sleep 0.7
settled_client_shot 6_clicks_two
wheel_vs_clicks=$(pixels_differing "$out/4_wheel_two.png" "$out/6_clicks_two.png")
echo "two notches against two clicks: $wheel_vs_clicks pixels differ"
[ "$wheel_vs_clicks" -lt 50 ] || fail "wheel notches do not walk as button clicks do"

# ---- eight quick clicks make eight steps -----------------------------------
# Back to the start with two clicks of button 2, then eight quick clicks of button 1,
# against eight Page Up presses from the same start.
xdotool click 3
sleep 0.7
xdotool click 3
sleep 1
xdotool click --repeat 8 --delay 120 1
sleep 3
settled_client_shot 7_eight_clicks
xdotool click --repeat 8 --delay 300 3
sleep 3
keys Escape
keys Prior Prior Prior Prior Prior Prior Prior Prior
sleep 2
settled_client_shot 8_eight_pages
eight=$(pixels_differing "$out/7_eight_clicks.png" "$out/8_eight_pages.png")
echo "eight quick clicks against eight Page Up: $eight pixels differ"
[ "$eight" -lt 50 ] || fail "eight quick clicks did not make eight steps"

# ---- Esc behind queued clicks ----------------------------------------------
keys Next Next Next Next Next Next Next Next
sleep 2
settled_client_shot 9_s0
keys Prior
sleep 0.7
settled_client_shot 9_s1
keys Prior
sleep 0.7
settled_client_shot 9_s2
keys Next Next
sleep 1
action_menu 3
xdotool mousemove "$centre_x" "$centre_y"
xdotool click --repeat 8 --delay 1 1 key Escape
sleep 3
settled_client_shot 10_stopped
stopped=none
for k in 0 1 2; do
    [ "$(pixels_differing "$out/10_stopped.png" "$out/9_s$k.png")" -lt 50 ] && stopped=$k && break
done
echo "Esc behind eight queued clicks: stopped after $stopped steps"
[ "$stopped" != none ] || fail "Esc behind queued clicks did not stop within one step"

close_and_expect_exit_0
echo "PASS: drag turns as the dialog does, wheel walks as clicks, eight clicks eight steps, Esc stops at once"
