#pragma once
// Edits one object's world-limit rectangle with sizing handles and by
// dragging it. Single steps go into the tool's own history; the whole edit
// becomes one "World Limit Change" step of the scene edit.
#include "editors/levelBuilder/levelBuilderBaseEditTool.h"
#include "editors/levelBuilder/tools/levelBuilderObjectEditTool.h"
#include "plx/util/plxMath.h"

class plxSceneObject;
class UndoWorldLimitAction;
class UndoFullWorldLimitAction;

class LevelBuilderWorldLimitTool : public LevelBuilderObjectEditTool<LevelBuilderBaseEditTool>
{
   typedef LevelBuilderObjectEditTool<LevelBuilderBaseEditTool> Parent;

public:
   LevelBuilderWorldLimitTool();
   ~LevelBuilderWorldLimitTool() override;
   DECLARE_CONOBJECT(LevelBuilderWorldLimitTool);

   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;

   /// Begins editing the object's world limit (only with a window).
   void editObject(plxSceneObject* object) override;
   /// Applies the rectangle and ends the edit.
   void finishEdit() override;
   /// Puts the limit back as it was and ends the edit.
   void cancelEdit();

   Point2F getLimitCentre() const { return centre; }
   Point2F getLimitSize() const { return limitSize; }
   void setLimitRect(const Point2F& newCentre, const Point2F& newSize);
   /// The rectangle being edited, in world units.
   RectF getLimitRect() const;

private:
   /// Writes the rectangle into the object's world limit.
   void applyLimit();
   /// Ends the edit: the camera goes back, the own history is cleared.
   void endEdit();
   void dropPendingStep();

   Point2F centre = Point2F(0, 0);
   Point2F limitSize = Point2F(100, 75);
   plxVector startMin;
   plxVector startMax;
   F32 aspectRatio = 1.0f;
   bool moving = false;
   Point2F moveOffset = Point2F(0, 0);
   UndoWorldLimitAction* pendingStep = nullptr;
   UndoFullWorldLimitAction* openAction = nullptr;
   ColorI outlineColor = ColorI(255, 255, 255, 200);
   ColorI fillColor = ColorI(40, 40, 40, 150);
};
