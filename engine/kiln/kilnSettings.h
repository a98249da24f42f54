#pragma once
// The shape library's settings. Nothing binds them to script globals: they
// keep these values unless engine code (or a test) changes them.
#include "base/types.h"

namespace KilnSettings
{
/// Detail levels below this one load no meshes and draw the first kept level.
extern S32 skipLoadDLs;
/// Detail levels below this one are never selected for drawing.
extern S32 skipRenderDLs;
/// Primitives are rewritten as triangle lists while loading.
extern bool useTriangles;
}
