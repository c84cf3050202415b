#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one over its committed seed corpus plus a
# bounded number of fresh inputs, drawn with a fixed seed per target so that a run repeats.
# A failing run's scratch folder (its log, new inputs and the failing input) is kept and named.
# Usage: tools/run-fuzzers.sh [RUNS]; to fuzz one target longer, with a random seed:
#   UBSAN_OPTIONS=halt_on_error=1 build-fuzz/fuzz/fuzz_<what> -max_total_time=600 \
#     -artifact_prefix=<a scratch dir>/ <a scratch dir> tests/<folder>/fuzz/corpus/<what>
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

# A seed alone does not make a run repeat: addresses reach the coverage (code that orders or
# hashes by pointer) and the dictionary of compared values, and the corpus folder is read again
# every second. So the runs go without address randomisation where the machine lets a process
# turn it off, without that dictionary, and without the re-reading (the folder is the run's own).
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi

passed=0
failed=0
for target in $targets; do
  what="${target#fuzz_}"
  corpus="$(find tests -type d -path "*/fuzz/corpus/$what" | head -n 1)"
  # libFuzzer draws a seed of its own for 0.
  seed=$(( $(printf '%s' "$target" | cksum | cut -d ' ' -f 1) % 2147483647 + 1 ))
  scratch="$(mktemp -d)"
  mkdir "$scratch/corpus"
  # Without a prefix the failing input would land in the current folder, the checkout.
  if "${norandom[@]}" "build-fuzz/fuzz/$target" -seed="$seed" -use_cmp=0 -reload=0 \
      -runs="$runs" -max_total_time=60 -artifact_prefix="$scratch/" \
      "$scratch/corpus" ${corpus:+"$corpus"} >"$scratch/log" 2>&1; then
    echo "fuzz $target: ok"
    passed=$((passed + 1))
    rm -rf "$scratch"
  else
    echo "fuzz $target: FAILED"
    tail -n 40 "$scratch/log"
    input="$(sed -n 's/.*Test unit written to //p' "$scratch/log" | tail -n 1)"
    echo "fuzz $target: kept $scratch (seed $seed); failing input: ${input:-none written}"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
