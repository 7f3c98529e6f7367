#!/usr/bin/env bash
# Files and settings as a desktop user meets them: `orbalind sphere.dat` shows the
# sphere once the title is over, and an option switched off stays off after a restart.
# Usage: files_and_settings.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: files_and_settings.sh <orbalind binary> <output dir>}
out=${2:?usage: files_and_settings.sh <orbalind binary> <output dir>}/files_and_settings
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

"$(dirname "$program")/orbalind-render" --model 3 --write-dat "$out/sphere.dat" || fail "no sphere.dat"

# Waits until the title is over (most of the client black again, the sphere in dark blue)
# and counts the sphere's dark blue and the world axes' yellow; sets blue and yellow.
wait_for_sphere() {
    local k lit
    for k in $(seq 60); do
        sleep 0.5
        screenshot "$out/$1.png"
        blue=$(colour_count "$out/$1.png" 000080)
        lit=$(lit_fraction "$out/$1.png" "$client_w" "$client_h" "$client_x" "$client_y")
        [ "$blue" -gt 500 ] && ! at_least "$lit" 0.3 && break
    done
    sleep 1
    screenshot "$out/$1.png"
    blue=$(colour_count "$out/$1.png" 000080)
    yellow=$(colour_count "$out/$1.png" FFFF00)
    echo "$1: $blue dark blue pixels, $yellow yellow"
}

start_x_server || fail "no free display"
start_window_manager
start_program "$out/sphere.dat"
wait_for_sphere 1_started
[ "$blue" -gt 500 ] || fail "orbalind sphere.dat does not show the sphere"
[ "$yellow" -gt 50 ] || fail "no world axes beside the sphere"

toggle_option 0                   # World Coordinate off
redraw
close_and_expect_exit_0

start_program "$out/sphere.dat"
wait_for_sphere 2_restarted
[ "$blue" -gt 500 ] || fail "the restarted viewer does not show the sphere"
[ "$yellow" -lt 20 ] || fail "World Coordinate, switched off, came back on after a restart"

close_and_expect_exit_0
echo "PASS: the file of the command line is shown; an option keeps its state over a restart"
