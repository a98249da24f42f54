#pragma once
// Edits the link points of one object, shown framed and unrotated: a click
// adds one, a drag moves it, a right click removes it or dismounts a child
// that lies under the pointer too.
#include "editors/levelBuilder/levelBuilderBaseTool.h"
#include "editors/levelBuilder/tools/levelBuilderToolView.h"

class plxSceneObject;

class LevelBuilderLinkPointTool : public LevelBuilderBaseTool
{
   typedef LevelBuilderBaseTool Parent;

public:
   LevelBuilderLinkPointTool();
   ~LevelBuilderLinkPointTool() override;
   DECLARE_CONOBJECT(LevelBuilderLinkPointTool);

   bool onAcquireObject(SimObject* object) override;
   void onRelinquishObject(SimObject* object) override;
   bool onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onRightMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   /// Begins editing the object (only with a window).
   void editObject(plxSceneObject* object);
   void finishEdit();
   plxSceneObject* getEditedObject() const { return editedObject; }
   S32 getSelectedIndex() const { return selected; }

private:
   bool editingIn(LevelBuilderSceneWindow* window) const;
   /// The index of the link point whose handle holds the window point, -1 for none.
   S32 hitLinkPoint(const Point2I& point) const;
   void dropPending();

   SimObjectPtr<LevelBuilderSceneWindow> sceneWindow;
   SimObjectPtr<plxSceneObject> editedObject;
   LevelBuilderToolView::SavedCamera savedCamera;
   F32 savedRotation = 0.0f;
   S32 selected = -1;
   /// The step being made by the press in progress; owned until committed.
   UndoAction* pendingAction = nullptr;
   bool pendingIsAdd = false;
   bool changed = false;
};
