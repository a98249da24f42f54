#!/usr/bin/env bash
# tools/build.sh DIR [cmake options...]: configures (once) and builds into DIR;
# everything, or only the target QUESSA_TARGET names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
# Paths relative to the checkout and no hashed working directory let a fresh
# clone in another folder hit the same cache entries.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
cmake --build "$root/$dir" ${QUESSA_TARGET:+--target "$QUESSA_TARGET"}
