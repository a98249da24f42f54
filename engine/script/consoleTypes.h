#pragma once
// The console's own data types (and the least form of a few types of later
// subsystems, which their owners replace).
#include "script/dynamicTypes.h"

DefineConsoleType(TypeString)
DefineConsoleType(TypeCaseString)
DefineConsoleType(TypeFilename)
DefineConsoleType(TypeS8)
DefineConsoleType(TypeS32)
DefineConsoleType(TypeS32Vector)
DefineConsoleType(TypeF32)
DefineConsoleType(TypeF32Vector)
DefineConsoleType(TypeBool)
DefineConsoleType(TypeBoolVector)
DefineConsoleType(TypeEnum)
DefineConsoleType(TypeFlag)
DefineConsoleType(TypeColorF)
DefineConsoleType(TypeColorI)
