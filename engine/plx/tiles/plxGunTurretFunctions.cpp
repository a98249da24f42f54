// Script face of plxGunTurret.
#include "plx/core/plxMethodTable.h"
#include "plx/tiles/plxGunTurret.h"

DefineConsoleLibrary(plxGunTurretFunctions)

namespace
{
typedef plxGunTurret O;
typedef plxMethods<O> M;

// An omitted frame in setImageMap means 0. A negative frame wraps in the U32 cast, -1 becoming
// 4294967295, and the frame count checks in plxGunTurret then refuse it.
const plxMethod kMethods[] = {
   M::row("setImageMap", [](O* o, const plxArgs& a) { return o->setImageMap(a[0], U32(a.has(1) ? a.getInt(1) : 0)); },
          "(imageMapName$, [int frame]) - Sets imageMap/Frame.", 1, 2),
   M::row("setFrame", [](O* o, const plxArgs& a) { return o->setFrame(U32(a.getInt(0))); },
          "(frame) - Sets imageMap frame.", 1, 1),
   M::row("setTrackObject", [](O* o, const plxArgs& a) { return o->setTrackObject(a[0]); },
          "(plxSceneObject) - Sets Object to Track.", 1, 1),
};
}

static plxMethodTable sMethodTable(sConsoleLibrary, "plxGunTurret", kMethods);
