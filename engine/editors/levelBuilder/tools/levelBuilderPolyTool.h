#pragma once
// Edits the custom collision polygon of one scene object in the object's
// local space (-1..+1 across its area), framed by the camera and shown
// unrotated and unflipped. The polygon stays convex at every step; single
// vertex edits go into the tool's own history while the edit lasts, and the
// finished edit is one step of the scene edit's history.
#include "editors/levelBuilder/tools/levelBuilderObjectEditTool.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "math/mRect.h"
#include "plx/util/plxMath.h"

#include "plx/core/plxSceneObject.h"

class LevelBuilderPolyTool : public LevelBuilderObjectEditTool<LevelBuilderBaseTool>
{
   typedef LevelBuilderObjectEditTool<LevelBuilderBaseTool> Parent;

public:
   static constexpr S32 MaxVertices = 64;

   LevelBuilderPolyTool();
   ~LevelBuilderPolyTool() override;
   DECLARE_CONOBJECT(LevelBuilderPolyTool);

   /// Any relinquished object moves the edit on while the tool overrides
   /// its window, not only the edited one.
   void onRelinquishObject(SimObject* object) override;
   bool onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onRightMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onRightMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onRightMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;

   /// Neither a tile map nor a particle emitter.
   static bool canEdit(SimObject* object);
   /// True when every turn of the closed point list goes the same way.
   static bool isConvex(const Vector<plxVector>& points);

   void editObject(plxSceneObject* object) override;
   void finishEdit() override;
   void cancelEdit();
   /// Replaces the list with a regular polygon (no history step).
   void setPolyPrimitive(S32 edges);

   const Vector<plxVector>& getVertices() const { return vertices; }
   S32 getVertexCount() const { return S32(vertices.size()); }
   const plxVector& getLocalMousePosition() const { return localMouse; }

   // The vertex steps of the tool's own history work through these.
   void insertVertex(S32 index, const plxVector& position);
   void removeVertex(S32 index);
   void setVertex(S32 index, const plxVector& position);

   // The mapping between window points and the edited object's local space.
   /// 0, 0 outside the object's window rectangle.
   plxVector windowToLocal(Point2I windowPoint) const;
   /// A window point; 0, 0 (with a warning) for a coordinate outside -1..+1.
   Point2I localToWindow(const plxVector& local) const;
   /// Where a vertex at the window point would be inserted, or -1.
   S32 findInsertionIndex(Point2I windowPoint) const;
   S32 findVertex(Point2I windowPoint) const;

protected:
   bool canEditObject(SimObject* object) const override { return canEdit(object); }

private:
   bool takes(LevelBuilderSceneWindow* window) const { return window && window == sceneWindow; }
   bool insideObject(Point2I windowPoint) const;
   /// Rotation, flips and camera as they were before the edit.
   void restoreView();
   void endEdit();
   void dropPending();

   enum PendingKind
   {
      PendingNone,
      PendingAdd,
      PendingMove,
   };

   Vector<plxVector> vertices;
   S32 selectedVertex = -1;
   UndoAction* pending = nullptr;
   PendingKind pendingKind = PendingNone;
   bool changed = false;
   bool savedFlipX = false;
   bool savedFlipY = false;
   UndoAction* fullAction = nullptr;
   plxVector localMouse;
};
