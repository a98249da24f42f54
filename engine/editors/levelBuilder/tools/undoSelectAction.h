#pragma once
// A change of the acquired objects: those acquired before it and after it.
#include "editors/levelBuilder/tools/selectionUndoAction.h"

class UndoSelectAction : public SelectionUndoAction
{
   typedef SelectionUndoAction Parent;

public:
   UndoSelectAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

   void addOldObject(plxSceneObject* object);
   void addNewObject(plxSceneObject* object);
   const Vector<plxSceneObject*>& getOldObjects() const { return oldObjects; }
   const Vector<plxSceneObject*>& getNewObjects() const { return newObjects; }

   void undo() override;
   void redo() override;
   void onDeleteNotify(SimObject* object) override;

private:
   void reacquire(const Vector<plxSceneObject*>& objects);

   Vector<plxSceneObject*> oldObjects;
   Vector<plxSceneObject*> newObjects;
};
