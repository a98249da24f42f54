/*
 * Gives scripts two console types whose cell holds a reference to a Sim object. Setting either one
 * looks its single argument up through Sim::findObject and stores the result; getting turns the
 * reference back into text. They differ for an object without a name: TypeSimObjectPtr gives its
 * id string, TypeSimObjectName an empty one.
 */
#include "sim/simTypes.h"

#include "script/console.h"
#include "sim/simBase.h"
#include "base/str.h"

ConsoleType(SimObjectPtr, TypeSimObjectPtr, sizeof(SimObjectPtr<SimObject>), "SimObjectPtr")
ConsoleType(SimObjectPtr, TypeSimObjectName, sizeof(SimObjectPtr<SimObject>), "SimObjectPtr")

// --------------------------------------------------------------------------
// Object references (the cell clears itself when the object goes away)
// --------------------------------------------------------------------------
ConsoleSetType(TypeSimObjectPtr)
{
   // With more than one argument the cell keeps its old reference and only a message is printed.
   if (argc == 1)
      *static_cast<SimObjectPtr<SimObject>*>(dptr) = Sim::findObject(argv[0]);
   else
      Con::printf("(TypeSimObjectPtr) Cannot set multiple args to a single S32.");
}

ConsoleGetType(TypeSimObjectPtr)
{
   SimObject* object = *static_cast<SimObjectPtr<SimObject>*>(dptr);
   char* buffer = Con::getReturnBuffer(256);
   const char* text = object ? (object->getName() ? object->getName() : object->getIdString()) : "";
   Str::format(buffer, 256, "%s", text);
   return buffer;
}

ConsoleSetType(TypeSimObjectName)
{
   if (argc == 1)
      *static_cast<SimObjectPtr<SimObject>*>(dptr) = Sim::findObject(argv[0]);
   else
      Con::printf("(TypeSimObjectName) Cannot set multiple args to a single S32.");
}

ConsoleGetType(TypeSimObjectName)
{
   SimObject* object = *static_cast<SimObjectPtr<SimObject>*>(dptr);
   return Con::formatReturnBuffer(128, "%s", object && object->getName() ? object->getName() : "");
}
