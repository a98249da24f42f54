#!/usr/bin/env bash
# Makes the effect files of plx/effectRefusals.cs. The engine saves an effect
# (saveEffect.cs: three emitters, a quantity graph of five keys, at 5 5) as
# whole.eff; damaged copies are cut and patched from it:
#   cutInSecondEmitter.eff    ends 100 bytes into the second emitter's record
#   cutBeforeEnd.eff          lacks the last 4 bytes (the effect time)
#   unknownGraph.eff          names its speed graph "speed_scalX"
#   badSecondEmitter.eff      the second emitter's record starts "2DPX"
# Usage, after a build: tests/scripts/plx/records/makeEffects.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../../../build}" && pwd)
cd "$build/tests/scripts"
cp "$here/saveEffect.cs" plx/records/saveEffect.cs
runtime=$(mktemp -d)
QUESSA_RUNTIME_DIR=$runtime XDG_DATA_HOME=$runtime SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
  "$build/quessa" main.cs plx/records/saveEffect.cs | grep -q "saved plx/records/whole.eff"
rm -rf "$runtime"
cp plx/records/whole.eff "$here/whole.eff"
python3 - "$here" <<'PY'
import sys
here = sys.argv[1]
whole = open(here + "/whole.eff", "rb").read()
second = whole.index(b"2DPE", whole.index(b"2DPE") + 4)
def write(name, data):
    assert data != whole
    open(here + "/" + name, "wb").write(data)
write("cutInSecondEmitter.eff", whole[:second + 100])
write("cutBeforeEnd.eff", whole[:-4])
write("unknownGraph.eff", whole.replace(b"speed_scale", b"speed_scalX", 1))
write("badSecondEmitter.eff", whole[:second] + b"2DPX" + whole[second + 4:])
PY
