#pragma once
// The level builder's view of a scene: a scene window that hands every mouse
// and key event first to its scene edit (and from there to the active tool,
// or to a tool set on this window), with a record of what lies under the
// mouse and inside the drag; draws the edit's grid behind the scene and its
// overlays after it; holds the scene still while it shows it; and keeps
// requested camera areas at the window's aspect.
#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "plx/view/plxSceneWindow.h"

class LevelBuilderSceneEdit;
class LevelBuilderBaseTool;

class LevelBuilderSceneWindow : public plxSceneWindow
{
   typedef plxSceneWindow Parent;

public:
   LevelBuilderSceneWindow();
   ~LevelBuilderSceneWindow() override;
   DECLARE_CONOBJECT(LevelBuilderSceneWindow);

   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
   void onMiddleMouseDown(const GuiEvent& event) override;
   void onMiddleMouseUp(const GuiEvent& event) override;
   void onMiddleMouseDragged(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onKeyUp(const GuiEvent& event) override;
   bool onKeyRepeat(const GuiEvent& event) override;
   void attachSceneGraph(plxSceneGraph* scene) override;
   void detachSceneGraph() override;
   void setCurrentCameraArea(const RectF& area) override;
   void setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height) override;
   void setTargetCameraArea(const RectF& area) override;
   void setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height) override;

   LevelBuilderSceneEdit* getSceneEdit() const;
   /// Null or anything that is not a scene edit leaves the window without one.
   void setSceneEdit(SimObject* sceneEdit);
   LevelBuilderBaseTool* getToolOverride() const;
   bool setToolOverride(LevelBuilderBaseTool* tool);
   void clearToolOverride() { setToolOverride(nullptr); }
   U32 getLayerMask() const { return layerMask; }
   U32 getGroupMask() const { return groupMask; }
   void setLayerMask(U32 mask) { layerMask = mask; }
   void setGroupMask(U32 mask) { groupMask = mask; }
   const LevelBuilderMouseStatus& getLastStatus() const { return lastStatus; }
   bool isMouseDown() const { return mouseDown; }

   /// The object's area in window pixels.
   RectI worldRectToWindow(plxSceneObject* object) const;
   /// A world point as a truncated canvas point.
   Point2I worldToCanvas(const Point2F& world) const;

   /// Builds the record of a mouse event and hands it to the scene edit; false
   /// without a scene edit or a scene, or when no tool took it.
   bool sendMouseStatus(const GuiEvent& event, S32 code);

private:
   /// The area widened on one axis to the window's aspect.
   void fitToAspect(F32& width, F32& height) const;
   void beginPress(const GuiEvent& event);
   void endPress();

   Point2I dragStart = Point2I(-1, -1);
   Point2I dragCurrent = Point2I(-1, -1);
   LevelBuilderMouseStatus lastStatus;
   U32 layerMask = ~0u;
   U32 groupMask = ~0u;
   bool mouseDown = false;
   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;
   SimObjectPtr<LevelBuilderBaseTool> toolOverride;
   /// The scene whose edit count this window raised.
   SimObjectPtr<plxSceneGraph> countedScene;
};
