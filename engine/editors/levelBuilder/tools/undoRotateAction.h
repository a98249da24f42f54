#pragma once
// Objects turned by a handle: each one's rotation (degrees) before and after.
#include "editors/levelBuilder/tools/selectionUndoAction.h"

class UndoRotateAction : public SelectionUndoAction
{
   typedef SelectionUndoAction Parent;

public:
   struct Record
   {
      plxSceneObject* object;
      F32 start;
      F32 end;
   };

   UndoRotateAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

   void addObject(plxSceneObject* object);
   void setFinal(plxSceneObject* object);
   const Vector<Record>& getRecords() const { return records; }

   void undo() override;
   void redo() override;
   void onDeleteNotify(SimObject* object) override;

private:
   Vector<Record> records;
};
