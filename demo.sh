#!/usr/bin/env bash
# Sets up the machine, builds the engine and runs the demo game.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd demo
exec ../build/quessa main.cs "$@"
