#!/usr/bin/env bash
# Sets up the machine, builds the engine and runs the demo game.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd demo
# With no display to show it, the game plays its own title screen and ends.
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
   set -- -autoplay "$@"
fi
exec ../build/quessa main.cs "$@"
