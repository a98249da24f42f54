#pragma once
// The base of the selection tool's steps: they watch every object they
// record, forget one that is deleted, and leave their history once nothing
// they record is left.
#include "editors/util/undo.h"

class LevelBuilderSceneEdit;
class plxSceneObject;

class SelectionUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   SelectionUndoAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

protected:
   void watch(SimObject* object);
   /// Called last by a delete notice: may destroy the action.
   void leaveWhenEmpty(bool empty);
   /// Tells the scene edit an object was moved, sized or turned back.
   void spatialChanged(plxSceneObject* object);

   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;
};
