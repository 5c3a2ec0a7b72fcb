# Bash functions for running the local demo feed in the background; source this file.
#
#   demofeed_start <rackhold-demofeed binary> <feed folder>
#       Starts the server on a free 127.0.0.1 port, waits for it to listen and exports
#       CVN_FEED_URL=http://127.0.0.1:<port>. Registers an EXIT trap (replacing any earlier one)
#       that stops the server, and makes INT and TERM exit the shell so that trap runs.
#   demofeed_stop
#       Stops the server and waits for it; returns the server's exit status (0 for a clean stop).

DEMOFEED_PID=""
DEMOFEED_TMP=""

demofeed_start() {
  local binary=$1 root=$2
  if [ -n "$DEMOFEED_PID" ]; then
    echo "demofeed: the demo feed is already running (process $DEMOFEED_PID)" >&2
    return 1
  fi
  if [ ! -x "$binary" ] || [ ! -d "$root" ]; then
    echo "demofeed: usage: demofeed_start <rackhold-demofeed binary> <feed folder>" >&2
    return 1
  fi

  DEMOFEED_TMP=$(mktemp -d "${TMPDIR:-/tmp}/rackhold-demofeed.XXXXXX") || return 1
  local port_file="$DEMOFEED_TMP/port"
  "$binary" --root "$root" --port 0 --port-file "$port_file" &
  DEMOFEED_PID=$!
  trap demofeed_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  # Poll for the port file for at most 10 seconds; give up early if the server already died.
  local waited=0
  while [ ! -s "$port_file" ]; do
    if ! kill -0 "$DEMOFEED_PID" 2>/dev/null; then
      echo "demofeed: the server exited before it was listening" >&2
      demofeed_stop
      return 1
    fi
    if [ "$waited" -ge 100 ]; then
      echo "demofeed: the server did not report its port within 10 seconds" >&2
      demofeed_stop
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done

  export CVN_FEED_URL="http://127.0.0.1:$(cat "$port_file")"
  echo "demofeed: serving $root at $CVN_FEED_URL"
}

demofeed_stop() {
  local status=0
  if [ -n "$DEMOFEED_PID" ]; then
    kill -TERM "$DEMOFEED_PID" 2>/dev/null || true
    # A server that does not stop within 5 seconds is killed outright.
    local waited=0
    while kill -0 "$DEMOFEED_PID" 2>/dev/null && [ "$waited" -lt 50 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    if kill -0 "$DEMOFEED_PID" 2>/dev/null; then
      kill -KILL "$DEMOFEED_PID" 2>/dev/null || true
    fi
    wait "$DEMOFEED_PID" 2>/dev/null || status=$?
    DEMOFEED_PID=""
  fi
  if [ -n "$DEMOFEED_TMP" ]; then
    rm -rf "$DEMOFEED_TMP"
    DEMOFEED_TMP=""
  fi
  unset CVN_FEED_URL
  return "$status"
}
