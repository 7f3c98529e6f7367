#!/usr/bin/env bash
# Mini VR with a steady hand: the pointer goes back to the centre after every steer, so
# twenty steers whose moves end where the pointer was put leave the picture unchanged.
# Usage: mini_vr_steady_hand.sh <orbalind binary> <output dir for screenshots>
set -uo pipefail
program=${1:?usage: mini_vr_steady_hand.sh <orbalind binary> <output dir>}
out=${2:?usage: mini_vr_steady_hand.sh <orbalind binary> <output dir>}/mini_vr_steady_hand
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/lib/e2e_common.bash"

pointer_at() { xdotool getmouselocation --shell | awk -F= '/^[XY]=/ { printf "%s ", $2 }'; }
move_to() { xdotool mousemove "$1" "$2"; sleep 0.08; }

start_x_server || fail "no free display"
start_window_manager
start_program
wait_for_black_client

build_model3
models_menu 4                     # Select All
action_menu 4                     # Mini VR

# Moves until the program has put the pointer on the centre of the client.
move_to $((centre_x + 40)) "$centre_y"
target=""
for k in $(seq 40); do
    x=$((centre_x + 40 + (k % 2) * 4))
    move_to "$x" "$centre_y"
    read -r px py <<<"$(pointer_at)"
    if [ "$px" != "$x" ]; then
        target="$px $py"
        break
    fi
done
[ -n "$target" ] || fail "Mini VR never put the pointer back on the centre"
read -r tx ty <<<"$target"

# The eighth move after the pointer was put on the centre makes a steer, at that move's
# place. Putting the pointer where it already is moves nothing, so after a steer the hand
# leaves the centre and comes back, wanders, and comes back to where the pointer was put.
check_put_back() {
    read -r px py <<<"$(pointer_at)"
    [ "$px $py" = "$tx $ty" ] || fail "the pointer was put at $px,$py, not back at $tx,$ty"
}
wander_and_come_back() {
    local d
    for d in "$@"; do move_to $((tx + d)) $((ty - d)); done
    move_to "$tx" "$ty"
}
# The first steer: the pointer's jump to the centre was the first move.
wander_and_come_back 3 6 3 6 3 6
check_put_back
steer_with_steady_hand() {
    move_to $((tx + 1)) "$ty"
    move_to "$tx" "$ty"
    wander_and_come_back 3 6 3 6 3
    check_put_back
}
# The first steer drew the picture as Mini VR draws it; the twenty after it must not change it.
sleep 1
client_shot 1_before
for steer in $(seq 20); do steer_with_steady_hand; done
sleep 1
client_shot 2_after
lit=$(lit_fraction "$out/1_before.png" "$client_w" "$client_h" 0 0)
at_least "$lit" 0.001 || fail "Mini VR drew no model (lit fraction $lit)"
differing=$(pixels_differing "$out/1_before.png" "$out/2_after.png")
echo "pointer put at $tx,$ty; $differing pixels of the client area differ after 20 steers"
[ "$differing" = 0 ] || fail "twenty steers with no net motion changed $differing pixels of the picture"

keys Escape
close_and_expect_exit_0
echo "PASS: twenty steers with no net motion leave the picture unchanged, exit status 0"
