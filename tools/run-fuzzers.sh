#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one over its committed seed corpus plus a
# bounded number of fresh inputs. Usage: tools/run-fuzzers.sh [RUNS]; to fuzz one target longer:
#   UBSAN_OPTIONS=halt_on_error=1 build-fuzz/fuzz/fuzz_<what> -max_total_time=600 <a scratch dir> \
#     tests/<folder>/fuzz/corpus/<what>
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-2000}"
# Undefined behaviour ends a run like a crash, so that a target cannot pass while printing it.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_BUILD_TESTS=OFF -DQV_FUZZ=ON >/dev/null
targets="$(cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[a-z0-9_]*\):.*/\1/p' | sort -u)"
if [ -z "$targets" ]; then
  echo "no fuzz targets"
  exit 0
fi
# shellcheck disable=SC2086
if ! cmake --build build-fuzz -j "$(nproc)" --target $targets >build-fuzz/build.log 2>&1; then
  tail -n 60 build-fuzz/build.log
  echo "fuzz: build failed"
  exit 1
fi

passed=0
failed=0
for target in $targets; do
  what="${target#fuzz_}"
  corpus="$(find tests -type d -path "*/fuzz/corpus/$what" | head -n 1)"
  scratch="$(mktemp -d)"
  if "build-fuzz/fuzz/$target" -runs="$runs" -max_total_time=60 "$scratch" ${corpus:+"$corpus"} \
      >"$scratch.log" 2>&1; then
    echo "fuzz $target: ok"
    passed=$((passed + 1))
  else
    echo "fuzz $target: FAILED"
    tail -n 40 "$scratch.log"
    failed=$((failed + 1))
  fi
  rm -rf "$scratch" "$scratch.log"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
