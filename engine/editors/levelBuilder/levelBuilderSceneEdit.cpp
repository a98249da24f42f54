/*
 * Keeps the editing state of a level-builder scene: the acquired objects, the tools, the recycle
 * bin, the undo steps and the overlay. Events from a window go to its override tool or else the
 * active tool, and raise tells scripts what changed. Deletion moves objects into the bin without
 * freeing them, so undo actions can put them back. Scripts may delete an object at any time, so
 * the bin and the actions watch what they hold and drop it on notice. Tools must be added before
 * they can be activated.
 */
#include "editors/levelBuilder/levelBuilderSceneEdit.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "editors/levelBuilder/levelBuilderBaseTool.h"
#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderSceneEdit);

namespace
{
void refreshTreeView()
{
   Con::executef(1, "refreshTreeView");
}

ColorI toColorI(const ColorF& c)
{
   auto byte = [](F32 v) { return U8(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f + 0.5f); };
   return ColorI(byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha));
}

/// An engine undo action of the scene edit: it watches every object it
/// records, forgets an object that is deleted, and removes itself from its
/// manager once nothing it records is left.
class SceneEditAction : public UndoAction
{
public:
   SceneEditAction(const char* name, LevelBuilderSceneEdit* edit) : UndoAction(name), sceneEdit(edit) {}

   // A step works only while its scene edit lives; deletions its notices
   // cause wait until it ends, and the scripts' tree view is refreshed after.
   void undo() final { step(false); }
   void redo() final { step(true); }

protected:
   virtual void undoIn(LevelBuilderSceneEdit* edit) = 0;
   virtual void redoIn(LevelBuilderSceneEdit* edit) = 0;
   /// False while the step has nothing left to work on.
   virtual bool ready() const { return true; }

   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;

private:
   // undo and redo are final and both come through here, so a derived action supplies only undoIn
   // and redoIn and cannot miss the guard or the refresh.
   void step(bool forward)
   {
      LevelBuilderSceneEdit* edit = sceneEdit;
      if (!edit || !ready())
         return;
      Sim::DeleteGuard guard;
      if (forward)
         redoIn(edit);
      else
         undoIn(edit);
      refreshTreeView();
   }
};

/// The least of an object's places in `places`, or -1.
template <class Places>
S32 firstPlace(const Places& places, SimObject* object)
{
   S32 found = -1;
   auto [from, to] = places.equal_range(object);
   // Equal keys come in no useful order, so the whole range is compared: places 7, 2 and 5 give 2.
   for (auto at = from; at != to; ++at)
      if (found < 0 || at->second < U32(found))
         found = S32(at->second);
   return found;
}

/// Where each object stands in an action's entries. Entries never move: the
/// entry of a deleted object stays, emptied, in its place, so a step that
/// recorded thousands of objects finds those of a notice, or asks whether
/// an object is still recorded, without a walk of them all.
class EntryPlaces
{
public:
   void add(SimObject* object, U32 index)
   {
      // An entry may lack a group or an owner. Null is left out so that it never counts as a
      // recorded object.
      if (object)
         places.emplace(object, index);
   }
   bool has(SimObject* object) const { return object && places.count(object) != 0; }
   /// The object's first place, or -1.
   S32 first(SimObject* object) const { return firstPlace(places, object); }
   /// Hands each of the object's places to `clear` and forgets them all;
   /// returns how many there were.
   template <class Clear>
   U32 take(SimObject* object, Clear clear)
   {
      U32 count = 0;
      auto [from, to] = places.equal_range(object);
      for (auto at = from; at != to; ++at, ++count)
         clear(at->second);
      // Erased after the walk, since erasing inside it would invalidate the iterator in use. For
      // the same reason clear must not touch this map.
      places.erase(from, to);
      return count;
   }

private:
   std::unordered_multimap<SimObject*, U32> places;
};

class UndoDeleteAction : public SceneEditAction
{
public:
   struct Entry
   {
      SimObject* object;
      SimObject* group;
      bool reacquire;
   };
   explicit UndoDeleteAction(LevelBuilderSceneEdit* edit) : SceneEditAction("Delete Objects", edit) {}

   void record(SimObject* object, SimObject* group, bool reacquire)
   {
      // entries.size() is the index the push_back below will fill, so the places are noted before
      // the entry goes in.
      objectPlaces.add(object, entries.size());
      groupPlaces.add(group, entries.size());
      entries.push_back({object, group, reacquire});
      live++;
      watch(object);
      watch(group);
   }
   bool empty() const { return live == 0; }

   void undoIn(LevelBuilderSceneEdit* edit) override
   {
      // Restoring runs script callbacks, and a notice may empty entries meanwhile. The copy keeps
      // the old pointers, so recorded() asks the live places before an object is touched.
      const Vector<Entry> copy = entries;
      for (const Entry& entry : copy) {
         if (!recorded(entry.object))
            continue;
         // The group returns before its member, which is then added to a group already back in
         // place. The bin uses the pointer only as a key, so a group deleted meanwhile is simply
         // not found.
         if (entry.group && edit->isInRecycleBin(entry.group))
            edit->moveFromRecycleBinInternal(entry.group);
         edit->moveFromRecycleBinInternal(entry.object);
         // The active tool is asked again, so an object can come back to the scene without being
         // acquired.
         if (entry.reacquire)
            if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(entry.object))
               edit->acquireObjectInternal(object);
      }
   }
   void redoIn(LevelBuilderSceneEdit* edit) override
   {
      const Vector<Entry> copy = entries;
      for (const Entry& entry : copy) {
         if (!recorded(entry.object))
            continue;
         // Relinquished first, so that the tools let go of the object while it is still in its
         // scene.
         if (edit->isAcquiredObject(entry.object))
            edit->relinquishObject(static_cast<plxSceneObject*>(entry.object));
         edit->moveToRecycleBinInternal(entry.object);
         // A group emptied by this redo follows its last member into the bin, as in the first
         // deletion. groupOf reads the live entries, not the copy, because the group may have been
         // deleted by now.
         if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(groupOf(entry.object)))
            if (group->empty() && !edit->isInRecycleBin(group))
               edit->moveToRecycleBinInternal(group);
      }
   }
   void onDeleteNotify(SimObject* object) override
   {
      UndoAction::onDeleteNotify(object);
      // Only lost objects lower the count. A lost group just blanks its field, since the entry
      // still has an object to work on.
      live -= objectPlaces.take(object, [&](U32 i) { entries[i].object = nullptr; });
      groupPlaces.take(object, [&](U32 i) { entries[i].group = nullptr; });
      // Stays last: it can take the action out of its manager, so no member may be used after it.
      leaveWhenEmpty(live == 0);
   }

private:
   bool recorded(SimObject* object) const { return objectPlaces.has(object); }
   /// The group of the object's first entry, as the action holds it now.
   SimObject* groupOf(SimObject* object) const
   {
      const S32 at = objectPlaces.first(object);
      return at < 0 ? nullptr : entries[U32(at)].group;
   }
   Vector<Entry> entries;
   EntryPlaces objectPlaces;
   EntryPlaces groupPlaces;
   /// Entries whose object lives.
   U32 live = 0;
};

class UndoGroupAction : public SceneEditAction
{
public:
   struct Entry
   {
      SimSet* owner;
      SimObject* item;
   };
   UndoGroupAction(LevelBuilderSceneEdit* edit, plxSceneObjectGroup* group)
      : SceneEditAction("Group Objects", edit), newGroup(group)
   {
      // The new group is watched too: without it the step means nothing.
      watch(group);
   }
   // The owner must be read before the item joins the new group, or undo would put the item back
   // into that same group.
   void record(SimSet* owner, SimObject* item)
   {
      ownerPlaces.add(owner, entries.size());
      itemPlaces.add(item, entries.size());
      entries.push_back({owner, item});
      live++;
      watch(owner);
      watch(item);
   }
   // Once the new group is deleted, step() does nothing in either direction.
   bool ready() const override { return newGroup != nullptr; }
   void undoIn(LevelBuilderSceneEdit* edit) override
   {
      const Vector<Entry> copy = entries;
      for (const Entry& entry : copy)
         if (recorded(entry.item) && entry.owner && !entry.owner->isRemoved())
            entry.owner->addObject(entry.item);
      // Recycled only after the items have gone back to their owners, so the bin does not take
      // them along with the group.
      if (newGroup && !edit->isInRecycleBin(newGroup))
         edit->moveToRecycleBinInternal(newGroup);
   }
   void redoIn(LevelBuilderSceneEdit* edit) override
   {
      // The group leaves the bin and rejoins its owner before the items are added to it. ready()
      // has already made sure that it exists.
      edit->moveFromRecycleBinInternal(newGroup);
      const Vector<Entry> copy = entries;
      for (const Entry& entry : copy)
         if (recorded(entry.item) && newGroup)
            newGroup->addObject(entry.item);
   }
   void onDeleteNotify(SimObject* object) override
   {
      UndoAction::onDeleteNotify(object);
      bool gone = false;
      // The loss of the group ends the step even while items live, hence the separate flag beside
      // the count.
      if (object == newGroup) {
         newGroup = nullptr;
         gone = true;
      }
      live -= itemPlaces.take(object, [&](U32 i) { entries[i].item = nullptr; });
      ownerPlaces.take(object, [&](U32 i) { entries[i].owner = nullptr; });
      leaveWhenEmpty(gone || live == 0);
   }

private:
   bool recorded(SimObject* item) const { return itemPlaces.has(item); }
   plxSceneObjectGroup* newGroup;
   Vector<Entry> entries;
   EntryPlaces ownerPlaces;
   EntryPlaces itemPlaces;
   /// Entries whose item lives.
   U32 live = 0;
};

class UndoBreakApartAction : public SceneEditAction
{
public:
   struct Entry
   {
      SimSet* formerGroup;
      SimSet* newOwner;
      SimObject* object;
   };
   explicit UndoBreakApartAction(LevelBuilderSceneEdit* edit) : SceneEditAction("Break Apart Objects", edit) {}
   // Keeps both ends of the move: undo adds the object to formerGroup and redo adds it to
   // newOwner. Either set may be deleted later; its field is then cleared and the move in that
   // direction is skipped.
   void record(SimSet* formerGroup, SimSet* newOwner, SimObject* object)
   {
      formerGroupPlaces.add(formerGroup, entries.size());
      newOwnerPlaces.add(newOwner, entries.size());
      objectPlaces.add(object, entries.size());
      entries.push_back({formerGroup, newOwner, object});
      live++;
      watch(formerGroup);
      watch(newOwner);
      watch(object);
   }
   // Lists a group the step emptied, so that undo can fetch it from the bin and redo can put it
   // there again.
   void recycled(SimObject* group)
   {
      recycledPlaces.add(group, recycledGroups.size());
      recycledGroups.push_back(group);
      liveGroups++;
      watch(group);
   }
   void undoIn(LevelBuilderSceneEdit* edit) override
   {
      // Groups come out of the bin first, because the objects below are added back into them.
      const Vector<SimObject*> groups = recycledGroups;
      for (SimObject* group : groups)
         if (isListed(group))
            edit->moveFromRecycleBinInternal(group);
      const Vector<Entry> copy = entries;
      for (const Entry& entry : copy)
         if (recorded(entry.object) && entry.formerGroup && !entry.formerGroup->isRemoved())
            entry.formerGroup->addObject(entry.object);
   }
   void redoIn(LevelBuilderSceneEdit* edit) override
   {
      const Vector<Entry> copy = entries;
      for (const Entry& entry : copy)
         if (recorded(entry.object) && entry.newOwner && !entry.newOwner->isRemoved())
            entry.newOwner->addObject(entry.object);
      // The reverse of undo: the objects leave first, and only then do the emptied groups go into
      // the bin.
      const Vector<SimObject*> groups = recycledGroups;
      for (SimObject* group : groups)
         if (isListed(group) && !edit->isInRecycleBin(group))
            edit->moveToRecycleBinInternal(group);
   }
   void onDeleteNotify(SimObject* object) override
   {
      UndoAction::onDeleteNotify(object);
      live -= objectPlaces.take(object, [&](U32 i) { entries[i].object = nullptr; });
      formerGroupPlaces.take(object, [&](U32 i) { entries[i].formerGroup = nullptr; });
      newOwnerPlaces.take(object, [&](U32 i) { entries[i].newOwner = nullptr; });
      liveGroups -= recycledPlaces.take(object, [&](U32 i) { recycledGroups[i] = nullptr; });
      // A recycled group that still lives keeps the step, even when its objects are gone, since
      // undo can still bring that group back.
      leaveWhenEmpty(live == 0 && liveGroups == 0);
   }

private:
   bool recorded(SimObject* object) const { return objectPlaces.has(object); }
   bool isListed(SimObject* group) const { return recycledPlaces.has(group); }
   Vector<Entry> entries;
   Vector<SimObject*> recycledGroups;
   EntryPlaces formerGroupPlaces;
   EntryPlaces newOwnerPlaces;
   EntryPlaces objectPlaces;
   EntryPlaces recycledPlaces;
   /// Entries whose object lives, and recycled groups that live.
   U32 live = 0;
   U32 liveGroups = 0;
};

/// The set an object would be taken out of: its group, else its scene.
SimSet* ownerOf(SimObject* object)
{
   if (plxSceneObjectGroup* group = plxSceneObjectGroup::getObjectGroup(object))
      return group;
   return plxSceneObjectGroup::getObjectSceneGraph(object);
}
}

// ==========================================================================
// Lifecycle
// ==========================================================================
LevelBuilderSceneEdit::LevelBuilderSceneEdit()
{
   // Both are made unregistered; onAdd registers them once this object has an id. destroyOwnedSets
   // can free them in either state.
   undoManager = new UndoManager(100);
   acquiredObjects = new plxSceneObjectSet;
}

LevelBuilderSceneEdit::~LevelBuilderSceneEdit()
{
   // Recycled objects stay registered outside any scene: only the notices go.
   recycleBin.clear();
   recycledAt.clear();
   // Freed directly by a group's teardown as well: no watched object may keep
   // a notice pointing here.
   clearAllNotifications();
   destroyOwnedSets();
   // The tools are only taken out of the set here, not deleted.
   while (!tools.empty())
      tools.removeObject(tools.last());
}

// Runs from onRemove and again from the destructor, where it finds null or whatever a getter made
// in between. Both references are cleared before the first deletion, so a callback from one dying
// object cannot reach the other through this one.
void LevelBuilderSceneEdit::destroyOwnedSets()
{
   SimObject* owned[2] = {acquiredObjects.getObject(), undoManager.getObject()};
   acquiredObjects = nullptr;
   undoManager = nullptr;
   for (SimObject* object : owned) {
      if (!object || object->isDeleted())
         continue;
      if (object->isProperlyAdded())
         object->deleteObject();
      else
         delete object;
   }
}

bool LevelBuilderSceneEdit::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (plxSceneObjectSet* set = acquiredObjects)
      set->registerObject();
   if (UndoManager* manager = undoManager)
      manager->registerObject("LevelBuilderUndoManager");
   return true;
}

void LevelBuilderSceneEdit::onRemove()
{
   // The history and the acquired set are this object's own: they go with it.
   destroyOwnedSets();
   Parent::onRemove();
}

UndoManager* LevelBuilderSceneEdit::getUndoManager()
{
   // A script may have deleted the registered history: a new one takes its name.
   if (undoManager.isNull() || undoManager->isRemoved()) {
      UndoManager* manager = new UndoManager(100);
      // Before this object is registered, the new history stays unregistered as well, and onAdd
      // registers it later.
      if (isProperlyAdded() && !manager->registerObject("LevelBuilderUndoManager")) {
         delete manager;
         return nullptr;
      }
      undoManager = manager;
   }
   return undoManager;
}

plxSceneObjectSet* LevelBuilderSceneEdit::getAcquiredObjects()
{
   // The same repair as for the history: callers get a live set, or null when registration fails.
   // What the deleted set held is not acquired again.
   if (acquiredObjects.isNull() || acquiredObjects->isRemoved()) {
      plxSceneObjectSet* set = new plxSceneObjectSet;
      if (isProperlyAdded() && !set->registerObject()) {
         delete set;
         return nullptr;
      }
      acquiredObjects = set;
   }
   return acquiredObjects;
}

void LevelBuilderSceneEdit::onDeleteNotify(SimObject* object)
{
   // Its entries go first to last, each replaced by the bin's last entry.
   for (S32 index = findRecycled(object); index >= 0; index = findRecycled(object))
      takeRecycled(U32(index));
   Parent::onDeleteNotify(object);
}

// Passes the object to a script callback as id text, with "0" for none. Script code runs inside
// the call, so a caller must expect objects, tools and acquisition to have changed when it
// returns.
void LevelBuilderSceneEdit::raise(const char* callback, SimObject* object)
{
   Con::executefObject(this, 2, callback, object ? object->getIdString() : "0");
}

// ==========================================================================
// Acquisition
// ==========================================================================
void LevelBuilderSceneEdit::collectGroupObjects(plxSceneObjectGroup* group, Vector<plxSceneObject*>& out)
{
   group->collectSceneObjects(out);
}

bool LevelBuilderSceneEdit::isAcquiredObject(SimObject* object)
{
   plxSceneObjectSet* set = getAcquiredObjects();
   return set && object && set->isMember(object);
}

U32 LevelBuilderSceneEdit::getAcquiredObjectCount()
{
   plxSceneObjectSet* set = getAcquiredObjects();
   return set ? set->size() : 0;
}

plxSceneObjectGroup* LevelBuilderSceneEdit::getAcquiredGroup() const
{
   return acquiredGroup;
}

// Tests both ways: the group's objects must all be acquired, and nothing else may be. For a group
// of A and B, acquiring A alone fails the first loop and acquiring A, B and C fails the second. An
// empty group matches an empty set.
bool LevelBuilderSceneEdit::acquiredMakeUpGroup(plxSceneObjectGroup* group)
{
   plxSceneObjectSet* set = getAcquiredObjects();
   if (!set)
      return false;
   Vector<plxSceneObject*> members;
   collectGroupObjects(group, members);
   for (plxSceneObject* member : members)
      if (!set->isMember(member))
         return false;
   for (SimObject* acquired : *set) {
      bool inside = false;
      for (plxSceneObject* member : members)
         inside = inside || member == acquired;
      if (!inside)
         return false;
   }
   return true;
}

// Two or more objects are announced as the set and one as itself; with none acquired nothing is
// raised. A null argument lets the single object be read from the set.
void LevelBuilderSceneEdit::announceAcquisition(plxSceneObject* object)
{
   plxSceneObjectSet* set = getAcquiredObjects();
   const U32 count = set ? set->size() : 0;
   if (count >= 2)
      raise("onAcquireObjectSet", set);
   else if (count == 1)
      raise("onAcquireObject", object ? object : set->at(0));
}

void LevelBuilderSceneEdit::acquireObjectInternal(plxSceneObject* object)
{
   plxSceneObjectSet* set = getAcquiredObjects();
   if (!set || !object)
      return;
   Sim::DeleteGuard guard;
   // Added before the tool is asked, so its onAcquireObject already finds the object in the set; a
   // refusal takes it out again.
   set->addObject(object);
   // The set has changed, so the old group no longer describes it. It is worked out again below.
   acquiredGroup = nullptr;
   LevelBuilderBaseTool* tool = activeTool;
   if (!tool || !tool->onAcquireObject(object)) {
      set->removeObject(object);
      return;
   }
   plxSceneObjectGroup* group = object->getSceneObjectGroup();
   Vector<plxSceneObject*> members;
   if (group)
      collectGroupObjects(group, members);
   // A group with a single object is announced as that object, not as a group.
   if (group && members.size() > 1 && acquiredMakeUpGroup(group)) {
      acquiredGroup = group;
      raise("onAcquireObjectSet", group);
   } else {
      announceAcquisition(object);
   }
   // Copied because a tool's handler or a script may add or remove tools during the loop below.
   Vector<SimObject*> others;
   for (SimObject* other : tools)
      others.push_back(other);
   // The other tools hear of the object after the active one accepted it, and their answers are
   // ignored.
   for (SimObject* other : others)
      if (other != activeTool.getObject() && !other->isRemoved())
         static_cast<LevelBuilderBaseTool*>(other)->onAcquireObject(object);
}

void LevelBuilderSceneEdit::acquireGroupObjects(plxSceneObjectGroup* group)
{
   LevelBuilderBaseTool* tool = activeTool;
   plxSceneObjectSet* set = getAcquiredObjects();
   if (!tool || !group || !set)
      return;
   Sim::DeleteGuard guard;
   Vector<plxSceneObject*> members;
   collectGroupObjects(group, members);
   // Here the tool is asked before the object is added, the other way round from
   // acquireObjectInternal, and the other tools are not told.
   for (plxSceneObject* member : members)
      if (!member->isRemoved() && tool->onAcquireObject(member))
         set->addObject(member);
   // One refused member is enough to fail this test: of three objects with one refused, the
   // remaining two are announced as the set.
   if (acquiredMakeUpGroup(group)) {
      acquiredGroup = group;
      raise("onAcquireObjectSet", group);
   } else {
      announceAcquisition(nullptr);
   }
}

void LevelBuilderSceneEdit::relinquishObject(plxSceneObject* object)
{
   plxSceneObjectSet* set = getAcquiredObjects();
   if (!set)
      return;
   Sim::DeleteGuard guard;
   if (!object) {
      while (!set->empty()) {
         const U32 before = set->size();
         plxSceneObject* first = dynamic_cast<plxSceneObject*>(set->at(0));
         relinquishObject(first);
         // Anything else in the set, or a set that did not shrink, goes as it is.
         if (set->size() == before && !set->empty())
            set->removeObject(set->at(0));
      }
      return;
   }
   // Copied, since a handler may change the tool list.
   Vector<SimObject*> all;
   for (SimObject* tool : tools)
      all.push_back(tool);
   for (SimObject* tool : all)
      if (!tool->isRemoved())
         static_cast<LevelBuilderBaseTool*>(tool)->onRelinquishObject(object);
   // Tools are told while the object is still in the set; scripts are told once it is out.
   set->removeObject(object);
   raise("onRelinquishObject", object);
}

// Picks what to report as acquisition does: the acquired group if there is one, else the set for
// two or more objects, else the single object. With nothing acquired no callback is raised.
void LevelBuilderSceneEdit::onAcquiredObjectsChanged()
{
   plxSceneObjectSet* set = getAcquiredObjects();
   if (acquiredGroup)
      raise("onObjectChanged", acquiredGroup);
   else if (set && set->size() >= 2)
      raise("onObjectChanged", set);
   else if (set && set->size() == 1)
      raise("onObjectChanged", set->at(0));
}

// The same choice of target as in onAcquiredObjectsChanged, for changes of position or size.
void LevelBuilderSceneEdit::onAcquiredObjectsSpatialChanged()
{
   plxSceneObjectSet* set = getAcquiredObjects();
   if (acquiredGroup)
      raise("onObjectSpatialChanged", acquiredGroup);
   else if (set && set->size() >= 2)
      raise("onObjectSpatialChanged", set);
   else if (set && set->size() == 1)
      raise("onObjectSpatialChanged", set->at(0));
}

void LevelBuilderSceneEdit::onObjectChanged(SimObject* object)
{
   raise("onObjectChanged", object);
}

void LevelBuilderSceneEdit::onObjectSpatialChanged(plxSceneObject* object)
{
   if (!object)
      return;
   raise("onObjectSpatialChanged", object);
}

// ==========================================================================
// The recycle bin
// ==========================================================================
bool LevelBuilderSceneEdit::isInRecycleBin(SimObject* object) const
{
   return recycledAt.count(object) != 0;
}

S32 LevelBuilderSceneEdit::findRecycled(SimObject* object) const
{
   return firstPlace(recycledAt, object);
}

// Removes one bin entry without shifting the others: the last entry fills the gap and its index
// record follows. With A, B, C in the bin, taking index 0 drops A at 0, changes C from 2 to 0 and
// leaves C, B. The index must lie within the bin.
void LevelBuilderSceneEdit::takeRecycled(U32 index)
{
   // Erases only the record with this index, because one object can have several entries in the
   // bin.
   auto forget = [&](SimObject* object, U32 at) {
      auto [from, to] = recycledAt.equal_range(object);
      for (auto it = from; it != to; ++it)
         if (it->second == at) {
            recycledAt.erase(it);
            return;
         }
   };
   const U32 last = U32(recycleBin.size() - 1);
   forget(recycleBin[index].object, index);
   // When the entry is itself the last there is nothing to move, and its record is already gone.
   if (index != last) {
      forget(recycleBin[last].object, last);
      recycledAt.emplace(recycleBin[last].object, index);
      recycleBin[index] = recycleBin[last];
   }
   recycleBin.pop_back();
}

SimObject* LevelBuilderSceneEdit::getRecycledObject(S32 index) const
{
   if (index < 0 || U32(index) >= recycleBin.size())
      return nullptr;
   return recycleBin[U32(index)].object;
}

// Detaches an object or a group from its scene and its group, and keeps it with the set it should
// return to. That is the enclosing group if there is one, else the scene. An object of neither
// kind goes in with no owner.
void LevelBuilderSceneEdit::moveToRecycleBinInternal(SimObject* object)
{
   if (!object)
      return;
   SimSet* owner = nullptr;
   if (plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object)) {
      // Scene and group are read before anything is removed, so the owner kept is the one from
      // before the move.
      plxSceneGraph* scene = sceneObject->getSceneGraph();
      plxSceneObjectGroup* group = sceneObject->getSceneObjectGroup();
      if (scene)
         scene->removeFromScene(sceneObject);
      // Membership is tested because leaving the scene may already have taken the object out of
      // its group.
      if (group && group->isMember(sceneObject))
         group->removeObject(sceneObject);
      owner = group ? static_cast<SimSet*>(group) : static_cast<SimSet*>(scene);
   } else if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(object)) {
      plxSceneGraph* scene = group->getSceneGraph();
      plxSceneObjectGroup* parent = group->getParentGroup();
      if (scene)
         scene->removeGroupFromScene(group);
      if (parent && parent->isMember(group))
         parent->removeObject(group);
      owner = parent ? static_cast<SimSet*>(parent) : static_cast<SimSet*>(scene);
   }
   // The owner is held by a clear-on-delete reference: a restore into a
   // deleted set must not happen.
   deleteNotify(object);
   // The size before the push_back is the index of the new entry.
   recycledAt.emplace(object, U32(recycleBin.size()));
   recycleBin.push_back({owner, object});
}

void LevelBuilderSceneEdit::moveFromRecycleBinInternal(SimObject* object)
{
   const S32 index = findRecycled(object);
   if (index < 0)
      return;
   // Read before takeRecycled, which drops or overwrites this place in the bin.
   SimSet* owner = recycleBin[U32(index)].owner;
   takeRecycled(U32(index));
   // Ends the watch that moveToRecycleBinInternal started.
   clearNotify(object);
   // If the owner is gone, the object still leaves the bin, but it joins no set and no callback is
   // raised.
   if (owner && !owner->isRemoved()) {
      owner->addObject(object);
      raise("onObjectResurrected", object);
   }
}

// ==========================================================================
// Editing steps
// ==========================================================================
void LevelBuilderSceneEdit::deleteAcquiredObjectsInternal()
{
   Sim::DeleteGuard guard;
   UndoDeleteAction* action = new UndoDeleteAction(this);
   plxSceneObjectSet* set = getAcquiredObjects();
   // Takes the first object until the set is empty. Each turn must shrink the set, which
   // relinquishObject does for scene objects and the branch below for anything else.
   while (set && !set->empty()) {
      SimObject* object = set->at(0);
      plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object);
      if (!sceneObject) {
         set->removeObject(object);
         continue;
      }
      relinquishObject(sceneObject);
      // A tool or script told of the relinquishing may have deleted the object.
      if (sceneObject->isRemoved())
         continue;
      // The group is read and recorded before the move to the bin, which takes the object out of
      // it.
      plxSceneObjectGroup* group = sceneObject->getSceneObjectGroup();
      action->record(sceneObject, group, true);
      moveToRecycleBinInternal(sceneObject);
      // With A and B as a whole group, A's turn leaves B in it and B's turn empties it, so the
      // group is recycled too. Undo meets A's entry first, brings the group back and then adds A
      // and B to it.
      if (group && group->empty() && !isInRecycleBin(group))
         moveToRecycleBinInternal(group);
      raise("onObjectDeleted", sceneObject);
   }
   // A deletion that recorded nothing leaves no empty step in the history.
   if (!action->empty()) {
      if (UndoManager* manager = getUndoManager())
         action->addToManager(manager);
      else
         delete action;
   } else {
      delete action;
   }
   refreshTreeView();
}

void LevelBuilderSceneEdit::groupAcquiredObjectsInternal()
{
   plxSceneObjectSet* set = getAcquiredObjects();
   if (!set || set->empty())
      return;
   Sim::DeleteGuard guard;
   plxSceneObjectGroup* newGroup = new plxSceneObjectGroup;
   if (!newGroup->registerObject()) {
      delete newGroup;
      return;
   }
   UndoGroupAction* action = new UndoGroupAction(this, newGroup);

   // The items: lone objects, whole groups whose objects are all acquired,
   // and otherwise the acquired parts of a group, walked down.
   Vector<SimObject*> items;
   Vector<plxSceneObjectGroup*> handled;
   auto allAcquired = [&](plxSceneObjectGroup* group) {
      Vector<plxSceneObject*> members;
      collectGroupObjects(group, members);
      for (plxSceneObject* member : members)
         if (!set->isMember(member))
            return false;
      return true;
   };
   // Climbs from a group through its parents; a group counts as within itself.
   auto within = [](plxSceneObjectGroup* group, plxSceneObjectGroup* outer) {
      for (plxSceneObjectGroup* g = group; g; g = g->getParentGroup())
         if (g == outer)
            return true;
      return false;
   };
   // Used for a group that is only partly acquired: it collects the acquired objects, takes a
   // fully acquired subgroup as one item and goes down into the others.
   std::function<void(plxSceneObjectGroup*)> walk = [&](plxSceneObjectGroup* group) {
      for (SimObject* member : *group) {
         if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(member)) {
            if (set->isMember(object))
               items.push_back(object);
         } else if (plxSceneObjectGroup* sub = dynamic_cast<plxSceneObjectGroup*>(member)) {
            if (allAcquired(sub))
               items.push_back(sub);
            else
               walk(sub);
         }
      }
   };
   Vector<SimObject*> acquired;
   for (SimObject* object : *set)
      acquired.push_back(object);
   for (SimObject* member : acquired) {
      plxSceneObject* object = dynamic_cast<plxSceneObject*>(member);
      if (!object)
         continue;
      plxSceneObjectGroup* group = object->getSceneObjectGroup();
      if (!group) {
         items.push_back(object);
         continue;
      }
      // A handled group has already given all its items. If H holds B and C, both acquired, B puts
      // H in the list and C is then skipped as within H.
      bool done = false;
      for (plxSceneObjectGroup* h : handled)
         done = done || within(group, h);
      if (done)
         continue;
      if (allAcquired(group))
         items.push_back(group);
      else
         walk(group);
      handled.push_back(group);
   }

   if (items.empty()) {
      Con::warnf("levelBuilderSceneEdit::groupAcquiredObjects - No Objects to Group!");
      newGroup->deleteObject();
      delete action;
      return;
   }

   // The new group goes into the innermost group holding every acquired object.
   SimSet* parent = nullptr;
   // Climbs from the group around the first item and stops at the first one that holds all
   // acquired objects. With A in H, and H and C in G, acquiring A and C passes over H, which lacks
   // C, and picks G.
   for (plxSceneObjectGroup* g = plxSceneObjectGroup::getObjectGroup(items[0]); g && !parent; g = g->getParentGroup()) {
      Vector<plxSceneObject*> members;
      collectGroupObjects(g, members);
      bool all = true;
      for (SimObject* object : acquired) {
         bool inside = false;
         for (plxSceneObject* m : members)
            inside = inside || m == object;
         all = all && inside;
      }
      if (all)
         parent = g;
   }
   // No common group was found, so the new group goes straight into the scene of the first item.
   if (!parent)
      parent = plxSceneObjectGroup::getObjectSceneGraph(items[0]);
   if (parent)
      parent->addObject(newGroup);

   for (SimObject* item : items) {
      // Recorded before the item moves: afterwards ownerOf would answer with the new group itself.
      action->record(ownerOf(item), item);
      newGroup->addObject(item);
   }
   if (UndoManager* manager = getUndoManager())
      action->addToManager(manager);
   else
      delete action;
   refreshTreeView();
}

void LevelBuilderSceneEdit::breakApartAcquiredObjectsInternal()
{
   Sim::DeleteGuard guard;
   UndoBreakApartAction* action = new UndoBreakApartAction(this);
   plxSceneObjectSet* set = getAcquiredObjects();
   // Collected up front, because the loop below changes the groups these objects are in.
   Vector<plxSceneObject*> objects;
   if (set)
      set->collectSceneObjects(objects);
   // Moves an object out of a group, up to the parent group if there is one. Otherwise it goes to
   // the scene of the last window, or failing that to the group's own scene. With no owner at all
   // it is only taken out of the group.
   auto leave = [&](plxSceneObject* object, plxSceneObjectGroup* group) {
      SimSet* newOwner = group->getParentGroup();
      if (!newOwner) {
         LevelBuilderSceneWindow* window = lastWindow;
         newOwner = window ? window->getSceneGraph() : nullptr;
         if (!newOwner)
            newOwner = group->getSceneGraph();
      }
      if (newOwner)
         newOwner->addObject(object);
      else
         group->removeObject(object);
      action->record(group, newOwner, object);
   };
   for (plxSceneObject* object : objects) {
      if (object->isRemoved())
         continue;
      plxSceneObjectGroup* group = object->getSceneObjectGroup();
      if (!group)
         continue;
      leave(object, group);
      // A group is not left with one object. If A and B are acquired out of A, B and C, B's turn
      // leaves C alone, so C moves out too and the empty group is recycled. A last object that is
      // itself acquired is left alone, as it has its own turn in the loop.
      if (group->size() == 1)
         if (plxSceneObject* last = dynamic_cast<plxSceneObject*>(group->at(0)); last && !isAcquiredObject(last))
            leave(last, group);
      if (group->empty() && !isInRecycleBin(group)) {
         moveToRecycleBinInternal(group);
         action->recycled(group);
      }
   }
   if (UndoManager* manager = getUndoManager())
      action->addToManager(manager);
   else
      delete action;
}

// ==========================================================================
// Tools
// ==========================================================================
LevelBuilderBaseTool* LevelBuilderSceneEdit::getActiveTool() const
{
   return activeTool;
}

LevelBuilderBaseTool* LevelBuilderSceneEdit::getDefaultTool() const
{
   return defaultTool;
}

LevelBuilderSceneWindow* LevelBuilderSceneEdit::getLastWindow() const
{
   return lastWindow;
}

void LevelBuilderSceneEdit::setLastWindow(LevelBuilderSceneWindow* window)
{
   lastWindow = window;
}

// A window's override comes before the active tool, for events and for the overlay alike. Without
// a window, or without an override on it, the active tool is used, which may be null.
LevelBuilderBaseTool* LevelBuilderSceneEdit::getToolFor(LevelBuilderSceneWindow* window) const
{
   if (window)
      if (LevelBuilderBaseTool* tool = window->getToolOverride())
         return tool;
   return activeTool;
}

bool LevelBuilderSceneEdit::hasTool(LevelBuilderBaseTool* tool)
{
   return tool && tools.isMember(tool);
}

bool LevelBuilderSceneEdit::addTool(LevelBuilderBaseTool* tool, bool makeDefault)
{
   if (!tool || hasTool(tool))
      return false;
   tools.addObject(tool);
   // Only remembered here; activateDefaultTool does the activation, under the same conditions as
   // for other tools.
   if (makeDefault)
      defaultTool = tool;
   return true;
}

bool LevelBuilderSceneEdit::removeTool(LevelBuilderBaseTool* tool)
{
   if (!hasTool(tool))
      return false;
   tools.removeObject(tool);
   // The active tool is switched off and forgotten, so getToolFor no longer hands events to it.
   if (tool == activeTool.getObject()) {
      tool->onDeactivate();
      activeTool = nullptr;
   }
   return true;
}

bool LevelBuilderSceneEdit::activateTool(LevelBuilderBaseTool* tool)
{
   if (!hasTool(tool))
      return false;
   Sim::DeleteGuard guard;
   // The new tool is asked first, so a refusal leaves the old one active and untouched. An already
   // active base tool refuses, which keeps it from being switched off by its own activation.
   if (!tool->onActivate(lastWindow))
      return false;
   // Scripts that hear of the deactivation still get the old tool from getActiveTool, since the
   // field changes only afterwards.
   if (LevelBuilderBaseTool* old = activeTool) {
      old->onDeactivate();
      raise("onToolDeactivate", old);
   }
   activeTool = tool;
   // Points the scripts' history view at the tool's own undo manager if it keeps one, else at the
   // scene edit's, before they hear that the tool is active.
   if (tool->hasUndoHistory())
      raise("setHistoryUndoManager", tool->getUndoManager());
   else
      raise("setHistoryUndoManager", getUndoManager());
   raise("onToolActivate", tool);
   return true;
}

bool LevelBuilderSceneEdit::activateDefaultTool()
{
   LevelBuilderBaseTool* tool = defaultTool;
   return tool ? activateTool(tool) : false;
}

// ==========================================================================
// History
// ==========================================================================
void LevelBuilderSceneEdit::undoStep()
{
   // A tool with undo of its own answers true and the scene's history stays put; false passes the
   // step on to that history.
   if (LevelBuilderBaseTool* tool = activeTool)
      if (tool->undo())
         return;
   if (UndoManager* manager = getUndoManager())
      manager->undoLast();
}

void LevelBuilderSceneEdit::redoStep()
{
   // The same order as undoStep, so both directions work on the same history as long as the tool
   // answers alike.
   if (LevelBuilderBaseTool* tool = activeTool)
      if (tool->redo())
         return;
   if (UndoManager* manager = getUndoManager())
      manager->redoLast();
}

// ==========================================================================
// Input
// ==========================================================================
bool LevelBuilderSceneEdit::onMouseEvent(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   // Window, mouse point and camera are stored before a tool is chosen, so code the tool calls
   // sees the values of this event. They are stored even when no tool is there to take it.
   lastWindow = window;
   mousePosition = status.worldPoint;
   if (window) {
      const plxVector centre = window->getCurrentCameraCentre();
      cameraPosition.set(centre.x, centre.y);
      cameraZoom = window->getCurrentCamera().zoom;
   }
   LevelBuilderBaseTool* tool = getToolFor(window);
   if (!tool)
      return false;
   typedef LevelBuilderMouseStatus S;
   // Hands the event to the one handler for its code. A code without a case, such as the initial
   // 0, is reported as not handled.
   switch (status.event) {
   case S::LeftDown: return tool->onMouseDown(window, status);
   case S::LeftUp: return tool->onMouseUp(window, status);
   case S::LeftDragged: return tool->onMouseDragged(window, status);
   case S::Moved: return tool->onMouseMove(window, status);
   case S::RightDown: return tool->onRightMouseDown(window, status);
   case S::RightUp: return tool->onRightMouseUp(window, status);
   case S::RightDragged: return tool->onRightMouseDragged(window, status);
   case S::MiddleDown: return tool->onMiddleMouseDown(window, status);
   case S::MiddleUp: return tool->onMiddleMouseUp(window, status);
   case S::MiddleDragged: return tool->onMiddleMouseDragged(window, status);
   case S::WheelUp: return tool->onMouseWheelUp(window, status);
   case S::WheelDown: return tool->onMouseWheelDown(window, status);
   default: return false;
   }
}

bool LevelBuilderSceneEdit::onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   lastWindow = window;
   LevelBuilderBaseTool* tool = getToolFor(window);
   // With no tool a key press is reported as not handled, while onKeyRepeat and onKeyUp report
   // true in the same case.
   return tool ? tool->onKeyDown(window, event) : false;
}

bool LevelBuilderSceneEdit::onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   lastWindow = window;
   LevelBuilderBaseTool* tool = getToolFor(window);
   return tool ? tool->onKeyRepeat(window, event) : true;
}

bool LevelBuilderSceneEdit::onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   lastWindow = window;
   LevelBuilderBaseTool* tool = getToolFor(window);
   return tool ? tool->onKeyUp(window, event) : true;
}

// ==========================================================================
// Guides
// ==========================================================================
namespace
{
// Returns 0 when there are no guides, which looks the same as a guide at 0. On a tie the earlier
// guide wins: with 10 and 20 stored, 15 gives 10.
F32 closest(const Vector<F32>& guides, F32 value)
{
   if (guides.empty())
      return 0.0f;
   F32 best = guides[0];
   for (U32 i = 1; i < guides.size(); i++)
      if (std::fabs(guides[i] - value) < std::fabs(best - value))
         best = guides[i];
   return best;
}

void removeGuide(Vector<F32>& guides, F32 value)
{
   for (U32 i = 0; i < guides.size(); i++)
      if (std::fabs(guides[i] - value) < 0.0001f) {
         guides.erase_fast(i);
         return;
      }
}
}

F32 LevelBuilderSceneEdit::getClosestXGuide(F32 x) const
{
   return closest(xGuides, x);
}

F32 LevelBuilderSceneEdit::getClosestYGuide(F32 y) const
{
   return closest(yGuides, y);
}

void LevelBuilderSceneEdit::removeXGuide(F32 x)
{
   removeGuide(xGuides, x);
}

void LevelBuilderSceneEdit::removeYGuide(F32 y)
{
   removeGuide(yGuides, y);
}

// ==========================================================================
// Drawing
// ==========================================================================
void LevelBuilderSceneEdit::getGridSteps(F32 viewWidth, F32 viewHeight, F32& sx, F32& sy) const
{
   // The floor keeps a zero or negative grid size from reaching the divisions below.
   sx = std::fmax(gridSizeX, 0.0001f);
   sy = std::fmax(gridSizeY, 0.0001f);
   // Both axes are held to 64 lines: a tiny step on either would otherwise
   // draw millions of lines a frame.
   if (!(viewWidth > 0.0f) || !std::isfinite(viewWidth))
      viewWidth = 0.0f;
   // An infinite extent would keep the loops below doubling without reaching the limit, so it
   // counts as 0, as do NaN and negative values.
   if (!(viewHeight > 0.0f) || !std::isfinite(viewHeight))
      viewHeight = 0.0f;
   // Doubles both steps so the cells keep their shape: a width of 1000 at step 10 is 100 lines, so
   // both steps become 20 and 50 lines remain.
   while (viewWidth / sx > 64.0f) {
      sx *= 2.0f;
      sy *= 2.0f;
   }
   // Only the y step grows here. A height of 3000 at step 20 is 150 lines, then 75 at 40 and 37.5
   // at 80, so cells become taller than wide.
   while (viewHeight / sy > 64.0f)
      sy *= 2.0f;
}

void LevelBuilderSceneEdit::renderBackground(LevelBuilderSceneWindow* window)
{
   // Drawing uses canvas coordinates, so the window's own corner is converted first.
   const Point2I origin = window->localToGlobalCoord(Point2I(0, 0));
   xglDrawRectFill(RectI(origin, window->getExtent()), toColorI(fillColor));
   if (!gridVisible)
      return;
   const CameraView& camera = window->getCurrentCamera();
   const F32 x1 = camera.view[0], y1 = camera.view[1], x2 = camera.view[2], y2 = camera.view[3];
   const Point2I a = window->worldToCanvas(Point2F(x1, y1));
   const Point2I b = window->worldToCanvas(Point2F(x2, y2));
   F32 sx, sy;
   getGridSteps(x2 - x1, y2 - y1, sx, sy);
   const ColorI colour = toColorI(gridColor);
   // Lines start at a multiple of the step, so they stay put in the world as the camera moves. A
   // view from -25 with step 10 starts at trunc(-2.5) x 10 = -20. A grid size of 0 draws none.
   if (gridSizeX != 0.0f)
      for (F32 x = std::trunc(x1 / sx) * sx; x < x2; x += sx) {
         const S32 px = window->worldToCanvas(Point2F(x, y1)).x;
         xglDrawRectFill(RectI(px, a.y, 1, b.y - a.y), colour);
      }
   if (gridSizeY != 0.0f)
      for (F32 y = std::trunc(y1 / sy) * sy; y < y2; y += sy) {
         const S32 py = window->worldToCanvas(Point2F(x1, y)).y;
         xglDrawRectFill(RectI(a.x, py, b.x - a.x, 1), colour);
      }
}

// Reads a scene field holding two numbers. A missing scene, an empty field or text of another form
// gives the fallback.
Point2F LevelBuilderSceneEdit::readCameraField(plxSceneGraph* scene, const char* field, Point2F fallback)
{
   const char* text = scene ? scene->getDataField(StringTable->insert(field, false), nullptr) : nullptr;
   if (!text || !*text)
      return fallback;
   F32 x, y;
   char extra;
   // The trailing %c catches leftovers. "10 20" converts two items and is accepted, "10" converts
   // one and "10 20 30" three, and both of these give the fallback.
   if (std::sscanf(text, "%f %f %c", &x, &y, &extra) != 2)
      return fallback;
   return Point2F(x, y);
}

void LevelBuilderSceneEdit::renderForeground(LevelBuilderSceneWindow* window)
{
   // Half the grid colour, with alpha set to 1, sets these lines apart from the grid however
   // transparent the grid is.
   ColorF half(gridColor.red * 0.5f, gridColor.green * 0.5f, gridColor.blue * 0.5f, 1.0f);
   const ColorI colour = toColorI(half);
   if (cameraVisible) {
      plxSceneGraph* scene = window->getSceneGraph();
      const Point2F centre = readCameraField(scene, "cameraPosition", Point2F(0, 0));
      // Without usable fields the frame is 100 by 75 about the origin, from (-50, -37.5) to (50,
      // 37.5).
      const Point2F size = readCameraField(scene, "cameraSize", Point2F(100, 75));
      const Point2I a = window->worldToCanvas(Point2F(centre.x - size.x / 2, centre.y - size.y / 2));
      const Point2I b = window->worldToCanvas(Point2F(centre.x + size.x / 2, centre.y + size.y / 2));
      const S32 w = b.x - a.x, h = b.y - a.y;
      // Four thin bars make the outer frame, two measured from corner a and two from corner b.
      xglDrawRectFillCorners(a, Point2I(a.x + 2, a.y + h), colour);
      xglDrawRectFillCorners(a, Point2I(a.x + w, a.y + 2), colour);
      xglDrawRectFillCorners(Point2I(b.x - 2, b.y - h), b, colour);
      xglDrawRectFillCorners(Point2I(b.x - w, b.y - 2), b, colour);
      // The inner frame lies a tenth in from each side: a width of 400 pixels gives 40 on the left
      // and right and leaves 320.
      const S32 ix = S32(F32(w) * 0.1f), iy = S32(F32(h) * 0.1f);
      xglDrawRectCorners(Point2I(a.x + ix, a.y + iy), Point2I(b.x - ix, b.y - iy), colour);
   }
   if (guidesVisible) {
      const CameraView& camera = window->getCurrentCamera();
      const F32 x1 = camera.view[0], y1 = camera.view[1], x2 = camera.view[2], y2 = camera.view[3];
      const Point2I a = window->worldToCanvas(Point2F(x1, y1));
      const Point2I b = window->worldToCanvas(Point2F(x2, y2));
      const Point2I o = window->worldToCanvas(Point2F(0, 0));
      // An origin line is drawn only when zero lies strictly inside the view on that axis.
      if (x1 < 0.0f && 0.0f < x2)
         xglDrawRectFillCorners(Point2I(o.x - 1, a.y), Point2I(o.x + 1, b.y), colour);
      if (y1 < 0.0f && 0.0f < y2)
         xglDrawRectFillCorners(Point2I(a.x, o.y - 1), Point2I(b.x, o.y + 1), colour);
   }
   // The tool draws last, over the frame and the lines. It is the same tool that gets this
   // window's events.
   if (LevelBuilderBaseTool* tool = getToolFor(window))
      tool->onRenderOverlay(window);
}
