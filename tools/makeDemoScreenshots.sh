#!/usr/bin/env bash
# Takes docs/demoTitle.png and docs/demoGame.png: the demo's title screen and
# its game screen at a fixed tick, drawn by the engine in a real window under
# Xvfb by the demo's frame test (tests/scripts/demo/frame.cs).
# Usage: tools/makeDemoScreenshots.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
display=:${DEMO_DISPLAY:-88}
work=$(mktemp -d)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_VIDEODRIVER=x11 QUESSA_RUNTIME_DIR=$work XDG_DATA_HOME=$work ALSOFT_DRIVERS=null \
   QUESSA_HEADLESS_ALERTS=1
cd "$build/tests/scripts"
"$build/quessa" main.cs demo/frame.cs | grep -E "CHECKS|FAIL"
cp demoFrame/title.png "$root/docs/demoTitle.png"
cp demoFrame/game.png "$root/docs/demoGame.png"
