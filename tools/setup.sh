#!/usr/bin/env bash
# Installs everything the build and the tests need, from Debian 12's own suites, and fetches
# JUCE 9 into a cache folder outside the repository. Safe to run again: it only does what is missing.
set -euo pipefail

cache_root="${RACKHOLD_CACHE:-$HOME/.cache/rackhold}"
juce_dir="$cache_root/juce"

packages=(pkg-config ninja-build cmake g++ ccache libfreetype-dev libfontconfig1-dev libcurl4-gnutls-dev
          libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxi-dev libxrender-dev libxcomposite-dev zlib1g-dev libpng-dev
          libjpeg-dev libwebp-dev libgtest-dev libbenchmark-dev libcpp-httplib-dev libssl-dev xvfb xauth
          fonts-dejavu-core zip unzip curl clang-14 libclang-rt-14-dev)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# JUCE 9 comes from Debian unstable's architecture-independent source package, fetched through an
# apt configuration of our own so the machine's sources never learn about the unstable suite.
if [ ! -f "$juce_dir/.complete" ]; then
  apt_dir="$cache_root/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/debs"
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null \
           | grep -E '^(URIs:|deb )' | grep -oE 'https?://[^ ]+/debian/?$|https?://[^ ]+/debian ' | grep -v security \
           | head -n 1 | tr -d ' ' || true)
  mirror="${mirror:-http://deb.debian.org/debian}"
  echo "deb $mirror sid main" > "$apt_dir/sources.list"
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
            -o Dir::State::status=/var/lib/dpkg/status -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  echo "setup: fetching JUCE 9 sources"
  apt-get "${apt_opts[@]}" update -qq
  version=$(apt-cache "${apt_opts[@]}" show juce-modules-source-data 2>/dev/null | awk '/^Version:/{print $2; exit}')
  case "$version" in
    9.*) ;;
    *) echo "setup: Debian unstable offers juce-modules-source-data '${version:-nothing}', not a 9.x version" >&2; exit 1 ;;
  esac
  (cd "$apt_dir/debs" && rm -f ./*.deb && apt-get "${apt_opts[@]}" download -qq "juce-modules-source-data=$version")
  rm -rf "$juce_dir.tmp" && mkdir -p "$juce_dir.tmp"
  dpkg-deb -x "$apt_dir"/debs/juce-modules-source-data_*.deb "$juce_dir.tmp"
  [ -f "$juce_dir.tmp/usr/share/juce/modules/juce_core/juce_core.h" ] || { echo "setup: JUCE package has no modules" >&2; exit 1; }
  echo "$version" > "$juce_dir.tmp/.version"
  rm -rf "$juce_dir" && mv "$juce_dir.tmp" "$juce_dir"
  touch "$juce_dir/.complete"
fi
echo "setup: JUCE $(cat "$juce_dir/.version") in $juce_dir/usr/share/juce/modules"
