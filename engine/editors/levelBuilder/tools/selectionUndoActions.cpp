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
template <class R>
R* findRecord(Vector<R>& records, plxSceneObject* object)
{
   for (R& r : records)
      if (r.object == object)
         return &r;
   return nullptr;
}

/// Removes the object's record, the last record moving into its place.
template <class R>
void dropRecord(Vector<R>& records, SimObject* object)
{
   for (U32 i = 0; i < records.size(); i++)
      if (records[i].object == object) {
         records[i] = records.last();
         records.pop_back();
         return;
      }
}

void dropEntry(Vector<plxSceneObject*>& list, SimObject* object)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == object) {
         list[i] = list.last();
         list.pop_back();
         i--;
      }
}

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
   if (LevelBuilderSceneEdit* edit = sceneEdit)
      edit->onObjectSpatialChanged(object);
   else
      object->updateSpatialConfig(true);
}

// ==========================================================================
// ObjectStateUndoAction
// ==========================================================================
template <class State>
void ObjectStateUndoAction<State>::addObject(plxSceneObject* object)
{
   if (!object || findRecord(records, object))
      return;
   const State state = read(object);
   records.push_back(Record{object, state, state});
   watch(object);
}

template <class State>
void ObjectStateUndoAction<State>::setFinal(plxSceneObject* object)
{
   if (Record* r = findRecord(records, object))
      r->end = read(object);
}

template <class State>
void ObjectStateUndoAction<State>::apply(bool toStart)
{
   // The notices of one object's change may delete another recorded one.
   const Vector<Record> copy = records;
   for (const Record& r : copy) {
      if (!findRecord(records, r.object))
         continue;
      write(r.object, toStart ? r.start : r.end);
      spatialChanged(r.object);
   }
}

template <class State>
void ObjectStateUndoAction<State>::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   dropRecord(records, object);
   leaveWhenEmpty(records.empty());
}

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

void UndoSelectAction::addOldObject(plxSceneObject* object)
{
   if (!object)
      return;
   oldObjects.push_back(object);
   watch(object);
}

void UndoSelectAction::addNewObject(plxSceneObject* object)
{
   if (!object)
      return;
   newObjects.push_back(object);
   watch(object);
}

void UndoSelectAction::reacquire(const Vector<plxSceneObject*>& objects)
{
   LevelBuilderSceneEdit* edit = sceneEdit;
   if (!edit)
      return;
   const Vector<plxSceneObject*> copy = objects;
   edit->relinquishObject(nullptr);
   for (plxSceneObject* object : copy) {
      // A callback of an earlier acquisition may delete a later object.
      SimObject* guard = object;
      object->registerReference(&guard);
      bool alive = false;
      for (plxSceneObject* o : objects)
         alive = alive || o == object;
      if (alive)
         edit->acquireObjectInternal(object);
      if (guard)
         object->unregisterReference(&guard);
      if (!(edit = sceneEdit))
         return;
   }
}

void UndoSelectAction::undo()
{
   reacquire(oldObjects);
}

void UndoSelectAction::redo()
{
   reacquire(newObjects);
}

void UndoSelectAction::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   dropEntry(oldObjects, object);
   dropEntry(newObjects, object);
   leaveWhenEmpty(oldObjects.empty() && newObjects.empty());
}
