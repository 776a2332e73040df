#!/usr/bin/env bash
# Builds the benchmarks (native, optimised, no sanitizers) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTAVRIN_SANITIZER=none \
    -DTAVRIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench -j "${TAVRIN_JOBS:-$(nproc)}"
for bench in build/bench/benchmarks/*; do
    [ -x "$bench" ] && [ -f "$bench" ] && "$bench" "$@"
done
