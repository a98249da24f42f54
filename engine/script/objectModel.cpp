/*
 * Holds the installed object model, the fallback that answers when there is none, the cache of
 * objects by id, and the longer operations on dynamic field values. Calls go through smInstalled,
 * which points at a real model or the fallback, so callers need no null check. A lookup by id
 * tries its cache slot first and reaches rememberId on a miss. A field value moves between text
 * and number: setText and appendText leave text alone, readText adds the numeric readings, and
 * writeText prints a stored number once its text is needed.
 */
#include "script/objectModel.h"

#include <algorithm>
#include <cstring>

#include "script/codeBlock.h"
#include "script/console.h"
#include "script/consoleObject.h"
#include "script/stringStack.h"
#include "base/memory.h"

namespace
{
// No object model: the console alone, before the Sim starts or after it stops.
class NoObjects : public ObjectModel
{
public:
   SimObject* findObject(const char*) override { return nullptr; }
   SimObject* findObjectById(U32) override { return nullptr; }
   ConsoleObject* asConsoleObject(SimObject*) override { return nullptr; }
   U32 getId(SimObject*) override { return 0; }
   const char* getName(SimObject*) override { return nullptr; }
   Namespace* getNamespace(SimObject*) override { return nullptr; }
   const char* getDataField(SimObject*, InternedString, const char*) override { return nullptr; }
   void setDataField(SimObject*, InternedString, const char*, const char*) override {}
   FieldValue* findField(SimObject*, InternedString, FieldSite& site) override
   {
      site.kind = FieldSite::Nowhere;
      return nullptr;
   }
   FieldValue* findElementField(SimObject*, InternedString, const char*, FieldSite& site) override
   {
      site.kind = FieldSite::Nowhere;
      return nullptr;
   }
   const char* getDeclaredField(SimObject*, const FieldSite&) override { return ""; }
   void setDeclaredField(SimObject*, const FieldSite&, const char*) override {}
   const char* callOnMainThread(SimObject*, S32, const char**) override { return ""; }

   SimObject* findRedeclaredDataBlock(const Declaration&, bool& refused) override
   {
      // Null without refused means that no such datablock exists yet, as opposed to one of another
      // class.
      refused = false;
      return nullptr;
   }
   SimObject* prepareDeclared(ConsoleObject* instance, const Declaration& declaration) override
   {
      // Nothing can be registered without the Sim.
      Con::warnf("%s: Register object failed for object %s of class %s.",
                 declaration.code->positionText(declaration.ip), declaration.objectName, instance->getClassName());
      // On failure the instance is freed here, not by the caller. The warning reads its class
      // name, so it has to come first.
      delete instance;
      return nullptr;
   }
   bool addDeclared(SimObject*, bool, U32, CodeBlock*, U32) override { return false; }
   void discardDeclared(SimObject*) override {}
};

NoObjects sNoObjects;
}

ObjectModel* ObjectModel::smInstalled = &sNoObjects;
ObjectModel::RememberedId ObjectModel::smRememberedIds[RememberedIdCount];

void ObjectModel::install(ObjectModel* model)
{
   smInstalled = model ? model : &sNoObjects;
   // The slots point to objects of the model being replaced, so they must not outlive it. An
   // emptied slot has id 0 and a null object, so a lookup of id 0 finds nothing there.
   for (RememberedId& known : smRememberedIds)
      known = {};
}

SimObject* ObjectModel::rememberId(U32 id)
{
   SimObject* object = smInstalled->findObjectById(id);
   // Ids past S32_MAX are not kept: a variable's "-1" must never find them.
   if (object && S32(id) >= 0) {
      // The low 12 bits of the id pick its only slot: ids 5 and 4101 share slot 5, and the later
      // one displaces the earlier. The mask needs RememberedIdCount to be a power of two.
      RememberedId& known = smRememberedIds[id & (RememberedIdCount - 1)];
      known = {id, object, {}};
      TextValueStack::formatWhole(known.text, S32(id));
   }
   return object;
}

// --------------------------------------------------------------------------
// Field values
// --------------------------------------------------------------------------
void ObjectModel::FieldValue::setText(const char* text, U32 size)
{
   if (size > capacity) {
      // Rounds up to a multiple of 16: 17 bytes ask for 32. The old block is released only after
      // the copy, so text may lie inside it; memmove covers that case when the block is kept.
      const U32 room = (size + 15) & ~U32(15);
      char* block = static_cast<char*>(Memory::allocate(room));
      std::memcpy(block, text, size);
      Memory::release(value);
      value = block;
      capacity = room;
   }
   else
      std::memmove(value, text, size);
   length = size - 1;
   state = Text;
}

void ObjectModel::FieldValue::appendText(const char* text, U32 n)
{
   // length is current only for a written text, so no number may be pending here.
   const U32 size = length + n + 1;
   if (size > capacity) {
      // With capacity 64 and a size of 70, half again is 96, which wins over 70 and is already a
      // multiple of 16.
      const U32 room = (std::max(size, capacity + capacity / 2) + 15) & ~U32(15);
      char* block = static_cast<char*>(Memory::allocate(room));
      std::memcpy(block, value, length);
      Memory::release(value);
      value = block;
      capacity = room;
   }
   std::memmove(value + length, text, n);
   length += n;
   value[length] = 0;
   state = Text;
}

void ObjectModel::FieldValue::readText()
{
   S32 whole;
   if (TextValueStack::readWhole(value, whole)) {
      intReading = whole;
      floatReading = F64(whole);
   }
   else {
      intReading = Str::leadingInt(value);
      floatReading = Str::toDouble(value);
   }
   // Marks both readings as current, so later number reads skip the parsing until the value
   // changes.
   state = ReadText;
}

void ObjectModel::FieldValue::writeText()
{
   if (state == WholePending)
      length = Str::formatInt(value, intReading);
   else {
      length = Str::formatShortDecimal(value, decimal);
      // setDecimal does not set intReading, and ReadText promises both readings, so it is worked
      // out here. floatReading was set when the number was stored.
      intReading = Str::shortDecimalInt(decimal);
   }
   state = ReadText;
}
