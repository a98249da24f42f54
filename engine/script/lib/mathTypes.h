#pragma once
// Console types of the math value types: fields of these types read and
// write as space-separated numbers in script.
#include "script/dynamicTypes.h"

DefineConsoleType(TypePoint2I)
DefineConsoleType(TypePoint2F)
DefineConsoleType(TypePoint3F)
DefineConsoleType(TypePoint4F)
DefineConsoleType(TypeRectI)
DefineConsoleType(TypeRectF)
DefineConsoleType(TypeMatrixPosition)
DefineConsoleType(TypeMatrixRotation)
DefineConsoleType(TypeBox3F)
