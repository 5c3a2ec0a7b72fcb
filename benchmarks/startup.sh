#!/usr/bin/env bash
# Start-up to the first painted frame, and resident memory of the idle window one second later, of
# Rackhold (rackhold-startup: the shipped application with a probe laid over its window) and of a
# minimal JUCE window built the same way (rackhold-minimal-window), alternately, against the local
# demo feed, with HOME and the other user folders in a temporary place. Prints the medians and the
# ratios (goal: at most 1.5 for both).
#
#   benchmarks/startup.sh [build folder (build/default)] [runs (10)]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
runs=${2:-10}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$runs"
fi

export CCACHE_DIR="${CCACHE_DIR:-${RACKHOLD_CACHE:-$HOME/.cache/rackhold}/ccache}"
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target rackhold-startup rackhold-minimal-window \
  rackhold-demofeed rackhold-demofeed-content >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/rackhold-startup.XXXXXX")
source tools/demofeed/feed.sh
demofeed_start "$build/tools/demofeed/rackhold-demofeed" "$build/demofeed" >/dev/null
trap 'demofeed_stop; rm -rf "$scratch"' EXIT

mkdir -p "$scratch/home/.config" "$scratch/localappdata" "$scratch/tmp"
export HOME="$scratch/home" LOCALAPPDATA="$scratch/localappdata" TMPDIR="$scratch/tmp" \
       XDG_CONFIG_HOME="$scratch/home/.config" RACKHOLD_BENCH_QUIT_AFTER_MS=1000

# measure <program> <results file>: one start; appends "<ms to first paint> <VmRSS kB> <VmHWM kB>".
measure() {
  local program=$1 results=$2 report="$scratch/report"
  rm -f "$report"
  local start
  start=$(date +%s%N)
  if ! RACKHOLD_BENCH_FIRST_PAINT="$report" timeout 30 "$program" >/dev/null 2>&1 \
      || ! grep -q '^vmhwm_kb ' "$report" 2>/dev/null; then
    echo "startup: $(basename "$program") did not paint, settle and quit (is another Rackhold running?)" >&2
    return 1
  fi
  awk -v start="$start" '{ v[$1] = $2 } END { printf "%.1f %d %d\n", (v["first_paint_ns"] - start) / 1e6, v["vmrss_kb"], v["vmhwm_kb"] }' \
    "$report" >> "$results"
}

median() { # <file> <column>
  sort -n -k "$2" "$1" | awk -v c="$2" '{ a[NR] = $c } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

app="$build/benchmarks/rackhold-startup" minimal="$build/benchmarks/rackhold-minimal-window"
# One unmeasured start each: fills the disk cache and lets Rackhold write its settings once.
measure "$app" "$scratch/warm" && measure "$minimal" "$scratch/warm"

for ((i = 0; i < runs; i++)); do
  measure "$app" "$scratch/app"
  measure "$minimal" "$scratch/minimal"
done

read -r app_ms app_rss app_hwm <<< "$(median "$scratch/app" 1) $(median "$scratch/app" 2) $(median "$scratch/app" 3)"
read -r min_ms min_rss min_hwm <<< "$(median "$scratch/minimal" 1) $(median "$scratch/minimal" 2) $(median "$scratch/minimal" 3)"

printf "%-24s %10s %12s %12s\n" "median of $runs" "first paint" "VmRSS" "VmHWM"
printf "%-24s %8.1f ms %9d kB %9d kB\n" "Rackhold" "$app_ms" "$app_rss" "$app_hwm"
printf "%-24s %8.1f ms %9d kB %9d kB\n" "minimal window" "$min_ms" "$min_rss" "$min_hwm"
awk -v a="$app_ms" -v m="$min_ms" -v ar="$app_rss" -v mr="$min_rss" -v ah="$app_hwm" -v mh="$min_hwm" \
  'BEGIN { printf "%-24s %8.2fx    %9.2fx    %9.2fx   (goal: at most 1.5x)\n", "ratio", a / m, ar / mr, ah / mh }'
