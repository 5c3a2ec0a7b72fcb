#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, so windows, pointer and keyboard focus of one
# test program never meet another's. Xvfb picks a free display number itself (-displayfd).
set -euo pipefail

fifo_dir=$(mktemp -d "${TMPDIR:-/tmp}/rackhold-display.XXXXXX")
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo_dir/display" 2>/dev/null &
xvfb=$!

if ! read -r -t 10 number < "$fifo_dir/display"; then
  echo "with-display: the virtual display did not start" >&2
  exit 1
fi

DISPLAY=":$number" "$@"
