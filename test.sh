#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the unit and loopback tests through
# CTest, then each fuzz target over its seed corpus and a bounded number of fresh inputs.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
jobs="$(nproc)"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_BUILD_TESTS=ON
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

./tools/run-fuzzers.sh "${QV_FUZZ_RUNS:-2000}"
