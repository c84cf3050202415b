#!/usr/bin/env bash
# Builds every benchmark program in bench/ (optimised) and runs each one; every program prints
# the ratios of its measurements against the reference it is compared with.
set -euo pipefail
cd "$(dirname "$0")/.."
./setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
found=0
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
for program in build-bench/bench/*_bench; do
  [ -x "$program" ] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" "$@" | tee -a "$summary"
done
[ "$found" -eq 1 ] || echo "no benchmark programs yet"
# Every figure that has a goal, side by side (each a median, or a ratio of medians).
if grep -q "goal" "$summary"; then
  echo
  echo "== ratios with goals"
  grep "goal" "$summary"
fi
