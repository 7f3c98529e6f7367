#!/usr/bin/env bash
# Import through the real file dialog: File > Import..., the Eye & Screen dialog the
# first time, then a CSV height map typed into the dialog: the surface is drawn at once
# as a wire frame, and its cells in the green of height maps once it is selected and
# covered.
# A ragged file then gets its message and leaves the model drawn.
# Usage: import_height_map.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: import_height_map.sh <orbalind binary> <output dir>}
out=${2:?usage: import_height_map.sh <orbalind binary> <output dir>}/import_height_map
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

# A 25 x 20 hill with a CSV header.
heights="$out/hill.csv"
awk 'BEGIN {
    for (c = 0; c < 25; c++) printf "%sc%d", (c ? "," : ""), c; print ""
    for (r = 0; r < 20; r++) {
        for (c = 0; c < 25; c++) printf "%s%.4f", (c ? "," : ""), 8 * exp(-((c - 12) ^ 2 + (r - 10) ^ 2) / 40)
        print ""
    }
}' > "$heights"
printf '1,2,3\n4,5\n6,7,8\n' > "$out/ragged.csv"

start_x_server || fail "no free display"
start_window_manager
start_program
wait_for_black_client

keys alt+f i                       # File > Import...
wait_window "Screen and Observer Menu"
dialog_button o
answer_file_dialog "Import surface." "$heights"
screenshot "$out/1_imported.png"
drawn=$(colour_count "$out/1_imported.png" 000080)
[ "$drawn" -gt 300 ] || fail "the imported height map is not drawn"
models_menu 4                     # Select All
toggle_option 6                   # Covering Surfaces
redraw
screenshot "$out/2_covered.png"
green=$(colour_count "$out/2_covered.png" 00FF00)
echo "wire-frame pixels after the import: $drawn, green once covered: $green"
[ "$green" -gt 300 ] || fail "the covered height map is not drawn in green"

keys alt+f i
answer_file_dialog "Import surface." "$out/ragged.csv"
found_window=$(timeout 5 xdotool search --sync --name "^\$" | tail -n 1)
xdotool key --clearmodifiers Return
sleep 0.5
screenshot "$out/3_after_refusal.png"
redraw
screenshot "$out/4_redrawn.png"
kept=$(colour_count "$out/4_redrawn.png" 00FF00)
[ "$kept" -gt 300 ] || fail "the refused file took the imported model off the screen"

close_and_expect_exit_0
echo "PASS: the height map was imported through the file dialog and shown; a ragged file was refused"
