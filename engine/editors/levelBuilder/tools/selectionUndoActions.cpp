// The selection tool's steps: moves, nudges, scales, rotations and changes
// of the acquired objects.
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/tools/undoMoveAction.h"
#include "editors/levelBuilder/tools/undoRotateAction.h"
#include "editors/levelBuilder/tools/undoScaleAction.h"
#include "editors/levelBuilder/tools/undoSelectAction.h"
#include "plx/core/plxSceneObject.h"

namespace
{
Point2F pointOf(const plxVector& v)
{
   return Point2F(v.x, v.y);
}
}

// ==========================================================================
// SelectionUndoAction
// ==========================================================================
SelectionUndoAction::SelectionUndoAction(LevelBuilderSceneEdit* edit, const char* name)
   : UndoAction(name), sceneEdit(edit)
{
}

void SelectionUndoAction::spatialChanged(plxSceneObject* object)
{
   // The scene edit may be gone while the step lives on; the object then updates its spatial data
   // directly.
   if (LevelBuilderSceneEdit* edit = sceneEdit)
      edit->onObjectSpatialChanged(object);
   else
      object->updateSpatialConfig(true);
}

// ==========================================================================
// ObjectStateUndoAction
// ==========================================================================
template <class State>
typename ObjectStateUndoAction<State>::Record* ObjectStateUndoAction<State>::findRecord(plxSceneObject* object)
{
   // The result points into `records`, so it must not be kept across a call that adds or removes a
   // record.
   const auto found = recordAt.find(object);
   return found == recordAt.end() ? nullptr : &records[found->second];
}

template <class State>
void ObjectStateUndoAction<State>::addObject(plxSceneObject* object)
{
   // The index stored is the place the push below will fill, so nothing may be added in between. A
   // second call for the same object fails to emplace and leaves its first start state alone.
   if (!object || !recordAt.emplace(object, records.size()).second)
      return;
   const State state = read(object);
   records.push_back(Record{object, state, state});
   // Watching is what brings onDeleteNotify, which keeps deleted objects out of `records` and
   // `recordAt`.
   watch(object);
}

template <class State>
void ObjectStateUndoAction<State>::setFinal(plxSceneObject* object)
{
   // An object that was never added, or has since been deleted, is passed over.
   if (Record* r = findRecord(object))
      r->end = read(object);
}

template <class State>
void ObjectStateUndoAction<State>::apply(bool toStart)
{
   // The notices of one object's change may delete another recorded one.
   const Vector<Record> copy = records;
   for (const Record& r : copy) {
      // The copy may still hold pointers to deleted objects. They are only looked up by address
      // here, and nothing reads the object unless its record still exists.
      if (!recordAt.count(r.object))
         continue;
      write(r.object, toStart ? r.start : r.end);
      spatialChanged(r.object);
   }
}

template <class State>
void ObjectStateUndoAction<State>::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   // The last record moves into the freed place.
   const auto found = recordAt.find(object);
   if (found != recordAt.end()) {
      const U32 at = found->second;
      recordAt.erase(found);
      // With three records, deleting the one at 0 moves the record at 2 into its place and sets
      // that object's index to 0. When the deleted record is the last one, there is nothing to
      // move.
      if (at + 1 < records.size()) {
         records[at] = records.last();
         recordAt[records[at].object] = at;
      }
      records.pop_back();
   }
   // Comes after the removal so that the test sees what is left, and last because the step may
   // leave its history here.
   leaveWhenEmpty(records.empty());
}

// The template's bodies are in this source file, so other files can link only against the state
// types instantiated here. A step with a new state type needs its own line.
template class ObjectStateUndoAction<Point2F>;
template class ObjectStateUndoAction<F32>;
template class ObjectStateUndoAction<UndoScaleState>;

// ==========================================================================
// The moves, scales and rotations
// ==========================================================================
UndoMoveAction::UndoMoveAction(LevelBuilderSceneEdit* edit, const char* name) : ObjectStateUndoAction(edit, name)
{
}

Point2F UndoMoveAction::read(plxSceneObject* object) const
{
   return pointOf(object->getPosition());
}

void UndoMoveAction::write(plxSceneObject* object, const Point2F& position) const
{
   object->setPositionVector(plxVector(position.x, position.y));
}

UndoScaleAction::UndoScaleAction(LevelBuilderSceneEdit* edit, const char* name) : ObjectStateUndoAction(edit, name)
{
}

UndoScaleAction::State UndoScaleAction::read(plxSceneObject* object) const
{
   // The position is recorded along with the size, because a resize can also shift the object's
   // centre and undoing the size alone would leave it displaced.
   return State{pointOf(object->getSize()), pointOf(object->getPosition()), object->getFlipX(), object->getFlipY()};
}

void UndoScaleAction::write(plxSceneObject* object, const State& state) const
{
   object->setSizeVector(plxVector(state.size.x, state.size.y));
   object->setPositionVector(plxVector(state.position.x, state.position.y));
   object->setFlipX(state.flipX);
   object->setFlipY(state.flipY);
}

UndoRotateAction::UndoRotateAction(LevelBuilderSceneEdit* edit, const char* name) : ObjectStateUndoAction(edit, name)
{
}

F32 UndoRotateAction::read(plxSceneObject* object) const
{
   return object->getRotation();
}

void UndoRotateAction::write(plxSceneObject* object, const F32& rotation) const
{
   object->setRotation(rotation);
}

// ==========================================================================
// UndoSelectAction
// ==========================================================================
UndoSelectAction::UndoSelectAction(LevelBuilderSceneEdit* edit, const char* name) : SelectionUndoAction(edit, name)
{
}

void UndoSelectAction::ObjectList::add(plxSceneObject* object)
{
   // emplace fails for an object already listed, which sets `repeats` for good. The map then knows
   // only the first place of that object.
   repeats = !at.emplace(object, entries.size()).second || repeats;
   entries.push_back(object);
}

void UndoSelectAction::ObjectList::drop(const SimObject* object)
{
   // With repeats the map cannot give every place, so the whole list is searched and the map is no
   // longer kept up to date.
   if (repeats) {
      for (U32 i = 0; i < entries.size(); i++)
         if (entries[i] == object) {
            entries[i] = entries.last();
            entries.pop_back();
            // Looks at this place again, since the entry moved in from the end may be the same
            // object. At 0 the unsigned index wraps, and the loop's increment brings it back to 0.
            i--;
         }
      return;
   }
   const auto found = at.find(object);
   if (found == at.end())
      return;
   const U32 place = found->second;
   at.erase(found);
   // Dropping A from A, B, C leaves C, B and sets C's place to 0, so the order of the entries is
   // not kept.
   if (place + 1 < entries.size()) {
      entries[place] = entries.last();
      at[entries[place]] = place;
   }
   entries.pop_back();
}

void UndoSelectAction::addOldObject(plxSceneObject* object)
{
   if (!object)
      return;
   oldObjects.add(object);
   watch(object);
}

void UndoSelectAction::addNewObject(plxSceneObject* object)
{
   if (!object)
      return;
   newObjects.add(object);
   watch(object);
}

void UndoSelectAction::reacquire(const Vector<plxSceneObject*>& objects)
{
   LevelBuilderSceneEdit* edit = sceneEdit;
   if (!edit)
      return;
   // A deletion during the loop calls onDeleteNotify, which shrinks and reorders the original
   // list, so the loop runs over a copy.
   const Vector<plxSceneObject*> copy = objects;
   edit->relinquishObject(nullptr);
   for (plxSceneObject* object : copy) {
      // A callback of an earlier acquisition may delete a later object: every
      // object the step records is watched until it is deleted, so a gone
      // one is passed over before anything reads it.
      if (!isWatched(object))
         continue;
      SimObject* guard = object;
      // The registered reference is set to null if the object is deleted while it is being
      // acquired. Unregistering is then skipped, as it would call into a deleted object.
      object->registerReference(&guard);
      edit->acquireObjectInternal(object);
      if (guard)
         object->unregisterReference(&guard);
      // A callback may also delete the scene edit. The plain pointer would not show that, so it is
      // read again from the member after each acquisition.
      if (!(edit = sceneEdit))
         return;
   }
}

void UndoSelectAction::undo()
{
   reacquire(oldObjects.entries);
}

void UndoSelectAction::redo()
{
   reacquire(newObjects.entries);
}

void UndoSelectAction::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   // An object may be in both lists, so it is dropped from each.
   oldObjects.drop(object);
   newObjects.drop(object);
   // The step stays while either list still has an object, since undo or redo can then still
   // select something.
   leaveWhenEmpty(oldObjects.entries.empty() && newObjects.entries.empty());
}
