#!/usr/bin/env bash
# Starts the viewer on its own X server with a window manager, checks that its window
# comes up maximised with a black client area, opens a menu with a real key press,
# and closes the window through the window manager: the program must exit with 0.
# Usage: start_and_close.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail

program=${1:?usage: start_and_close.sh <orbalind binary> <output dir>}
out=${2:?usage: start_and_close.sh <orbalind binary> <output dir>}
title="Orbalind for OS/2"
screen_w=1280
screen_h=1024
mkdir -p "$out"

xvfb_pid=""
wm_pid=""
app_pid=""
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"

# Only the processes this script started are ended, by their ids.
cleanup() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$runtime_dir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_x_server() {
    local n
    for n in 90 91 92 93 94 95 96 97 98 99; do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$out/xvfb.log" 2>&1 &
        xvfb_pid=$!
        local k
        for k in $(seq 50); do
            # Ours only when the lock holds our server's id: another test may have taken
            # the same number a moment earlier.
            if [ "$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -d ' \n')" = "$xvfb_pid" ] &&
                xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    done
    return 1
}

# Fraction of pixels brighter than 2 % in a region of a screenshot.
lit_fraction() {
    local shot=$1 w=$2 h=$3 x=$4 y=$5
    convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -threshold 2% -format "%[fx:mean]" info:
}

# Running and not yet a zombie.
alive() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null)
    [ -n "$state" ] && [ "${state:0:1}" != "Z" ]
}

at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

screenshot() { import -window root "$1" || fail "no screenshot $1"; }

start_x_server || fail "no free display among :90 to :99"
openbox >"$out/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

# On a real display (whatever the other tests use). Under the sanitizers, the X keyboard
# library reads a counted string that is not terminated, which strict string checks
# take for an overflow; that read is not the program's.
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime_dir" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" "$program" >"$out/orbalind.log" 2>&1 &
app_pid=$!

window=$(timeout 20 xdotool search --sync --name "$title" | head -n 1)
[ -n "$window" ] || fail "no window titled \"$title\""

# Maximised: close to the size of the screen (the window manager keeps its title bar).
# Where the window is on the screen, without its title bar.
info=$(xwininfo -id "$window") || fail "no geometry of window $window"
X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
WIDTH=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
HEIGHT=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
echo "window $WIDTH x $HEIGHT at $X,$Y on a ${screen_w} x ${screen_h} screen"
[ "$WIDTH" -ge $((screen_w * 95 / 100)) ] && [ "$HEIGHT" -ge $((screen_h * 90 / 100)) ] ||
    fail "window is $WIDTH x $HEIGHT, not maximised"

# The client area: below the menu bar (about 20 pixels), inside the window. It turns black once the
# start-up picture (if any) is over.
client_y=$((Y + 40))
client_h=$((HEIGHT - 50))
client_w=$((WIDTH - 20))
client_x=$((X + 10))
black=""
for k in $(seq 60); do
    screenshot "$out/e2e_client.png"
    lit=$(lit_fraction "$out/e2e_client.png" "$client_w" "$client_h" "$client_x" "$client_y")
    if ! at_least "$lit" 0.001; then
        black=yes
        break
    fi
    sleep 0.5
done
[ -n "$black" ] || fail "client area never became black (lit fraction $lit)"

# A real key press opens the File menu below its title.
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers alt+f
sleep 1
screenshot "$out/e2e_menu_open.png"
lit=$(lit_fraction "$out/e2e_menu_open.png" 60 30 $((X + 10)) $((Y + 30)))
at_least "$lit" 0.5 || fail "the File menu did not open (lit fraction $lit)"

xdotool key Escape
sleep 0.5
screenshot "$out/e2e_menu_closed.png"
lit=$(lit_fraction "$out/e2e_menu_closed.png" "$client_w" "$client_h" "$client_x" "$client_y")
at_least "$lit" 0.001 && fail "the menu did not close (lit fraction $lit)"

# Closing through the window manager ends the program normally.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
for k in $(seq 50); do
    alive "$app_pid" || break
    sleep 0.1
done
if alive "$app_pid"; then
    fail "the program did not exit within 5 s of the close request"
fi
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status"
echo "PASS: window maximised, client black, menu opened and closed, exit status 0"
