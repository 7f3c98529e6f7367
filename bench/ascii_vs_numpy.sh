#!/usr/bin/env bash
# Times the viewer's ASCII writer and reader on a file of 1,000,000 points beside
# numpy.loadtxt of the same file, in one run. Installs python3-numpy if missing.
# Usage: bench/ascii_vs_numpy.sh [build dir, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
source scripts/install_missing.sh
orbalind_install_missing python3-numpy
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBALIND_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target ascii_bench >/dev/null
export ORBALIND_BENCH_DAT=${ORBALIND_BENCH_DAT:-/tmp/orbalind_bench_1000x1000.dat}
"$build/bench/ascii_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
# numpy reads the point lines only: the block's header, body frame and separator are skipped.
/usr/bin/python3 - "$ORBALIND_BENCH_DAT" <<'PY'
import sys, time
import numpy as np
path = sys.argv[1]
times = []
for _ in range(3):
    start = time.perf_counter()
    points = np.loadtxt(path, skiprows=4, max_rows=1000 * 1000, dtype=np.float32)
    times.append(time.perf_counter() - start)
print(f"numpy.loadtxt of {points.shape[0]} points: best {min(times) * 1000:.0f} ms, median {sorted(times)[1] * 1000:.0f} ms")
PY
