#pragma once
// Edits the nodes of one path in a level-builder window: a click on empty
// space inserts a node between its neighbours, a drag moves a node with grid
// snapping, a right click removes one, and on Bezier paths each node's
// tangent handle turns and stretches it. Every change is one step of the
// scene edit's history.
#include "editors/levelBuilder/levelBuilderBaseEditTool.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/content/plxPath.h"

class LevelBuilderPathEditTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   LevelBuilderPathEditTool();
   ~LevelBuilderPathEditTool() override;
   DECLARE_CONOBJECT(LevelBuilderPathEditTool);

   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onRightMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   /// Takes `path` for editing when the tool has a window.
   void editObject(plxPath* path);
   /// Recomputes the path's box, reports it moved and lets it go.
   void finishEdit();
   plxPath* getEditedPath() const { return path; }
   S32 getSelectedNode() const { return selectedNode; }

   // The geometry, open for the tests.
   /// The first node whose marker square holds the world point, or -1.
   static S32 findNode(plxPath* path, Point2F point);
   /// -1 or 1 for the handle end within reach of the point, else 0.
   static S32 findHandle(const plxPath::PathNode& node, Point2F point);
   /// The ends -1 and 1 of a node's tangent handle.
   static void getHandleEnds(const plxPath::PathNode& node, Point2F& minusEnd, Point2F& plusEnd);
   static S32 findNearestNode(plxPath* path, Point2F point);
   /// Where a node placed at the point is inserted (before that index).
   static S32 findInsertionIndex(plxPath* path, Point2F point);

private:
   bool takes(LevelBuilderSceneWindow* window) const { return path && window && window == sceneWindow; }
   void dropPending();

   enum PendingKind
   {
      PendingNone,
      PendingAdd,
      PendingMove,
      PendingRotate,
   };

   SimObjectPtr<LevelBuilderSceneWindow> sceneWindow;
   SimObjectPtr<plxPath> path;
   S32 selectedNode = -1;
   S32 handle = 0;
   F32 startRotation = 0.0f;
   Point2F startVector = Point2F(0, 0);
   UndoAction* pending = nullptr;
   PendingKind pendingKind = PendingNone;
   bool changed = false;
};
