#pragma once
// Objects resized by a handle: each one's size, position and flips before
// and after.
#include "editors/levelBuilder/tools/selectionUndoAction.h"
#include "math/mPoint2.h"

struct UndoScaleState
{
   Point2F size;
   Point2F position;
   bool flipX;
   bool flipY;
};

class UndoScaleAction : public ObjectStateUndoAction<UndoScaleState>
{
public:
   typedef UndoScaleState State;

   UndoScaleAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

protected:
   State read(plxSceneObject* object) const override;
   void write(plxSceneObject* object, const State& state) const override;
};
