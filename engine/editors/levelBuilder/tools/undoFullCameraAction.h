#pragma once
// A whole activation of the camera tool in the editor's history: writes the
// scene's camera fields back or forward. It outlives the tool and may outlive
// the scene, so both are held by references that clear on deletion.
#include "editors/util/undo.h"
#include "math/mPoint2.h"

class LevelBuilderCameraTool;
class plxSceneGraph;

class UndoFullCameraAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoFullCameraAction(LevelBuilderCameraTool* tool, plxSceneGraph* scene, const Point2F& oldPosition,
                        const Point2F& oldSize);

   void setNew(const Point2F& position, const Point2F& size);
   bool hasChanged() const;
   void undo() override;
   void redo() override;

private:
   void apply(const Point2F& position, const Point2F& size);

   SimObjectPtr<LevelBuilderCameraTool> tool;
   SimObjectPtr<plxSceneGraph> scene;
   Point2F oldPosition, oldSize;
   Point2F newPosition, newSize;
};
