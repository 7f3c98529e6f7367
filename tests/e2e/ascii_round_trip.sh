#!/usr/bin/env bash
# Saving and loading through the real file dialogs: Model3, Select All, ASCII Output
# into a file, Clear All, ASCII Input of that file, Display All: the sphere is back.
# Usage: ascii_round_trip.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: ascii_round_trip.sh <orbalind binary> <output dir>}
out=${2:?usage: ascii_round_trip.sh <orbalind binary> <output dir>}/ascii_round_trip
# A file left by an earlier run would make the file dialogs ask before replacing it.
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"
file="$out/sphere.dat"
rm -f "$file"

start_x_server || fail "no free display"
start_window_manager
start_program
wait_for_black_client

build_model3
models_menu 4                     # Select All
screenshot "$out/1_built.png"
before=$(colour_count "$out/1_built.png" 0000FF)
[ "$before" -gt 200 ] || fail "the active sphere is not drawn in blue"

models_menu 2                     # ASCII Output
answer_file_dialog "ASCII data output." "$file"
[ -s "$file" ] || fail "ASCII Output wrote no file"
grep -q "^Name: Demo#1$" "$file" || fail "the file does not hold the sphere"

models_menu 7                     # Clear All
screenshot "$out/2_cleared.png"
cleared=$(colour_count "$out/2_cleared.png" 0000FF)
[ "$cleared" -lt 20 ] || fail "Clear All left the sphere on the screen"

models_menu 1                     # ASCII Input
answer_file_dialog "ASCII data input." "$file"
models_menu 5                     # Display All
screenshot "$out/3_loaded.png"
back=$(colour_count "$out/3_loaded.png" 000080)
echo "blue before: $before, after clearing: $cleared, dark blue after loading: $back"
[ "$back" -gt 200 ] || fail "the sphere did not come back from the file"

close_and_expect_exit_0
echo "PASS: saved, cleared, loaded and shown again, exit status 0"
