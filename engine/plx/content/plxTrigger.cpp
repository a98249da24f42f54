/*
 * Records which objects touch the trigger in a step and turns the difference from the step before
 * into script callbacks. preIntegrate swaps two occupant lists and empties the new current one,
 * onCollisionNotice fills it during collision handling, and postIntegrate compares the two, so the
 * calls must come in that order. The trigger's own search is kept in "quiet" when it can be
 * repeated and replayed while its bins stay unchanged. The stream functions save and load the
 * three callback switches after the parent's record.
 */
#include "plx/content/plxTrigger.h"

#include <vector>

#include "plx/core/plxSceneGraph.h"
#include "platform/profiler.h"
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

void plxTrigger::onCollisionNotice(plxCollisionStatus& status)
{
   // The trigger can be on either side of the contact, so the other object is whichever side it is
   // not.
   plxSceneObject* other = status.destinationObject == this ? status.sourceObject : status.destinationObject;
   if (!other || other == this)
      return;
   // insert reports false for an id already in this step's set, so several contacts with one
   // object leave one list entry and raise one event.
   if (occupantSet[currentList].insert(other->getId()).second)
      occupants[currentList].push_back(other->getId());
}

// ==========================================================================
// The trigger's own search
// ==========================================================================
bool plxTrigger::atRestAmongNeighbours()
{
   plxSceneGraph* scene = getSceneGraph();
   // One list for every trigger: it is filled and read here only.
   static Vector<plxSceneObject*> neighbours;
   // With no scene or no neighbour list, rest cannot be shown, so the answer is false and the
   // search will not be kept.
   if (!scene || !scene->getContainer().listBinNeighbours(this, neighbours))
      return false;
   for (plxSceneObject* object : neighbours) {
      // The comparison with zero is exact: a neighbour drifting at 0.001 already makes the search
      // one that is not kept.
      const plxVector& v = object->getPhysics().getLinearVelocity();
      if (v.x != 0.0f || v.y != 0.0f)
         return false;
   }
   return true;
}

bool plxTrigger::checkCollisionSend(F32 elapsed, plxCollisionStatus& status, plxDebugStats* debugStats)
{
   plxSceneGraph* scene = getSceneGraph();
   if (quiet.valid && scene && scene->getContainer().unchangedSince(this, quiet.since))
      return repeatQuietSearch(elapsed, status, debugStats);
   // The old record is dropped before anything else, so the early return below and a search that
   // turns out unrepeatable both leave nothing to replay.
   quiet.valid = false;
   quiet.records.clear();
   if (!scene)
      return Parent::checkCollisionSend(elapsed, status, debugStats);

   const bool repeatable = !collisionCallback && atRestAmongNeighbours();
   // The clock is read before the search, not after it, so that a change made while the search
   // runs counts as newer than the record.
   quiet.since = plxSceneContainer::changeClock();
   plxDebugStats& sceneStats = scene->getDebugStats();
   // Both statistics are running totals, so their values before the search are noted and only the
   // growth is kept. A count going from 40 to 46 stores 6, and each replay adds 6 again.
   const U32 potentialBefore = debugStats ? debugStats->objectsPotentialCollisions : 0;
   const U32 binsBefore = sceneStats.binCollisions;
   keepingRecords = repeatable;
   unrepeatable = false;
   const bool result = Parent::checkCollisionSend(elapsed, status, debugStats);
   keepingRecords = false;
   // Processing a contact can have effects beyond this class, so the trigger's removal and its
   // scene are checked again before the records are trusted for later steps.
   if (!repeatable || unrepeatable || isRemoved() || getSceneGraph() != scene) {
      quiet.records.clear();
      return result;
   }
   quiet.valid = true;
   quiet.result = result;
   quiet.status = status;
   quiet.potentialCollisions = debugStats ? debugStats->objectsPotentialCollisions - potentialBefore : 0;
   quiet.binCollisions = sceneStats.binCollisions - binsBefore;
   return result;
}

// Relies on checkCollisionSend having found a scene and a valid record. It adds the stored
// statistics, processes the stored contacts in their first order and hands back the stored status
// and result, so the caller sees what a new search would give.
bool plxTrigger::repeatQuietSearch(F32 elapsed, plxCollisionStatus& status, plxDebugStats* debugStats)
{
   PROFILE_SCOPE(PLX_plxTrigger_repeatQuietSearch);
   if (debugStats)
      debugStats->objectsPotentialCollisions += quiet.potentialCollisions;
   getSceneGraph()->getDebugStats().binCollisions += quiet.binCollisions;
   // An overlap is met at minus the step's length, whatever the step.
   auto restep = [elapsed](plxCollisionStatus& record) {
      if (record.overlapped) {
         record.fullTime = elapsed;
         record.collisionTime = -elapsed;
      }
   };
   for (const plxCollisionStatus& kept : quiet.records) {
      // Processing takes a reference it may write to, so it gets a copy and the stored record
      // stays as found for the next replay.
      plxCollisionStatus record = kept;
      restep(record);
      // The parent is called directly because this class's override only adds the recording, which
      // a replay does not need.
      Parent::processCollisionStatus(record, debugStats);
   }
   status = quiet.status;
   restep(status);
   return quiet.result;
}

void plxTrigger::processCollisionStatus(plxCollisionStatus& status, plxDebugStats* debugStats)
{
   // Recording comes before the parent's processing, so the record holds the status as the search
   // delivered it. One contact that is not an overlap, or whose destination has a collision
   // callback, spoils the whole search, not just its own record.
   if (keepingRecords) {
      // A script could see it, or its times depend on motion.
      if (!status.overlapped || (status.destinationObject && status.destinationObject->getCollisionCallback()))
         unrepeatable = true;
      else
         quiet.records.push_back(status);
   }
   Parent::processCollisionStatus(status, debugStats);
}

void plxTrigger::preIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   Parent::preIntegrate(sceneTime, elapsed, debugStats);
   previousList = currentList;
   // The indices are always 0 and 1, so this flips between them. The list that becomes current
   // still holds the step before last, which is no longer needed and is cleared below.
   currentList = 1 - currentList;
   // Most triggers touch nothing most steps: an empty set is left as it is.
   if (!occupants[currentList].empty()) {
      occupants[currentList].clear();
      occupantSet[currentList].clear();
   }
}

void plxTrigger::postIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   Parent::postIntegrate(sceneTime, elapsed, debugStats);
   // Who stays, leaves and enters is settled before any callback runs, so
   // callbacks that touch the trigger change nothing of this step's
   // answers; whether each object still exists, and the switches, are read
   // as its callback comes up.
   enum Kind : U8 { Stay, Leave, Enter };
   struct Event
   {
      SimObjectId id;
      Kind kind;
   };
   const Vector<SimObjectId>& previous = occupants[previousList];
   const Vector<SimObjectId>& current = occupants[currentList];
   if (previous.empty() && current.empty())
      return;
   std::vector<Event> events;
   events.reserve(previous.size() + current.size());
   // With 5 and 7 in the step before and 7 and 9 in this one, the events become Leave 5, Stay 7,
   // Enter 9. firstEnter is then 2, the count of previous occupants.
   for (SimObjectId id : previous)
      events.push_back({id, occupantSet[currentList].count(id) ? Stay : Leave});
   const size_t firstEnter = events.size();
   for (SimObjectId id : current)
      if (!occupantSet[previousList].count(id))
         events.push_back({id, Enter});

   char idText[16];
   for (size_t i = 0; i < events.size(); i++) {
      const Event& event = events[i];
      // Enter events fill the tail of the list, so once the first is reached with the switch off
      // nothing is left to raise. The enter switch is read at this one point, the other two at
      // each event.
      if (i == firstEnter && !enterCallback)
         return;
      // An earlier callback in this loop may have deleted the object, so its id is looked up just
      // before use.
      if (!Sim::findObject(event.id))
         continue;
      if ((event.kind == Stay && !stayCallback) || (event.kind == Leave && !leaveCallback))
         continue;
      Str::format(idText, sizeof(idText), "%u", event.id);
      Con::executefObject(this, 2, event.kind == Stay ? "onStay" : event.kind == Leave ? "onLeave" : "onEnter", idText);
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
   // A key that cannot be claimed ends the save without writing, and this counts as success.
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
   // Reading into locals first means a stream that ends early leaves all three switches as they
   // were.
   bool enter = true, stay = true, leave = true;
   if (!s.read(&enter) || !s.read(&stay) || !s.read(&leave))
      return false;
   o.enterCallback = enter;
   o.stayCallback = stay;
   o.leaveCallback = leave;
   return true;
}
