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
# The first bands stand for less than a second, which a slow start or a busy machine
# can take between the window's appearing and a screenshot that is counted at once: the
# screen is captured from before the window appears, as fast as captures go, and the
# captures are counted afterwards.
(
    for k in $(seq 30); do
        import -window root "$out/title_$k.miff" 2>/dev/null
        sleep 0.05
    done
) &
capture_pid=$!
start_program
wait "$capture_pid"

# The bands: green then cyan below, cyan above; the brown welcome text over them.
green=0
cyan=0
brown=0
for k in $(seq 30); do
    shot="$out/title_$k.miff"
    [ -f "$shot" ] || continue
    g=$(colour_count "$shot" 00FF00)
    c=$(colour_count "$shot" 00FFFF)
    b=$(colour_count "$shot" 808000)
    [ "${g:-0}" -gt "$green" ] && green=$g
    [ "${c:-0}" -gt "$cyan" ] && cyan=$c
    [ "${b:-0}" -gt "$brown" ] && brown=$b
    # Kept as a small picture where it showed the title, for a look after a failure.
    [ "${g:-0}" -gt 0 ] || [ "${c:-0}" -gt 0 ] && convert "$shot" "$out/title_$k.png"
    rm -f "$shot"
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
