#pragma once
// Objects resized by a handle: each one's size, position and flips before
// and after.
#include "editors/levelBuilder/tools/selectionUndoAction.h"
#include "math/mPoint2.h"

class UndoScaleAction : public SelectionUndoAction
{
   typedef SelectionUndoAction Parent;

public:
   struct State
   {
      Point2F size;
      Point2F position;
      bool flipX;
      bool flipY;
   };
   struct Record
   {
      plxSceneObject* object;
      State start;
      State end;
   };

   UndoScaleAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

   void addObject(plxSceneObject* object);
   void setFinal(plxSceneObject* object);
   const Vector<Record>& getRecords() const { return records; }

   void undo() override;
   void redo() override;
   void onDeleteNotify(SimObject* object) override;

private:
   void apply(bool toStart);

   Vector<Record> records;
};
