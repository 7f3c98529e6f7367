# Shared steps of the end-to-end tests: an X server of their own with a window manager,
# the real program, screenshots and pixel measures. Sourced by the tests in tests/e2e/.
# Every process started here is ended by its id when the test exits.

title="Orbalind for OS/2"
# Height of the status line under the client, with a margin.
status_line_h=32
screen_w=${screen_w:-1280}
screen_h=${screen_h:-1024}
xvfb_pid=""
wm_pid=""
app_pid=""
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
# Settings of a run of our own, kept between the starts of one test only.
export XDG_CONFIG_HOME="$runtime_dir/config"
mkdir -p "$XDG_CONFIG_HOME"

e2e_cleanup() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$runtime_dir"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_x_server() {
    local n k
    for n in $(seq 70 99); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$out/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for k in $(seq 50); do
            # Ours only when the lock holds our server's id: another test may have taken
            # the same number a moment earlier.
            if [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ] &&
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

start_window_manager() {
    openbox >"$out/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
}

# Starts the program (its arguments: model files to read) and waits for its window:
# sets app_pid and window.
start_program() {
    # Under the sanitizers, the X keyboard library reads a counted string that is not
    # terminated, which strict string checks take for an overflow; that read is not ours.
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime_dir" ORBALIND_FRAME_LOG="${frame_log:-}" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" "$program" "$@" >"$out/orbalind.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -n 1)
    [ -n "$window" ] || fail "no window titled \"$title\""
    local info
    info=$(xwininfo -id "$window") || fail "no geometry of window $window"
    X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    WIDTH=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    HEIGHT=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
    # The client area: below the menu bar, above the status line, inside the window.
    client_x=$((X + 10))
    client_y=$((Y + 40))
    client_w=$((WIDTH - 20))
    client_h=$((HEIGHT - 50 - status_line_h))
    centre_x=$((X + WIDTH / 2))
    centre_y=$((Y + 20 + (HEIGHT - 20) / 2))
}

screenshot() { import -window root "$1" || fail "no screenshot $1"; }

# Fraction of pixels brighter than 2 % in a region of a screenshot.
lit_fraction() {
    local shot=$1 w=$2 h=$3 x=$4 y=$5
    convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -threshold 2% -format "%[fx:mean]" info:
}

# Number of pixels of one colour (hex RRGGBB, within a few levels) in the client area.
colour_count() {
    local shot=$1 hex=$2
    convert "$shot" -crop "${client_w}x${client_h}+${client_x}+${client_y}" +repage \
        -fuzz 3% -fill white -opaque "#$hex" -fill black +opaque white -format "%[fx:mean*w*h]" info: |
        awk '{ printf "%d", $1 }'
}

at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

alive() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null)
    [ -n "$state" ] && [ "${state:0:1}" != "Z" ]
}

# Waits until the title sequence is over and the client area is black.
wait_for_black_client() {
    local k lit
    for k in $(seq 60); do
        screenshot "$out/wait_black.png"
        lit=$(lit_fraction "$out/wait_black.png" "$client_w" "$client_h" "$client_x" "$client_y")
        at_least "$lit" 0.001 || return 0
        sleep 0.5
    done
    fail "client area never became black (lit fraction $lit)"
}

# Real key presses on the main window.
keys() {
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    local key
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.25
    done
}

# Waits for a window by exact title and activates it; sets found_window.
wait_window() {
    found_window=$(timeout 10 xdotool search --sync --name "^$1\$" | head -n 1)
    [ -n "$found_window" ] || fail "no window titled \"$1\""
    xdotool windowactivate --sync "$found_window" >/dev/null 2>&1
    sleep 0.3
}

# Types a name or a path into the file dialog titled $1 that has just opened, and
# accepts it.
answer_file_dialog() {
    wait_window "$1"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$2"
    sleep 0.3
    xdotool key Return
    sleep 1
}

# Presses a push button of the active dialog by its mnemonic.
dialog_button() {
    xdotool key --clearmodifiers "alt+$1"
    sleep 0.5
}

close_and_expect_exit_0() {
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    local k
    for k in $(seq 50); do
        alive "$app_pid" || break
        sleep 0.1
    done
    alive "$app_pid" && fail "the program did not exit within 5 s of the close request"
    wait "$app_pid"
    local status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the program exited with status $status"
}

# Menu paths by keyboard. Each leaves the menu closed after its command.
# 3D Models: Demos, ASCII Input, ASCII Output, Select Models, Select All, Display All,
# Destory Active, Clear All (separators are skipped).
models_menu() { keys alt+3; local i; for ((i = 0; i < $1; i++)); do keys Down; done; keys Return; sleep 0.5; }
choose_demo() { keys alt+3 Right; local i; for ((i = 1; i < $1; i++)); do keys Down; done; keys Return; sleep 0.5; }
# View: Redraw, Draw, Options, Zoom. Options: World Coordinate, Body Coordinate, Bounding Wire Box,
# Numerical Coord.., Solid Coordinate, Hide Hidden Lines, Covering Surfaces, Box Clipping, Sound.
toggle_option() { keys alt+v Down Down Right; local i; for ((i = 0; i < $1; i++)); do keys Down; done; keys Return Escape Escape Escape; sleep 0.3; }
redraw() { keys alt+v Return; sleep 0.5; }
# Action: Construction, Transform, Shift Focus, Walk Stopped, Mini VR.
action_menu() { keys alt+a; local i; for ((i = 0; i < $1; i++)); do keys Down; done; keys Return; sleep 0.5; }

# Model3 through its three dialogs, each confirmed with its OK button.
build_model3() {
    choose_demo 3
    wait_window "Model Parameter Region Definition"
    dialog_button o
    wait_window "3D Objects: Mesh Info"
    dialog_button o
    wait_window "Screen and Observer Menu"
    dialog_button o
    sleep 1
}

# The client area of a new screenshot, as its own picture.
client_shot() {
    screenshot "$out/full_$1.png"
    convert "$out/full_$1.png" -crop "${client_w}x${client_h}+${client_x}+${client_y}" +repage "$out/$1.png" ||
        fail "no client picture $1"
}

# The client area once the picture has settled: captures half a second apart until two
# are alike, so that a busy machine still finishing queued steps is waited for. Fails
# when the picture keeps changing for 30 seconds.
settled_client_shot() {
    local k
    client_shot "$1"
    for ((k = 0; k < 60; k++)); do
        sleep 0.5
        mv "$out/$1.png" "$out/$1.before.png"
        client_shot "$1"
        if [ "$(pixels_differing "$out/$1.before.png" "$out/$1.png")" -eq 0 ]; then
            rm -f "$out/$1.before.png"
            return 0
        fi
    done
    fail "the picture $1 did not settle"
}

# Number of pixels in which two pictures of the same size differ.
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'; }
