#!/usr/bin/env bash
# tools/appendStress.sh [BUILD] [SECONDS]: the long form of the appends
# check (tests/script/appends.py): two games, a third under a file size limit
# its appends soon pass, and a shell append to one file for SECONDS (60 by
# default) while games are killed at random; no line may be lost, cut or
# added. BUILD is the build folder (build by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$root/$build
exec python3 "$root/tests/script/appends.py" "$build/quessa" "$build/tests/libkillMidWrite.so" --long \
   --seconds "${2:-60}"
