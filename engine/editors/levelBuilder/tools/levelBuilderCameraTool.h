#pragma once
// Edits the area a played scene shows: the view zooms out around it while the
// tool is active, the area moves by a drag inside it and resizes by its eight
// handles, each drag is a step of the tool's own history, and the whole
// activation becomes one step of the editor's history when it ends.
#include "editors/levelBuilder/levelBuilderBaseEditTool.h"
#include "math/mPoint2.h"

class UndoCameraAction;
class UndoFullCameraAction;

class LevelBuilderCameraTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   LevelBuilderCameraTool();
   ~LevelBuilderCameraTool() override;
   DECLARE_CONOBJECT(LevelBuilderCameraTool);

   bool onAdd() override;
   void onRemove() override;
   bool hasUndoHistory() override { return true; }
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;
   bool undo() override;
   bool redo() override;

   Point2F getCameraPosition() const { return cameraPosition; }
   Point2F getCameraSize() const { return cameraSize; }
   void setCameraPosition(const Point2F& position) { cameraPosition = position; }
   void setCameraSize(const Point2F& size) { cameraSize = size; }
   LevelBuilderSceneWindow* getWindow() const;

   /// Raises "onCameraChanged" on the tool with the two values as "%f %f".
   void raiseCameraChanged(const Point2F& position, const Point2F& size);

private:
   void clearPendingActions();

   UndoFullCameraAction* activationAction = nullptr;
   UndoCameraAction* dragAction = nullptr;
   F32 aspectRatio = 1.0f;
   Point2F startPosition = Point2F(0, 0);
   Point2F startSize = Point2F(0, 0);
   bool moving = false;
   Point2F cameraPosition = Point2F(0, 0);
   Point2F cameraSize = Point2F(100, 75);
   Point2F grabOffset = Point2F(0, 0);
   ColorI outlineColor = ColorI(255, 255, 255, 200);
   ColorI fillColor = ColorI(40, 40, 40, 150);
   F32 savedZoom = 1.0f;
   SimObjectPtr<LevelBuilderSceneWindow> window;
};
