#!/usr/bin/env bash
# Renders the same surface with orbalind-render, gnuplot and matplotlib, each as a
# whole process pinned to one core, and prints one table: the median wall time of each,
# the median of the per-round ratios, and the peak memory of each.
#
# The surface is the ripple of Model7 (12u, 12v, 12*pi*sin(0.85(u^2+v^2))/(u^2+v^2) over
# [-3.142, 3.142]^2) on an n x n grid, into a 1600 x 1000 PNG, in three views:
#   covered  every cell filled and outlined, farthest first
#            orbalind-render --view covered; gnuplot pm3d depthorder with cell borders;
#            matplotlib plot_surface with every row and column
#   hidden   cells filled black with white edges, farthest first
#            orbalind-render --view hidden; matplotlib plot_surface with black faces and
#            white edges (the fair peer); gnuplot's hidden3d is shown beside it, marked
#            as another algorithm (it removes hidden lines, it paints no faces)
#   wire     every grid line
#            orbalind-render --view wire; gnuplot lines; matplotlib plot_wireframe
# Each program evaluates the surface itself. The rounds are interleaved (ours, gnuplot,
# matplotlib, ours, ...) so that a change of the machine's load meets all three alike.
#
# Usage: bench/peers.sh [ORBALIND_RENDER]
#   ORBALIND_RENDER defaults to build/release/orbalind-render, built (Release) when missing.
#   ROUNDS (default 5, at least 5), CORE (default: the last one), GRIDS (default
#   "200 500 999"), VIEWS (default "covered hidden wire"), THREADS (default 1: the
#   figures are for one core).
# Each time is the program's own run, from its spawn to its end, and the peak memory its
# largest resident set, both taken by bench/process_clock.c (built here with cc).
# Installs gnuplot-nox and python3-matplotlib when missing (apt-get, through sudo when
# not root).
set -euo pipefail
# A failing run inside $(...) stops the script too.
shopt -s inherit_errexit

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
render=${1:-$root/build/release/orbalind-render}
rounds=${ROUNDS:-5}
[ "$rounds" -ge 5 ] || rounds=5
core=${CORE:-$(($(nproc) - 1))}
read -r -a grids <<<"${GRIDS:-200 500 999}"
read -r -a views <<<"${VIEWS:-covered hidden wire}"
threads=${THREADS:-1}
width=1600
height=1000
# Debian's interpreter, where python3-matplotlib installs; not whatever python3 is first on PATH.
python=/usr/bin/python3

source "$root/scripts/install_missing.sh"
orbalind_install_missing gnuplot-nox python3-matplotlib >&2

if [ ! -x "$render" ]; then
  echo "building $render (Release)" >&2
  build=$(dirname "$render")
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
  cmake --build "$build" --target orbalind-render >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clock=$work/process_clock
"${CC:-cc}" -O2 -o "$clock" "$root/bench/process_clock.c"

surface_gp='r2(u, v) = (u + 1e-8)**2 + (v + 1e-8)**2
splot [-3.142:3.142] [-3.142:3.142] 37.699111848 * sin(0.85 * r2(x, y)) / r2(x, y)'

# The gnuplot script for view $1 on grid $2; $3 is "hidden3d" for gnuplot's own hidden-line removal.
write_gnuplot() {
  local view=$1 n=$2 out=$3
  cat <<EOT
set terminal png size $width,$height
set output '$out'
unset colorbox
unset key
set view 70, 300
set samples $((n + 1)), $((n + 1))
set isosamples $((n + 1)), $((n + 1))
EOT
  case $view in
    covered) echo "set pm3d depthorder border lc rgb 'black'"; echo "$surface_gp with pm3d" ;;
    hidden3d) echo "set hidden3d"; echo "$surface_gp with lines lc rgb 'blue'" ;;
    wire) echo "$surface_gp with lines lc rgb 'blue'" ;;
  esac
}

write_matplotlib() {
  local view=$1 n=$2 out=$3 draw
  case $view in
    covered) draw='ax.plot_surface(12 * U, 12 * V, Z, rstride=1, cstride=1, color="#800080", edgecolor="black", linewidth=0.3)' ;;
    hidden) draw='ax.plot_surface(12 * U, 12 * V, Z, rstride=1, cstride=1, color="black", edgecolor="white", linewidth=0.3, shade=False)' ;;
    wire) draw='ax.plot_wireframe(12 * U, 12 * V, Z, rstride=1, cstride=1, color="blue", linewidth=0.3)' ;;
  esac
  cat <<EOT
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

u = np.linspace(-3.142, 3.142, $((n + 1))) + 1e-8
U, V = np.meshgrid(u, u)
R = U * U + V * V
Z = 37.699111848 * np.sin(0.85 * R) / R
fig = plt.figure(figsize=($width / 100, $height / 100), dpi=100)
ax = fig.add_subplot(projection="3d")
$draw
fig.savefig("$out")
EOT
}

# One round of one program, pinned to the core: prints "seconds peak_kB". The clock
# (process_clock) starts when it spawns the program and stops when the program has
# ended: the same for every program, and nothing of this script is in it. The command
# must write $1.
run_once() {
  local out=$1
  shift
  rm -f "$out"
  if ! taskset -c "$core" "$clock" "$work/time" "$@" >/dev/null 2>"$work/stderr"; then
    echo "failed: $*" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  [ -s "$out" ] || { echo "no picture from: $*" >&2; exit 1; }
  awk '{ printf "%.4f %d\n", $1, $2 }' "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }

printf 'one core (cpu %s), %s rounds interleaved, %dx%d PNG, orbalind-render --threads %s\n' "$core" "$rounds" \
  "$width" "$height" "$threads"
printf '%-8s %-5s %-22s %10s %10s %18s %10s %16s\n' view grid peer "ours s" "peer s" "peer/ours (range)" "ours MB" "peer MB"
for view in "${views[@]}"; do
  for n in "${grids[@]}"; do
    # Every round runs ours, then gnuplot, then matplotlib, in every view, so that each
    # program follows the same one in every row: a short run's time depends on what ran
    # on the core just before it (what that left in the caches, and which memory the
    # system has at hand once it has ended). The fair peer is listed first.
    peers=(gnuplot matplotlib)
    shown=(gnuplot matplotlib)
    if [ "$view" = hidden ]; then
      peers=(gnuplot-hidden3d matplotlib)
      shown=(matplotlib gnuplot-hidden3d)
    fi
    : >"$work/ours"
    for p in "${peers[@]}"; do : >"$work/$p"; : >"$work/ratio_$p"; done
    for p in "${peers[@]}"; do
      case $p in
        gnuplot) write_gnuplot "$view" "$n" "$work/$p.png" >"$work/$p.gp" ;;
        gnuplot-hidden3d) write_gnuplot hidden3d "$n" "$work/$p.png" >"$work/$p.gp" ;;
        # Not matplotlib.py: a script of that name would stand in for the module itself.
        matplotlib) write_matplotlib "$view" "$n" "$work/$p.png" >"$work/surface_plot.py" ;;
      esac
    done
    for ((r = 0; r < rounds; r++)); do
      ours=$(run_once "$work/ours.png" "$render" --model 7 --view "$view" --grid "$n,$n" --threads "$threads" \
        --size "${width}x${height}" -o "$work/ours.png")
      echo "$ours" >>"$work/ours"
      for p in "${peers[@]}"; do
        case $p in
          gnuplot*) theirs=$(run_once "$work/$p.png" gnuplot "$work/$p.gp") ;;
          matplotlib) theirs=$(run_once "$work/$p.png" "$python" "$work/surface_plot.py") ;;
        esac
        echo "$theirs" >>"$work/$p"
        awk -v a="${theirs% *}" -v b="${ours% *}" 'BEGIN { printf "%.2f\n", a / b }' >>"$work/ratio_$p"
      done
    done
    t_ours=$(awk '{ print $1 }' "$work/ours" | median)
    m_ours=$(awk '{ print $2 }' "$work/ours" | sort -n | tail -1)
    for p in "${shown[@]}"; do
      label=$p
      [ "$p" = gnuplot-hidden3d ] && label="gnuplot hidden3d (other)"
      t_peer=$(awk '{ print $1 }' "$work/$p" | median)
      m_peer=$(awk '{ print $2 }' "$work/$p" | sort -n | tail -1)
      r_med=$(median <"$work/ratio_$p")
      r_range=$(spread <"$work/ratio_$p")
      printf '%-8s %-5s %-22s %10.3f %10.3f %18s %10.1f %16.1f\n' "$view" "$n" "$label" "$t_ours" "$t_peer" \
        "${r_med}x ($r_range)" "$(awk -v k="$m_ours" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$m_peer" 'BEGIN { print k / 1024 }')"
    done
  done
done
