#!/usr/bin/env bash
# Starts the viewer on its own X server with a window manager, checks that its window
# comes up maximised with a black client area, opens a menu with a real key press,
# and closes the window through the window manager: the program must exit with 0.
# Usage: start_and_close.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: start_and_close.sh <orbalind binary> <output dir>}
out=${2:?usage: start_and_close.sh <orbalind binary> <output dir>}/start_and_close
# A file left by an earlier run would make the file dialogs ask before replacing it.
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

start_x_server || fail "no free display"
start_window_manager
start_program

# Maximised: close to the size of the screen (the window manager keeps its title bar).
echo "window $WIDTH x $HEIGHT at $X,$Y on a ${screen_w} x ${screen_h} screen"
[ "$WIDTH" -ge $((screen_w * 95 / 100)) ] && [ "$HEIGHT" -ge $((screen_h * 90 / 100)) ] ||
    fail "window is $WIDTH x $HEIGHT, not maximised"

wait_for_black_client

# A real key press opens the File menu below its title.
keys alt+f
sleep 1
screenshot "$out/e2e_menu_open.png"
lit=$(lit_fraction "$out/e2e_menu_open.png" 60 30 $((X + 10)) $((Y + 30)))
at_least "$lit" 0.5 || fail "the File menu did not open (lit fraction $lit)"

xdotool key Escape
sleep 0.5
screenshot "$out/e2e_menu_closed.png"
lit=$(lit_fraction "$out/e2e_menu_closed.png" "$client_w" "$client_h" "$client_x" "$client_y")
at_least "$lit" 0.001 && fail "the menu did not close (lit fraction $lit)"

close_and_expect_exit_0
echo "PASS: window maximised, client black, menu opened and closed, exit status 0"
