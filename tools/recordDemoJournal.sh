#!/usr/bin/env bash
# Records demo/journals/game.jrn: the demo played in a real window under Xvfb
# by xdotool (Options, the quick game, Play, the arrow keys held in turn,
# Escape, Resume, more steering, and Quit once back on the title screen).
# Usage: tools/recordDemoJournal.sh [path/to/quessa]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quessa=${1:-$root/build/quessa}
display=:${DEMO_DISPLAY:-87}
work=$(mktemp -d)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_VIDEODRIVER=x11 QUESSA_RUNTIME_DIR=$work XDG_DATA_HOME=$work ALSOFT_DRIVERS=null
mkdir -p "$root/demo/journals"
cd "$root/demo"
"$quessa" main.cs -record journals/game.jrn >"$work/out.txt" 2>&1 &
game=$!
window=$(timeout 30 xdotool search --sync --name '^Quessa Demo$' | head -n1)
xdotool windowfocus --sync "$window"
sleep 1
click() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.2; xdotool click 1; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
click 180 272            # Options
sleep 0.5
click 380 246            # the quick game, first in the list
sleep 0.5
click 180 220            # Play
sleep 1
hold Left 0.8
sleep 1
hold Right 1.5
sleep 1
xdotool key Escape       # the pause dialog
sleep 1.5
click 400 296            # Resume
sleep 1
hold Left 1.2
sleep 2
hold Right 0.6
# The game ends and the title screen comes back after the final score.
until grep -q "^Title screen:" <(sed -n '/Game over/,$p' "$work/out.txt"); do sleep 0.5; done
sleep 1
click 180 324            # Quit
wait "$game"
grep -E "Game on|Paused|Resumed|Game over|best score|Best score" "$work/out.txt"
