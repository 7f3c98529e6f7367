#!/usr/bin/env bash
# Times the surface formats (bench/formats_bench) beside numpy.loadtxt reading the same
# 1000 x 1000 height map, both pinned to one core, in one run. The CSV (about 9 MB) is
# made with numpy when missing. Installs python3-numpy if missing.
# Usage: bench/formats_vs_numpy.sh [build dir, default build/release]
#   CORE (default: the last one), ROUNDS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
core=${CORE:-$(($(nproc) - 1))}
rounds=${ROUNDS:-5}
source scripts/install_missing.sh
orbalind_install_missing python3-numpy
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target formats_bench >/dev/null
grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" || echo "note: $build is not a Release build" >&2
export ORBALIND_BENCH_CSV=${ORBALIND_BENCH_CSV:-/tmp/orbalind_bench_1000x1000.csv}
if [ ! -s "$ORBALIND_BENCH_CSV" ]; then
  /usr/bin/python3 - "$ORBALIND_BENCH_CSV" <<'PY'
import sys
import numpy as np
z = np.random.default_rng(1).uniform(-1, 1, size=(1000, 1000))
np.savetxt(sys.argv[1], z, delimiter=",", fmt="%.5f")
PY
fi
taskset -c "$core" "$build/bench/formats_bench" --benchmark_repetitions="$rounds" \
  --benchmark_report_aggregates_only=true
taskset -c "$core" /usr/bin/python3 - "$ORBALIND_BENCH_CSV" "$rounds" <<'PY'
import statistics, sys, time
import numpy as np
path, rounds = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(rounds):
    start = time.perf_counter()
    z = np.loadtxt(path, delimiter=",")
    times.append(time.perf_counter() - start)
print(f"numpy.loadtxt of the {z.shape[0]} x {z.shape[1]} height map: median {statistics.median(times) * 1000:.0f} ms "
      f"(range {min(times) * 1000:.0f}-{max(times) * 1000:.0f} ms, {rounds} rounds)")
PY
echo "compare parse_height_map_1000 with numpy.loadtxt; import_height_map_1000 adds reading the file and building the model"
