// Interim services the console needs before their owners exist. Each block
// goes away when its owner lands:
// - the console type table replaces the four types and Con::setData/getData.
#include <cstring>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

// --------------------------------------------------------------------------
// Console types bound by Con::init (text, integer, float, truth value).
// --------------------------------------------------------------------------
S32 TypeString = 0;
S32 TypeS32 = 1;
S32 TypeF32 = 2;
S32 TypeBool = 3;

void Con::setData(S32 type, void* address, S32 index, S32 argc, const char** argv, const EnumTable*, U32)
{
   if (type == TypeString) {
      if (argc != 1) {
         Con::printf("(TypeString) Cannot set multiple args to a single string.");
         return;
      }
      static_cast<const char**>(address)[index] = StringTable->insert(argv[0], false);
   } else if (type == TypeS32) {
      if (argc != 1) {
         Con::printf("(TypeS32) Cannot set multiple args to a single S32.");
         return;
      }
      static_cast<S32*>(address)[index] = Str::toInt(argv[0]);
   } else if (type == TypeF32) {
      if (argc != 1) {
         Con::printf("(TypeF32) Cannot set multiple args to a single F32.");
         return;
      }
      static_cast<F32*>(address)[index] = Str::toFloat(argv[0]);
   } else if (type == TypeBool) {
      if (argc != 1) {
         Con::printf("(TypeBool) Cannot set multiple args to a single bool.");
         return;
      }
      static_cast<bool*>(address)[index] = Str::toBool(argv[0]);
   }
}

const char* Con::getData(S32 type, void* address, S32 index, const EnumTable*, U32)
{
   if (type == TypeString) {
      const char* text = static_cast<const char**>(address)[index];
      return text ? text : "";
   }
   if (type == TypeS32) {
      char* buffer = getReturnBuffer(256);
      Str::format(buffer, 256, "%d", static_cast<S32*>(address)[index]);
      return buffer;
   }
   if (type == TypeF32) {
      char* buffer = getReturnBuffer(256);
      Str::format(buffer, 256, "%g", F64(static_cast<F32*>(address)[index]));
      return buffer;
   }
   if (type == TypeBool)
      return static_cast<bool*>(address)[index] ? "1" : "0";
   return "";
}
