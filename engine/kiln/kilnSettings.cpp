/*
 * Defines the shared settings with defaults that skip no levels.
 */
#include "kiln/kilnSettings.h"

namespace KilnSettings
{
S32 skipLoadDLs = 0;
S32 skipRenderDLs = 0;
bool useTriangles = false;
}
