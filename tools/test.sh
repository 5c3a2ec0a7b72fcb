#!/usr/bin/env bash
# Builds Rackhold and runs every test: once in the ordinary build, once with AddressSanitizer
# and UBSan. Tests that open windows each get a virtual X display of their own
# (tools/with-display.sh, set up in tests/CMakeLists.txt), so no display is needed here.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
# The compiler cache lives outside the clone; paths inside the clone are hashed relative to it,
# so a fresh clone elsewhere still reuses what an earlier build compiled.
export CCACHE_DIR="${CCACHE_DIR:-${RACKHOLD_CACHE:-$HOME/.cache/rackhold}/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=8G
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/default
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run_suite build/sanitize -DRACKHOLD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

# The readers of outside input also get a bounded fuzzing run from the corpus kept in the repo.
RACKHOLD_FUZZ_SECONDS="${RACKHOLD_FUZZ_SECONDS:-30}" tools/fuzz.sh
