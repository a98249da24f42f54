#!/usr/bin/env bash
# Makes the tile layer files of plx/hostileRecords.cs. The engine saves a
# layer (saveTileLayer.cs: 2 x 2 empty cells, pan 1.25 2.5, auto-pan 0.5 0.75)
# as wholeLayer.lyr; damaged copies are patched from it, 4 bytes each:
#   nanPan.lyr       its pan x is a NaN
#   infAutoPan.lyr   its auto-pan y is +infinity
# Usage, after a build: tests/scripts/plx/records/makeTileLayers.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../../../build}" && pwd)
cd "$build/tests/scripts"
cp "$here/saveTileLayer.cs" plx/records/saveTileLayer.cs
runtime=$(mktemp -d)
QUESSA_RUNTIME_DIR=$runtime XDG_DATA_HOME=$runtime SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
  "$build/quessa" main.cs plx/records/saveTileLayer.cs | grep -q "saved plx/records/wholeLayer.lyr"
rm -rf "$runtime"
cp plx/records/wholeLayer.lyr "$here/wholeLayer.lyr"
python3 - "$here" <<'PY'
import struct, sys
here = sys.argv[1]
whole = open(here + "/wholeLayer.lyr", "rb").read()
pan = struct.pack("<ffff", 1.25, 2.5, 0.5, 0.75)
assert whole.count(pan) == 1
at = whole.index(pan)
def write(name, index, value):
    data = whole[:at + 4 * index] + struct.pack("<f", value) + whole[at + 4 * index + 4:]
    open(here + "/" + name, "wb").write(data)
write("nanPan.lyr", 0, float("nan"))
write("infAutoPan.lyr", 3, float("inf"))
PY
