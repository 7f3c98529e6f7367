#!/usr/bin/env bash
# The title sequence as a user sees it in the first seconds, the black window after it,
# and the help window that Help > Help index opens.
# Usage: title_and_help.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: title_and_help.sh <orbalind binary> <output dir>}
out=${2:?usage: title_and_help.sh <orbalind binary> <output dir>}/title_and_help
# A file left by an earlier run would make the file dialogs ask before replacing it.
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

start_x_server || fail "no free display"
start_window_manager
start_program

# The bands: green then cyan below, cyan above; the brown welcome text over them.
green=0
cyan=0
brown=0
for k in $(seq 12); do
    screenshot "$out/title_$k.png"
    g=$(colour_count "$out/title_$k.png" 00FF00)
    c=$(colour_count "$out/title_$k.png" 00FFFF)
    b=$(colour_count "$out/title_$k.png" 808000)
    [ "$g" -gt "$green" ] && green=$g
    [ "$c" -gt "$cyan" ] && cyan=$c
    [ "$b" -gt "$brown" ] && brown=$b
    sleep 0.3
done
echo "title: up to $green green, $cyan cyan, $brown brown pixels"
[ "$green" -gt 10000 ] || fail "no green bands at the start"
[ "$cyan" -gt 10000 ] || fail "no cyan bands"
[ "$brown" -gt 500 ] || fail "no welcome text"

sleep 4
wait_for_black_client
screenshot "$out/after_title.png"

keys alt+h Return                 # Help index...
wait_window "Orbalind Help"
sleep 1
screenshot "$out/help_index.png"
help_info=$(xwininfo -id "$found_window")
help_w=$(awk '/^ *Width:/ { print $NF }' <<<"$help_info")
[ "$help_w" -gt 200 ] || fail "the help window is too small to read"
xdotool key --clearmodifiers ctrl+w
sleep 0.5

close_and_expect_exit_0
echo "PASS: bands and welcome text shown, black afterwards, help window opened, exit status 0"
