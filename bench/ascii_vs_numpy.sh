#!/usr/bin/env bash
# Times the parsing of an ASCII model file of 1,000,000 points by the viewer's reader
# (words and numbers into an array of points, nothing built) beside numpy.loadtxt of the
# same file, both pinned to one core, in one run; the viewer's whole ASCII Input of the
# file (building the model included) and its writer are reported on their own lines.
# Installs python3-numpy if missing.
# Usage: bench/ascii_vs_numpy.sh [build dir, default build/release]
#   A build folder that is already configured is built as it is, never configured
#   again; a missing one is configured as a Release build with the tests (the bench
#   drives the viewer on the test fake). CORE (default: the last one), ROUNDS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
core=${CORE:-$(($(nproc) - 1))}
rounds=${ROUNDS:-5}
source scripts/install_missing.sh
orbalind_install_missing python3-numpy
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBALIND_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build" --target ascii_bench >/dev/null
if [ ! -x "$build/bench/ascii_bench" ]; then
  echo "$build has no ascii_bench: it needs the tests and the benchmarks (ORBALIND_BUILD_TESTS, ORBALIND_BUILD_BENCH)" >&2
  exit 1
fi
grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" || echo "note: $build is not a Release build" >&2
export ORBALIND_BENCH_DAT=${ORBALIND_BENCH_DAT:-/tmp/orbalind_bench_1000x1000.dat}
taskset -c "$core" "$build/bench/ascii_bench" --benchmark_repetitions="$rounds" \
  --benchmark_report_aggregates_only=true
# numpy reads the point lines only: the block's header rows are skipped.
taskset -c "$core" /usr/bin/python3 - "$ORBALIND_BENCH_DAT" "$rounds" <<'PY'
import statistics, sys, time
import numpy as np
path, rounds = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(rounds):
    start = time.perf_counter()
    points = np.loadtxt(path, skiprows=4, max_rows=1000 * 1000, dtype=np.float32)
    times.append(time.perf_counter() - start)
print(f"numpy.loadtxt parse of {points.shape[0]} points: median {statistics.median(times) * 1000:.0f} ms "
      f"(range {min(times) * 1000:.0f}-{max(times) * 1000:.0f} ms, {rounds} rounds)")
PY
echo "compare parse_million_points with numpy.loadtxt; read_million_points is the whole ASCII Input, building included"
