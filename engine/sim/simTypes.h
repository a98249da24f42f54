#pragma once
// Console types that hold references to Sim objects: the cell is a
// SimObjectPtr, cleared when its object goes away. The 2D datablock pointers
// are the least form the scene code needs, checked by class name until those
// classes exist.
#include "script/dynamicTypes.h"

DefineConsoleType(TypeSimObjectPtr)
DefineConsoleType(TypeSimObjectName)
DefineConsoleType(TypeplxImageMapDatablockPtr)
