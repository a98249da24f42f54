#pragma once
// A scene object that reports which objects enter, stay in and leave its
// collision area. Collisions with it only record the other object; after
// each step the objects of this step are compared with those of the step
// before and "onEnter", "onStay" and "onLeave" are raised.
#include <unordered_set>

#include "plx/core/plxSceneObject.h"

class plxTrigger : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   plxTrigger() = default;
   ~plxTrigger() override = default;
   DECLARE_CONOBJECT(plxTrigger);
   static void declareFields();

   bool onAdd() override;
   void onCollisionNotice(plxCollisionStatus& status) override;
   /// The search of the scene object, or what the last one found again
   /// while nothing it read has changed (see QuietSearch).
   bool checkCollisionSend(F32 elapsed, plxCollisionStatus& status, plxDebugStats* debugStats) override;
   void processCollisionStatus(plxCollisionStatus& status, plxDebugStats* debugStats) override;
   void preIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void postIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   /// Nothing touched it in this step or the one before: the next raises
   /// nothing, and the lists it keeps out of the passes are the empty ones
   /// the next swap would leave.
   bool restsBetweenSteps() const override
   {
      return isExactly<plxTrigger>() && occupants[0].empty() && occupants[1].empty();
   }
   /// The "2DSO" record, then "2DTR": the three callback switches.
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;

   void setEnterCallback(bool on) { enterCallback = on; }
   void setStayCallback(bool on) { stayCallback = on; }
   void setLeaveCallback(bool on) { leaveCallback = on; }
   bool getEnterCallback() const { return enterCallback; }
   bool getStayCallback() const { return stayCallback; }
   bool getLeaveCallback() const { return leaveCallback; }

   /// The objects recorded during the current step, in the order they touched.
   const Vector<SimObjectId>& getCurrentOccupants() const { return occupants[currentList]; }

private:
   /// A trigger at rest among objects at rest finds the same overlaps every
   /// step until something in its bins changes (the container marks them):
   /// it keeps what its last search processed, and while its bins stay
   /// unmarked processes the same records again, as that search would,
   /// without searching. Kept only for a search that no script could
   /// see (no "onCollision" on either side) and that found overlaps alone,
   /// whose records differ with the step's length only in their times.
   struct QuietSearch
   {
      bool valid = false;
      /// The change clock when the search began.
      U64 since = 0;
      bool result = false;
      /// The record the search left for the caller.
      plxCollisionStatus status;
      /// The records it processed, in order.
      Vector<plxCollisionStatus> records;
      /// What it added to the statistics.
      U32 potentialCollisions = 0;
      U32 binCollisions = 0;
   };
   /// Whether the trigger and everything in its bins stand still.
   bool atRestAmongNeighbours();
   bool repeatQuietSearch(F32 elapsed, plxCollisionStatus& status, plxDebugStats* debugStats);

   static bool saveVersion3(plxTrigger& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadVersion3(plxTrigger& o, Stream& s, const plxLoadContext& context);
   static const plxVersionTable<plxTrigger>& streamVersionTable();

   U32 serialiseKey = 1;
   bool enterCallback = true;
   bool stayCallback = true;
   bool leaveCallback = true;
   // Ids rather than pointers: an occupant deleted between two steps is no
   // longer found and simply drops out, with no callback naming a freed object.
   // Each step's list keeps the order the objects touched in, which is the
   // order of the callbacks; beside it the same ids hashed, so asking whether
   // an object is in a step costs the same however many crowd the trigger.
   Vector<SimObjectId> occupants[2];
   std::unordered_set<SimObjectId> occupantSet[2];
   U32 currentList = 1;
   U32 previousList = 0;
   QuietSearch quiet;
   /// Set while the trigger's own search runs and its records are kept.
   bool keepingRecords = false;
   /// A record of the search that cannot be repeated was processed.
   bool unrepeatable = false;
};
