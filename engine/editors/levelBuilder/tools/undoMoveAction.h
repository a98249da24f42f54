#pragma once
// Objects moved by a drag or nudged by keys, with where each began and ended.
#include "editors/levelBuilder/tools/selectionUndoAction.h"
#include "math/mPoint2.h"

class UndoMoveAction : public SelectionUndoAction
{
   typedef SelectionUndoAction Parent;

public:
   struct Record
   {
      plxSceneObject* object;
      Point2F start;
      Point2F end;
   };

   UndoMoveAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

   void addObject(plxSceneObject* object);
   void setFinal(plxSceneObject* object);
   const Vector<Record>& getRecords() const { return records; }

   void undo() override;
   void redo() override;
   void onDeleteNotify(SimObject* object) override;

private:
   Vector<Record> records;
};
