#!/usr/bin/env bash
# A user's first session with real input only: Model3 through its dialogs, Select All,
# Covering Surfaces, Redraw, then walking with the mouse until Esc stops it.
# Usage: demo_model_flow.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: demo_model_flow.sh <orbalind binary> <output dir>}
out=${2:?usage: demo_model_flow.sh <orbalind binary> <output dir>}/demo_model_flow
# A file left by an earlier run would make the file dialogs ask before replacing it.
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

start_x_server || fail "no free display"
start_window_manager
start_program
wait_for_black_client

build_model3
screenshot "$out/1_model3_built.png"
darkblue=$(colour_count "$out/1_model3_built.png" 000080)
echo "model3 built: $darkblue dark blue pixels"
[ "$darkblue" -gt 200 ] || fail "the new sphere is not drawn as a dark blue wire frame"

models_menu 4                     # Select All
toggle_option 6                   # Covering Surfaces
redraw
screenshot "$out/2_covered.png"
cyan=$(colour_count "$out/2_covered.png" 00FFFF)
yellow=$(colour_count "$out/2_covered.png" FFFF00)
echo "covered: $cyan cyan pixels, $yellow yellow"
[ "$cyan" -gt 5000 ] || fail "no filled cells in the sphere's colour"
[ "$yellow" -gt 50 ] || fail "no world axes"

# File > Save Picture... through the real file dialog: the PNG holds the covered sphere.
keys alt+f Down Down Return
wait_window "Save picture."
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$out/picture.png"
sleep 0.3
xdotool key Return
sleep 1
[ -s "$out/picture.png" ] || fail "Save Picture wrote no file"
saved_cyan=$(convert "$out/picture.png" -fuzz 3% -fill white -opaque "#00FFFF" -fill black +opaque white \
    -format "%[fx:mean*w*h]" info: | awk '{ printf "%d", $1 }')
echo "saved picture: $saved_cyan cyan pixels"
[ "$saved_cyan" -gt 5000 ] || fail "the saved picture does not show the covered sphere"

action_menu 3                     # Walk Stopped -> Walking...
xdotool mousemove "$centre_x" "$centre_y" click 1
sleep 1
xdotool click 1
sleep 1
screenshot "$out/3_walked.png"
walked=$(colour_count "$out/3_walked.png" 00FFFF)
echo "after two steps: $walked cyan pixels"
[ "$walked" -gt $((cyan * 11 / 10)) ] || fail "walking forward did not bring the sphere nearer"

keys Escape
xdotool mousemove "$centre_x" "$centre_y" click 1
sleep 1
screenshot "$out/4_stopped.png"
stopped=$(colour_count "$out/4_stopped.png" 00FFFF)
echo "after Esc and a click: $stopped cyan pixels"
[ "$stopped" -eq "$walked" ] || fail "a click after Esc still walked"

close_and_expect_exit_0
echo "PASS: sphere built, covered, walked nearer, stopped by Esc, exit status 0"
