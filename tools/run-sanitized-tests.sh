#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer (gcc) in build-asan
# and runs every CTest test there: a leak, a memory error or undefined behaviour fails its test.
#   tools/run-sanitized-tests.sh [REGEX]   (only the tests whose names match, e.g. WebBrowserTest)
# QV_JOBS sets the build's and the tests' parallelism (nproc by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="${QV_JOBS:-$(nproc)}"
# Without the vptr check: gcc 12 compiles a call through a pointer to member function wrongly
# under it (the called function gets another object), and the browser engine's classes are built
# without type information, so each of its objects that Qt hands to our code (the application's
# event filter sees them all) reads as one with a broken vptr.
flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

CC=gcc CXX=g++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_BUILD_TESTS=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "${launcher[@]}" >/dev/null
cmake --build build-asan -j "$jobs"

asan="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
only="${1:-.}"
ctest=(ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 900)

# The browser tests load the engine, which frees some of its own objects with a size other than
# the one they were made with (new-delete-type-mismatch, every frame in libQt6WebEngineCore) and
# leaves what tools/sanitizers/browser-lsan.supp names. ASan has no suppression by library for
# the size check, so those tests run with it off; everything else keeps it and has no suppression.
browser='^WebBrowserTest\.'
browserTests="$(ctest --test-dir build-asan -N -R "$browser" | sed -n 's/^ *Test *#[0-9]*: //p' |
  grep -E -- "$only" | paste -sd '|' | sed 's/\./\\./g')" || true
status=0
ASAN_OPTIONS="$asan" "${ctest[@]}" -R "$only" -E "$browser" || status=1
if [ -n "$browserTests" ]; then
  ASAN_OPTIONS="$asan:new_delete_type_mismatch=0:fast_unwind_on_malloc=0" \
    LSAN_OPTIONS="suppressions=$root/tools/sanitizers/browser-lsan.supp:print_suppressions=0" \
    "${ctest[@]}" -R "^($browserTests)\$" || status=1
fi
exit "$status"
