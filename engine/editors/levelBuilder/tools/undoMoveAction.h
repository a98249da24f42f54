#pragma once
// Objects moved by a drag or nudged by keys, with where each began and ended.
#include "editors/levelBuilder/tools/selectionUndoAction.h"
#include "math/mPoint2.h"

class UndoMoveAction : public ObjectStateUndoAction<Point2F>
{
public:
   UndoMoveAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

protected:
   Point2F read(plxSceneObject* object) const override;
   void write(plxSceneObject* object, const Point2F& position) const override;
};
