#pragma once
// The console's own data types (and the least form of a few types of later
// subsystems, which their owners replace).
#include "script/dynamicTypes.h"
#include "base/stringTable.h"

/// The stored copy of a text a text field holds: TypeString, TypeCaseString
/// and TypeFilename keep theirs through it, and so does every setter that
/// keeps a field's text itself. It is the copy of exactly that text: one
/// shared without regard to case would hand a tooltip, a command or a file
/// name the spelling of an earlier text that differs from it only in case.
/// Names held in such fields are still found without case, since they are
/// looked up by their text (objects, namespaces, variables).
InternedString fieldText(const char* text);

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
