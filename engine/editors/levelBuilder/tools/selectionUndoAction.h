#pragma once
// The base of the selection tool's steps: they watch every object they
// record, forget one that is deleted, and leave their history once nothing
// they record is left.
#include <unordered_map>

#include "editors/util/undo.h"

class LevelBuilderSceneEdit;
class plxSceneObject;

class SelectionUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   SelectionUndoAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

protected:
   /// Tells the scene edit an object was moved, sized or turned back.
   void spatialChanged(plxSceneObject* object);

   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;
};

/// A step that records one state of each object at its start and at its end
/// and puts either back. The moves, scales and rotations differ only in the
/// state they read from an object and write into it.
template <class State>
class ObjectStateUndoAction : public SelectionUndoAction
{
   typedef SelectionUndoAction Parent;

public:
   struct Record
   {
      plxSceneObject* object;
      State start;
      State end;
   };

   ObjectStateUndoAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName) : Parent(sceneEdit, actionName) {}

   /// Records the object's state as both start and end (once per object).
   void addObject(plxSceneObject* object);
   /// Takes the object's state as its end.
   void setFinal(plxSceneObject* object);
   const Vector<Record>& getRecords() const { return records; }

   void undo() override { apply(true); }
   void redo() override { apply(false); }
   void onDeleteNotify(SimObject* object) override;

protected:
   virtual State read(plxSceneObject* object) const = 0;
   virtual void write(plxSceneObject* object, const State& state) const = 0;

private:
   void apply(bool toStart);
   Record* findRecord(plxSceneObject* object);

   Vector<Record> records;
   /// Where each recorded object's record lies in `records`: a step over
   /// thousands of objects finds each one's record in a step, when it is
   /// built, finished, undone and redone and when an object is deleted.
   std::unordered_map<const SimObject*, U32> recordAt;
};
