#pragma once
// Objects turned by a handle: each one's rotation (degrees) before and after.
#include "editors/levelBuilder/tools/selectionUndoAction.h"

class UndoRotateAction : public ObjectStateUndoAction<F32>
{
public:
   UndoRotateAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

protected:
   F32 read(plxSceneObject* object) const override;
   void write(plxSceneObject* object, const F32& rotation) const override;
};
