#!/usr/bin/env bash
# Makes the scene files of editors/sayWhy.cs. The engine saves a scene whose
# tile map holds one layer (saveScene.cs) as wholeScene.scn; a copy is cut:
#   cutInTileMap.scn    ends 8 bytes into the layer's "2DTL" record, inside
#                       the tile map's record
# Usage, after a build: tests/scripts/plx/records/makeScenes.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../../../build}" && pwd)
cd "$build/tests/scripts"
cp "$here/saveScene.cs" plx/records/saveScene.cs
runtime=$(mktemp -d)
QUESSA_RUNTIME_DIR=$runtime XDG_DATA_HOME=$runtime SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
  "$build/quessa" main.cs plx/records/saveScene.cs | grep -q "saved plx/records/wholeScene.scn"
rm -rf "$runtime"
python3 - "$here" plx/records/wholeScene.scn <<'PY'
import sys
here, whole = sys.argv[1], open(sys.argv[2], "rb").read()
open(here + "/cutInTileMap.scn", "wb").write(whole[:whole.index(b"2DTL") + 8])
PY
