#!/usr/bin/env bash
# Runs the demo feed server through feed.sh and checks what a Rackhold client relies on: manifests
# that point back at the server, an archive that matches its published digest and size, a bundle
# version inside the archive that matches the manifest, and a server that stays inside its root.
#   serves.sh <rackhold-demofeed binary> <generated feed folder> <feed.sh>
set -euo pipefail

binary=$1 feed=$2 functions=$3
# shellcheck source=../../tools/demofeed/feed.sh
source "$functions"

passed=0 failed=0
check() { # check <description> <command...>
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what" >&2; failed=$((failed + 1)); fi
}
equals() { [ "$1" = "$2" ] || { echo "  expected '$2', got '$1'" >&2; return 1; }; }
status_of() { curl -s --path-as-is -o /dev/null -w '%{http_code}' "$@"; }
# The manifests are written by our own templates, one member per line.
member() { sed -n "s/^ *\"$1\": *\"\{0,1\}\([^\",]*\)\"\{0,1\},\{0,1\}$/\1/p" "$2" | head -n 1; }

work=$(mktemp -d)
cleanup() { demofeed_stop || true; rm -rf "$work"; }

# demofeed_start sets its own EXIT trap; ours stops the server too and removes the work folder.
# --- the generated feed ---------------------------------------------------------------------
demofeed_start "$binary" "$feed"
trap cleanup EXIT
base=$CVN_FEED_URL

curl -fsS -o "$work/glintscope.json" "$base/glintscope/update.json"
check "no template marker is left in the manifest" bash -c "! grep -q '@BASE@' '$work/glintscope.json'"
url=$(member url "$work/glintscope.json")
check "the archive URL points at this server" equals "$url" "$base/glintscope/Glintscope-1.4.0.zip"
check "the notes URLs point at this server" equals "$(member notes_markdown_url "$work/glintscope.json")" "$base/glintscope/notes.md"
check "the manifest names the product" equals "$(member product "$work/glintscope.json")" "glintscope"
version=$(member version "$work/glintscope.json")
check "the plug-in release is 1.4.0" equals "$version" "1.4.0"

curl -fsS -o "$work/archive.zip" "$url"
check "the archive matches the manifest's digest" \
  equals "$(sha256sum "$work/archive.zip" | cut -d' ' -f1)" "$(member sha256 "$work/glintscope.json")"
check "the archive matches the manifest's size" \
  equals "$(stat -c %s "$work/archive.zip")" "$(member size "$work/glintscope.json")"
check "the bundle inside reports the manifest's version" \
  equals "$(unzip -p "$work/archive.zip" Glintscope.vst3/Contents/Resources/moduleinfo.json | member Version /dev/stdin)" "$version"
check "the archive holds the plug-in binary" \
  bash -c "unzip -Z1 '$work/archive.zip' | grep -qx 'Glintscope.vst3/Contents/x86_64-linux/Glintscope.so'"

curl -fsS -o "$work/manager.json" "$base/manager/update.json"
check "the app's feed entry is 0.2.2" equals "$(member version "$work/manager.json")" "0.2.2"
check "the notes are served" bash -c "curl -fsS '$base/manager/notes.md' | grep -q '^# Rackhold release notes'"

check "a parent segment is refused" equals "$(status_of "$base/glintscope/../manager/update.json")" 403
check "an encoded parent segment is refused" equals "$(status_of "$base/glintscope/%2e%2e/%2E%2E/etc/passwd")" 403
check "a missing file is not found" equals "$(status_of "$base/glintscope/nothing.json")" 404
check "a folder is not listed" equals "$(status_of "$base/glintscope/")" 404
check "the root is not listed" equals "$(status_of "$base/")" 404
check "only GET is served" equals "$(status_of -d x=1 "$base/manager/update.json")" 405

check "the server stops cleanly on TERM" demofeed_stop
check "stopping clears the feed URL" equals "${CVN_FEED_URL:-}" ""

# --- substitution rules, on a root of our own -----------------------------------------------
mkdir -p "$work/root/sub"
printf '{"url": "@BASE@/a.zip"}' > "$work/root/sub/m.json"
printf '[x](@BASE@/x) and @BASE@' > "$work/root/notes.md"
printf '@BASE@' > "$work/root/plain.txt"
printf 'secret' > "$work/outside.json"

demofeed_start "$binary" "$work/root"
trap cleanup EXIT
check "json files get the server address" \
  equals "$(curl -fsS "$CVN_FEED_URL/sub/m.json")" "{\"url\": \"$CVN_FEED_URL/a.zip\"}"
check "markdown files get the server address" \
  equals "$(curl -fsS "$CVN_FEED_URL/notes.md")" "[x]($CVN_FEED_URL/x) and $CVN_FEED_URL"
check "other files are served as they are" equals "$(curl -fsS "$CVN_FEED_URL/plain.txt")" "@BASE@"
check "a file beside the root cannot be reached" equals "$(status_of "$CVN_FEED_URL/../outside.json")" 403

check "a port already in use is reported" \
  bash -c "timeout 10 '$binary' --root '$work/root' --port '${CVN_FEED_URL##*:}' 2>/dev/null; [ \$? -eq 1 ]"

# The server also stops cleanly on INT, the signal a terminal sends.
kill -INT "$DEMOFEED_PID"
pid=$DEMOFEED_PID
check "the server stops cleanly on INT" bash -c "for i in \$(seq 50); do kill -0 $pid 2>/dev/null || exit 0; sleep 0.1; done; exit 1"
check "and exits with status 0" demofeed_stop

# --- bad command lines ----------------------------------------------------------------------
check "a missing root is refused" bash -c "! '$binary' --root '$work/none' 2>/dev/null"
check "a bad port is refused" bash -c "! '$binary' --root '$work/root' --port 70000 2>/dev/null"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
