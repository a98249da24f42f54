#pragma once
// Edits the link points of one object, shown framed and unrotated: a click
// adds one, a drag moves it, a right click removes it or dismounts a child
// that lies under the pointer too.
#include "editors/levelBuilder/tools/levelBuilderObjectEditTool.h"

class plxSceneObject;

class LevelBuilderLinkPointTool : public LevelBuilderObjectEditTool<LevelBuilderBaseTool>
{
   typedef LevelBuilderObjectEditTool<LevelBuilderBaseTool> Parent;

public:
   LevelBuilderLinkPointTool();
   ~LevelBuilderLinkPointTool() override;
   DECLARE_CONOBJECT(LevelBuilderLinkPointTool);

   bool onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onRightMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;

   void editObject(plxSceneObject* object) override;
   void finishEdit() override;
   S32 getSelectedIndex() const { return selected; }

private:
   /// The index of the link point whose handle holds the window point, -1 for none.
   S32 hitLinkPoint(const Point2I& point) const;
   void dropPending();

   S32 selected = -1;
   /// The step being made by the press in progress; owned until committed.
   UndoAction* pendingAction = nullptr;
   bool pendingIsAdd = false;
   bool changed = false;
};
