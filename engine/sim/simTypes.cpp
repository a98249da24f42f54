#include "sim/simTypes.h"

#include "script/console.h"
#include "sim/simBase.h"
#include "base/str.h"

ConsoleType(SimObjectPtr, TypeSimObjectPtr, sizeof(SimObjectPtr<SimObject>), "SimObjectPtr")
ConsoleType(SimObjectPtr, TypeSimObjectName, sizeof(SimObjectPtr<SimObject>), "SimObjectPtr")
ConsoleDatablockType(plxImageMapDatablock, TypeplxImageMapDatablockPtr, sizeof(SimObjectPtr<SimObject>),
                     "plxImageMapDatablock")

// --------------------------------------------------------------------------
// Object references (the cell clears itself when the object goes away)
// --------------------------------------------------------------------------
ConsoleSetType(TypeSimObjectPtr)
{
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

// --------------------------------------------------------------------------
// 2D image-map datablock pointers: the least form the content code needs,
// checked by class name until that class exists.
// --------------------------------------------------------------------------
namespace
{
void setDatablockPtr(void* dptr, S32 argc, const char** argv, const char* className)
{
   if (argc != 1) {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
   }
   SimObjectPtr<SimObject>& cell = *static_cast<SimObjectPtr<SimObject>*>(dptr);
   cell = nullptr;
   if (!argv[0][0])
      return;
   SimObject* object = Sim::findObject(argv[0]);
   if (object && object->getClassRep() && object->getClassRep()->isClass(className))
      cell = object;
   else
      Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], className);
}

const char* getDatablockPtr(void* dptr)
{
   SimObject* object = *static_cast<SimObjectPtr<SimObject>*>(dptr);
   if (!object)
      return "";
   return Con::formatReturnBuffer(16, "%s", object->getIdString());
}
}

ConsoleSetType(TypeplxImageMapDatablockPtr)
{
   setDatablockPtr(dptr, argc, argv, "plxImageMapDatablock");
}

ConsoleGetType(TypeplxImageMapDatablockPtr)
{
   return getDatablockPtr(dptr);
}
