#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time from the starting corpus
# kept in fuzz/corpus. Findings land in build/fuzz/findings; a crash makes this script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${RACKHOLD_FUZZ_SECONDS:-30}"
dir=build/fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DRACKHOLD_FUZZ=ON -DRACKHOLD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target fuzz_targets

# Undefined behaviour stops a target (it is built not to recover); say where it happened.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

status=0
for target in "$dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  work="$dir/corpus/$name"; findings="$dir/findings/$name"
  mkdir -p "$work" "$findings"
  # The XML readers' corpora hold documents nested 200,000 deep: inputs must be allowed that long.
  case "$name" in
    annotation_xml|outside_xml) max_len=(-max_len=3000000) ;;
    *) max_len=() ;;
  esac
  # The repo's corpus is read, never written: new inputs go to the build folder's corpus.
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${max_len[@]}" \
         -artifact_prefix="$findings/" "$work" "fuzz/corpus/$name" > "$dir/$name.log" 2>&1; then
    echo "fuzz: $name found a problem; see $dir/$name.log and $findings" >&2
    tail -n 40 "$dir/$name.log" >&2
    status=1
  fi
  echo "fuzz: $name: $(grep -E '^stat::number_of_executed_units' "$dir/$name.log" | awk '{print $2}') executions in ${seconds}s"
done
exit $status
