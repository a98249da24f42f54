#pragma once
// Console types that hold references to Sim objects: the cell is a
// SimObjectPtr, cleared when its object goes away.
#include "script/dynamicTypes.h"

DefineConsoleType(TypeSimObjectPtr)
DefineConsoleType(TypeSimObjectName)
