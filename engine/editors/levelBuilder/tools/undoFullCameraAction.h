#pragma once
// A whole activation of the camera tool in the editor's history: writes the
// scene's camera fields back or forward. It outlives the tool and may outlive
// the scene, so both are held by references that clear on deletion.
#include "editors/levelBuilder/tools/undoCameraAction.h"

class plxSceneGraph;

class UndoFullCameraAction : public UndoCameraAction
{
   typedef UndoCameraAction Parent;

public:
   UndoFullCameraAction(LevelBuilderCameraTool* tool, plxSceneGraph* scene, const Point2F& oldPosition,
                        const Point2F& oldSize);

protected:
   void apply(const Point2F& position, const Point2F& size) override;

   SimObjectPtr<plxSceneGraph> scene;
};
