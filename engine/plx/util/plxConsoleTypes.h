#pragma once
// Console types of the 2D utilities.
#include "script/dynamicTypes.h"

/// A Vector<Point2F> exchanged as "x y x y ...".
DefineConsoleType(TypePoint2FVector)
