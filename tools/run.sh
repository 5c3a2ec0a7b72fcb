#!/usr/bin/env bash
# Builds Rackhold and starts it against the local demo feed (a loopback server of ours), so the
# whole install path can be tried without the maker's server. Stops the feed when Rackhold quits.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-${RACKHOLD_CACHE:-$HOME/.cache/rackhold}/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=8G

build=build/default
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target Rackhold rackhold-demofeed rackhold-demofeed-content

source tools/demofeed/feed.sh
demofeed_start "$build/tools/demofeed/rackhold-demofeed" "$build/demofeed"
echo "run: demo feed at $CVN_FEED_URL"

if [ -n "${DISPLAY:-}" ]; then
  "$build/Rackhold"
else
  echo "run: no display found; Rackhold runs in a virtual X display (Ctrl-C stops it)"
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/Rackhold"
fi
