#!/usr/bin/env bash
# Records demo/journals/race.jrn: the demo played in a real window under Xvfb
# by xdotool (Play, Escape, Resume, and Quit once back on the title screen).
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
"$quessa" main.cs -record journals/race.jrn >"$work/out.txt" 2>&1 &
game=$!
window=$(timeout 30 xdotool search --sync --name '^Quessa Demo$' | head -n1)
xdotool windowfocus --sync "$window"
sleep 1
click() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.2; xdotool click 1; }
click 180 220            # Play
sleep 2
xdotool key Escape       # the pause dialog
sleep 1.5
click 400 296            # Resume
# The race ends and the title screen comes back after the finish.
until grep -q "^Title screen:" <(sed -n '/wins after/,$p' "$work/out.txt"); do sleep 0.5; done
sleep 1
click 180 324            # Quit
wait "$game"
grep -E "Race on|Paused|Resumed|wins after|record" "$work/out.txt"
