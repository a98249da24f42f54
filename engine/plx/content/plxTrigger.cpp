#include "plx/content/plxTrigger.h"

#include "script/console.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxTrigger);

void plxTrigger::declareFields()
{
   Parent::declareFields();
   addField("EnterCallback", TypeBool, Offset(enterCallback, plxTrigger));
   addField("StayCallback", TypeBool, Offset(stayCallback, plxTrigger));
   addField("LeaveCallback", TypeBool, Offset(leaveCallback, plxTrigger));
}

bool plxTrigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   setCollisionActive(true, true);
   isTrigger = true;
   return true;
}

bool plxTrigger::contains(const Vector<SimObjectId>& list, SimObjectId id)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == id)
         return true;
   return false;
}

void plxTrigger::onCollisionNotice(plxCollisionStatus& status)
{
   plxSceneObject* other = status.destinationObject == this ? status.sourceObject : status.destinationObject;
   if (!other || other == this)
      return;
   Vector<SimObjectId>& current = occupants[currentList];
   if (!contains(current, other->getId()))
      current.push_back(other->getId());
}

void plxTrigger::preIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   Parent::preIntegrate(sceneTime, elapsed, debugStats);
   previousList = currentList;
   currentList = 1 - currentList;
   occupants[currentList].clear();
}

void plxTrigger::postIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   Parent::postIntegrate(sceneTime, elapsed, debugStats);
   // Callbacks may add or remove objects; work on copies of this step's lists.
   const Vector<SimObjectId> previous = occupants[previousList];
   const Vector<SimObjectId> current = occupants[currentList];
   char idText[16];
   for (U32 i = 0; i < previous.size(); i++) {
      if (!Sim::findObject(previous[i]))
         continue;
      const bool stays = contains(current, previous[i]);
      if (stays ? !stayCallback : !leaveCallback)
         continue;
      Str::format(idText, sizeof(idText), "%u", previous[i]);
      Con::executefObject(this, 2, stays ? "onStay" : "onLeave", idText);
   }
   if (!enterCallback)
      return;
   for (U32 i = 0; i < current.size(); i++) {
      if (contains(previous, current[i]) || !Sim::findObject(current[i]))
         continue;
      Str::format(idText, sizeof(idText), "%u", current[i]);
      Con::executefObject(this, 2, "onEnter", idText);
   }
}

// ==========================================================================
// The "2DTR" stream
// ==========================================================================
const plxVersionTable<plxTrigger>& plxTrigger::streamVersionTable()
{
   static const plxVersionHandler<plxTrigger> rows[] = {
      {3, false, &plxTrigger::loadVersion3, &plxTrigger::saveVersion3},
   };
   static const plxVersionTable<plxTrigger> table{"plxTrigger", plxHeaderId("2DTR"), rows, 1};
   return table;
}

bool plxTrigger::saveStream(Stream& stream, U32 key, S32 id)
{
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxTrigger::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

bool plxTrigger::saveVersion3(plxTrigger& o, Stream& s, U32, S32)
{
   return s.write(o.enterCallback) && s.write(o.stayCallback) && s.write(o.leaveCallback);
}

bool plxTrigger::loadVersion3(plxTrigger& o, Stream& s, const plxLoadContext&)
{
   bool enter = true, stay = true, leave = true;
   if (!s.read(&enter) || !s.read(&stay) || !s.read(&leave))
      return false;
   o.enterCallback = enter;
   o.stayCallback = stay;
   o.leaveCallback = leave;
   return true;
}
