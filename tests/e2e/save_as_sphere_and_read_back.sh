#!/usr/bin/env bash
# Saving under a bare name through the real file dialogs: Model3, Select All, ASCII
# Output typed as "sphere", Clear All, ASCII Input of the listed name "sphere.dat",
# Display All: the sphere is back. The dialogs open in the program's working folder.
# Usage: save_as_sphere_and_read_back.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: save_as_sphere_and_read_back.sh <orbalind binary> <output dir>}
out=${2:?usage: save_as_sphere_and_read_back.sh <orbalind binary> <output dir>}/save_as_sphere_and_read_back
# The program starts in the models folder, so its own path must not depend on ours.
program=$(realpath "$program")
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"
models="$out/models"
mkdir -p "$models"

start_x_server || fail "no free display"
start_window_manager
cd "$models" || fail "no folder $models"
start_program
wait_for_black_client

build_model3
models_menu 4                     # Select All
screenshot "$out/1_built.png"
before=$(colour_count "$out/1_built.png" 0000FF)
[ "$before" -gt 200 ] || fail "the active sphere is not drawn in blue"

models_menu 2                     # ASCII Output
answer_file_dialog "ASCII data output." "sphere"
[ -e "$models/sphere" ] && fail "the file was saved without its extension"
[ -s "$models/sphere.dat" ] || fail "ASCII Output wrote no sphere.dat"

models_menu 7                     # Clear All
models_menu 1                     # ASCII Input: the dialog lists *.dat
answer_file_dialog "ASCII data input." "sphere.dat"
models_menu 5                     # Display All
screenshot "$out/2_loaded.png"
back=$(colour_count "$out/2_loaded.png" 000080)
echo "blue before: $before, dark blue after reading sphere.dat: $back"
[ "$back" -gt 200 ] || fail "the sphere did not come back from sphere.dat"

close_and_expect_exit_0
echo "PASS: saved as sphere.dat and read back by that name, exit status 0"
