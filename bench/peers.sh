#!/usr/bin/env bash
# Renders the same surface with orbalind-render, gnuplot and matplotlib, each as a
# whole process, and prints the wall times and their ratios.
#
# The surface is the ripple of Model7 (12u, 12v, 12*pi*sin(0.85(u^2+v^2))/(u^2+v^2) over
# [-3.142, 3.142]^2) on a 200 x 200 and a 500 x 500 grid, every cell filled and
# outlined, painted farthest first, into a 1600 x 1000 PNG:
#   orbalind-render --model 7 --view covered
#   gnuplot         pm3d depthorder with cell borders, png terminal
#   matplotlib      plot_surface with every row and column, Agg
# Each program evaluates the surface itself. The best of RUNS runs (default 3) counts.
#
# Usage: bench/peers.sh [ORBALIND_RENDER]
#   ORBALIND_RENDER defaults to build/release/orbalind-render, built (Release) when missing.
# Installs gnuplot-nox and python3-matplotlib when missing (apt-get, through sudo when
# not root).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
render=${1:-$root/build/release/orbalind-render}
runs=${RUNS:-3}
grids=(200 500)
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

# The scripts of the two peers for grid n.
write_gnuplot() {
  local n=$1 out=$2
  cat <<EOF
set terminal png size $width,$height
set output '$out'
set pm3d depthorder border lc rgb 'black'
unset colorbox
unset key
set view 70, 300
set samples $((n + 1)), $((n + 1))
set isosamples $((n + 1)), $((n + 1))
r2(u, v) = (u + 1e-8)**2 + (v + 1e-8)**2
splot [-3.142:3.142] [-3.142:3.142] 37.699111848 * sin(0.85 * r2(x, y)) / r2(x, y) with pm3d
EOF
}

write_matplotlib() {
  local n=$1 out=$2
  cat <<EOF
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
ax.plot_surface(12 * U, 12 * V, Z, rstride=1, cstride=1, color="#800080", edgecolor="black", linewidth=0.3)
fig.savefig("$out")
EOF
}

now() { date +%s.%N; }

# Best wall time in seconds of `runs` runs of a command; the command must write $out.
best_time() {
  local out=$1
  shift
  local best="" i start end t
  for ((i = 0; i < runs; i++)); do
    rm -f "$out"
    start=$(now)
    "$@" >/dev/null 2>"$work/stderr" || { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
    end=$(now)
    [ -s "$out" ] || { echo "no picture from: $*" >&2; exit 1; }
    t=$(awk -v a="$end" -v b="$start" 'BEGIN { print a - b }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  printf '%.3f' "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

printf '%-9s %17s %10s %12s %17s %20s\n' grid "orbalind-render" gnuplot matplotlib "gnuplot/orbalind" "matplotlib/orbalind"
met=1
for n in "${grids[@]}"; do
  write_gnuplot "$n" "$work/gnuplot.png" >"$work/surface.gp"
  write_matplotlib "$n" "$work/matplotlib.png" >"$work/surface.py"
  t_render=$(best_time "$work/orbalind.png" "$render" --model 7 --view covered --grid "$n,$n" \
    --size "${width}x${height}" -o "$work/orbalind.png")
  t_gnuplot=$(best_time "$work/gnuplot.png" gnuplot "$work/surface.gp")
  t_matplotlib=$(best_time "$work/matplotlib.png" "$python" "$work/surface.py")
  r_gnuplot=$(ratio "$t_gnuplot" "$t_render")
  r_matplotlib=$(ratio "$t_matplotlib" "$t_render")
  printf '%-9s %15s s %8s s %10s s %16sx %19sx\n' "${n}x${n}" "$t_render" "$t_gnuplot" "$t_matplotlib" \
    "$r_gnuplot" "$r_matplotlib"
  if [ "$n" -eq 500 ]; then
    at_least "$r_gnuplot" 10 || met=0
    at_least "$r_matplotlib" 50 || met=0
  fi
done
if [ "$met" -eq 1 ]; then
  echo "500x500 target (>= 10x gnuplot, >= 50x matplotlib): met"
else
  echo "500x500 target (>= 10x gnuplot, >= 50x matplotlib): missed"
fi
