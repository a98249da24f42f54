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

void SelectionUndoAction::watch(SimObject* object)
{
   if (!object)
      return;
   for (NotifyEntry* e = mNotifyList; e; e = e->next)
      if (e->type == NotifyEntry::ClearNotify && e->ptr == object)
         return;
   deleteNotify(object);
}

void SelectionUndoAction::leaveWhenEmpty(bool empty)
{
   if (empty)
      if (UndoManager* manager = getUndoManager())
         manager->removeAction(this);
}

void SelectionUndoAction::spatialChanged(plxSceneObject* object)
{
   if (LevelBuilderSceneEdit* edit = sceneEdit)
      edit->onObjectSpatialChanged(object);
   else
      object->updateSpatialConfig(true);
}

// ==========================================================================
// UndoMoveAction
// ==========================================================================
UndoMoveAction::UndoMoveAction(LevelBuilderSceneEdit* edit, const char* name) : SelectionUndoAction(edit, name)
{
}

void UndoMoveAction::addObject(plxSceneObject* object)
{
   if (!object || findRecord(records, object))
      return;
   const Point2F p = pointOf(object->getPosition());
   records.push_back(Record{object, p, p});
   watch(object);
}

void UndoMoveAction::setFinal(plxSceneObject* object)
{
   if (Record* r = findRecord(records, object))
      r->end = pointOf(object->getPosition());
}

void UndoMoveAction::undo()
{
   const Vector<Record> copy = records;
   for (const Record& r : copy) {
      if (!findRecord(records, r.object))
         continue;
      r.object->setPositionVector(plxVector(r.start.x, r.start.y));
      spatialChanged(r.object);
   }
}

void UndoMoveAction::redo()
{
   const Vector<Record> copy = records;
   for (const Record& r : copy) {
      if (!findRecord(records, r.object))
         continue;
      r.object->setPositionVector(plxVector(r.end.x, r.end.y));
      spatialChanged(r.object);
   }
}

void UndoMoveAction::onDeleteNotify(SimObject* object)
{
   dropRecord(records, object);
   leaveWhenEmpty(records.empty());
}

// ==========================================================================
// UndoScaleAction
// ==========================================================================
UndoScaleAction::UndoScaleAction(LevelBuilderSceneEdit* edit, const char* name) : SelectionUndoAction(edit, name)
{
}

namespace
{
UndoScaleAction::State stateOf(plxSceneObject* object)
{
   return UndoScaleAction::State{pointOf(object->getSize()), pointOf(object->getPosition()), object->getFlipX(),
                                 object->getFlipY()};
}
}

void UndoScaleAction::addObject(plxSceneObject* object)
{
   if (!object || findRecord(records, object))
      return;
   const State s = stateOf(object);
   records.push_back(Record{object, s, s});
   watch(object);
}

void UndoScaleAction::setFinal(plxSceneObject* object)
{
   if (Record* r = findRecord(records, object))
      r->end = stateOf(object);
}

void UndoScaleAction::apply(bool toStart)
{
   const Vector<Record> copy = records;
   for (const Record& r : copy) {
      if (!findRecord(records, r.object))
         continue;
      const State& s = toStart ? r.start : r.end;
      r.object->setSizeVector(plxVector(s.size.x, s.size.y));
      r.object->setPositionVector(plxVector(s.position.x, s.position.y));
      r.object->setFlipX(s.flipX);
      r.object->setFlipY(s.flipY);
      spatialChanged(r.object);
   }
}

void UndoScaleAction::undo()
{
   apply(true);
}

void UndoScaleAction::redo()
{
   apply(false);
}

void UndoScaleAction::onDeleteNotify(SimObject* object)
{
   dropRecord(records, object);
   leaveWhenEmpty(records.empty());
}

// ==========================================================================
// UndoRotateAction
// ==========================================================================
UndoRotateAction::UndoRotateAction(LevelBuilderSceneEdit* edit, const char* name) : SelectionUndoAction(edit, name)
{
}

void UndoRotateAction::addObject(plxSceneObject* object)
{
   if (!object || findRecord(records, object))
      return;
   records.push_back(Record{object, object->getRotation(), object->getRotation()});
   watch(object);
}

void UndoRotateAction::setFinal(plxSceneObject* object)
{
   if (Record* r = findRecord(records, object))
      r->end = object->getRotation();
}

void UndoRotateAction::undo()
{
   const Vector<Record> copy = records;
   for (const Record& r : copy) {
      if (!findRecord(records, r.object))
         continue;
      r.object->setRotation(r.start);
      spatialChanged(r.object);
   }
}

void UndoRotateAction::redo()
{
   const Vector<Record> copy = records;
   for (const Record& r : copy) {
      if (!findRecord(records, r.object))
         continue;
      r.object->setRotation(r.end);
      spatialChanged(r.object);
   }
}

void UndoRotateAction::onDeleteNotify(SimObject* object)
{
   dropRecord(records, object);
   leaveWhenEmpty(records.empty());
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
   dropEntry(oldObjects, object);
   dropEntry(newObjects, object);
   leaveWhenEmpty(oldObjects.empty() && newObjects.empty());
}
