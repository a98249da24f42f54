#pragma once
// Places one object's sort point (the local point layer sorting uses) with
// a click or a drag while the object is shown framed and unrotated.
#include "editors/levelBuilder/tools/levelBuilderObjectEditTool.h"

class plxSceneObject;
class UndoSortPointMoveAction;

class LevelBuilderSortPointTool : public LevelBuilderObjectEditTool<LevelBuilderBaseTool>
{
   typedef LevelBuilderObjectEditTool<LevelBuilderBaseTool> Parent;

public:
   LevelBuilderSortPointTool();
   ~LevelBuilderSortPointTool() override;
   DECLARE_CONOBJECT(LevelBuilderSortPointTool);

   bool onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;

   void editObject(plxSceneObject* object) override;
   void finishEdit() override;

private:
   void dropPending();

   /// The step being made by the press in progress; owned until committed.
   UndoSortPointMoveAction* pendingAction = nullptr;
   bool changed = false;
};
