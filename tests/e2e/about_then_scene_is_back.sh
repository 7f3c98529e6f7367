#!/usr/bin/env bash
# File > About.... replays the title and shows its box over the window; once the box is
# closed the scene is on the screen again, without Redraw.
# Usage: about_then_scene_is_back.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: about_then_scene_is_back.sh <orbalind binary> <output dir>}
out=${2:?usage: about_then_scene_is_back.sh <orbalind binary> <output dir>}/about_then_scene_is_back
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

start_x_server || fail "no free display"
start_window_manager
start_program
wait_for_black_client

build_model3
models_menu 4                     # Select All
screenshot "$out/1_scene.png"
before=$(colour_count "$out/1_scene.png" 0000FF)
[ "$before" -gt 200 ] || fail "the active sphere is not drawn in blue"

keys alt+f Down Return            # File: Exit, About....
sleep 5                           # the title replays first
wait_window "About...."
screenshot "$out/2_about.png"
xdotool key --clearmodifiers space   # its one button, OK
sleep 1.5
screenshot "$out/3_after_about.png"
after=$(colour_count "$out/3_after_about.png" 0000FF)
echo "blue pixels before About: $before, after closing its box: $after"
[ "$after" -gt $((before * 9 / 10)) ] || fail "the scene did not come back after About"

close_and_expect_exit_0
echo "PASS: the scene is back after About without Redraw, exit status 0"
