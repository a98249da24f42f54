#pragma once
// Places one object's sort point (the local point layer sorting uses) with
// a click or a drag while the object is shown framed and unrotated.
#include "editors/levelBuilder/levelBuilderBaseTool.h"
#include "editors/levelBuilder/tools/levelBuilderToolView.h"

class plxSceneObject;
class UndoSortPointMoveAction;

class LevelBuilderSortPointTool : public LevelBuilderBaseTool
{
   typedef LevelBuilderBaseTool Parent;

public:
   LevelBuilderSortPointTool();
   ~LevelBuilderSortPointTool() override;
   DECLARE_CONOBJECT(LevelBuilderSortPointTool);

   bool onAcquireObject(SimObject* object) override;
   void onRelinquishObject(SimObject* object) override;
   bool onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   /// Begins editing the object (only with a window).
   void editObject(plxSceneObject* object);
   void finishEdit();
   plxSceneObject* getEditedObject() const { return editedObject; }

private:
   bool editingIn(LevelBuilderSceneWindow* window) const;
   void dropPending();

   SimObjectPtr<LevelBuilderSceneWindow> sceneWindow;
   SimObjectPtr<plxSceneObject> editedObject;
   LevelBuilderToolView::SavedCamera savedCamera;
   F32 savedRotation = 0.0f;
   /// The step being made by the press in progress; owned until committed.
   UndoSortPointMoveAction* pendingAction = nullptr;
   bool changed = false;
};
