#!/usr/bin/env bash
# Draws every window of the program on a demo database under Xvfb and saves
# the pictures into screenshots/ (not committed).
# Usage: scripts/screenshots.sh [build-dir]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=$top/screenshots
cmake -S "$top" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target sl_screenshots sltrades -j2
rm -rf "$out"
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/sl_screenshots" "$out"
# The whole program as it starts: splash, then the login dialog.
home=$(mktemp -d)
xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
  SLTRADES_HOME='$home' '$build/bin/sltrades' & pid=\$!
  sleep 1.5; import -window root '$out/00-start-splash.png'
  sleep 4;   import -window root '$out/00-start-login.png'
  kill \$pid" || true
rm -rf "$home"
ls "$out"
