#!/usr/bin/env bash
# The dialogs answer the keyboard as a user expects: Model3 is built by typing a new
# u-min and pressing Enter in the region dialog, an Alt with a letter that is no
# mnemonic types nothing into the mesh dialog's field, and Enter confirms the rest.
# Usage: dialog_keys.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: dialog_keys.sh <orbalind binary> <output dir>}
out=${2:?usage: dialog_keys.sh <orbalind binary> <output dir>}/dialog_keys
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

start_x_server || fail "no free display"
start_window_manager
start_program
wait_for_black_client

choose_demo 3
wait_window "Model Parameter Region Definition"
# The focus is in u-min: replace its text and confirm with Enter.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 -- "-1.5"
sleep 0.2
xdotool key --clearmodifiers Return
wait_window "3D Objects: Mesh Info"
# nu holds "20" and has the focus; Alt+Z is no mnemonic of this dialog, so "20z" would
# be refused as no number.
xdotool key --clearmodifiers alt+z
sleep 0.2
xdotool key --clearmodifiers Return
wait_window "Screen and Observer Menu"
xdotool key --clearmodifiers Return
# A busy machine may take a while to close the dialog and to build and draw the model.
for k in $(seq 20); do
    xdotool search --name "^Screen and Observer Menu\$" >/dev/null 2>&1 || break
    sleep 0.5
done
xdotool search --name "^Screen and Observer Menu\$" >/dev/null 2>&1 && fail "Enter left the Eye & Screen dialog open"

for k in $(seq 20); do
    screenshot "$out/model3_built.png"
    darkblue=$(colour_count "$out/model3_built.png" 000080)
    [ "$darkblue" -gt 200 ] && break
    sleep 0.5
done
echo "model3 built by Enter: $darkblue dark blue pixels"
[ "$darkblue" -gt 200 ] || fail "Enter did not confirm the dialogs: no dark blue wire frame"

close_and_expect_exit_0
echo "PASS: Enter confirms the dialogs with what was typed; Alt+Z types nothing"
