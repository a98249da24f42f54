#pragma once
// The level builder's general edit tool: picks objects under the pointer,
// selects by click or rubber band, moves, scales and rotates the acquired
// objects by their handles, nudges them with the arrow keys, deletes them,
// and shows a strip of widget buttons above the object under the pointer.
// Every change it makes is a step of the scene edit's history.
#include <vector>

#include "editors/levelBuilder/levelBuilderBaseEditTool.h"
#include "editors/levelBuilder/tools/selectionToolWidget.h"

class LevelBuilderSceneEdit;
class plxSceneObject;
class plxSceneObjectSet;
class UndoAction;

class LevelBuilderSelectionTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   enum SelectionDragMode : S32
   {
      NONE = 0,
      SELECT = 1,
      MOVE = 2,
      SCALE = 3,
      ROTATE = 4,
      WIDGET = 5,
   };
   enum : S32
   {
      MaxVisibleWidgets = 8,
      WidgetIconSize = 16,
      WidgetCellSize = 20,
      WidgetMargin = 4,
   };

   LevelBuilderSelectionTool();
   ~LevelBuilderSelectionTool() override;
   DECLARE_CONOBJECT(LevelBuilderSelectionTool);

   bool onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;

   void addWidget(SelectionToolWidget* widget);
   /// Fills the visible slots with the first widgets that accept the host.
   void refreshWidgets(plxSceneObject* host);
   void refreshWidgets();

   bool getFullContainSelect() const { return fullContainSelect; }
   void setFullContainSelect(bool on) { fullContainSelect = on; }
   bool getUndoSelections() const { return undoSelections; }
   void setUndoSelections(bool on) { undoSelections = on; }

   SelectionDragMode getDragMode() const { return dragMode; }
   plxSceneObject* getWidgetHost() const;
   plxSceneObject* getHoverObject() const;
   SelectionToolWidget* getActiveWidget() const { return activeWidget; }
   S32 getVisibleWidgetCount() const { return visibleCount; }
   SelectionToolWidget* getVisibleWidget(S32 index) const;
   bool isMoveRefused() const { return warnMoveRefused; }
   bool isScaleCentreForced() const { return warnScaleCentre; }
   bool isScaleUniformForced() const { return warnScaleUniform; }
   const RectI& getRubberBand() const { return rubberBand; }

   /// The widget cell under a window point in the strip of a host whose
   /// window rectangle is `hostRect`; -1 for none.
   S32 hitWidgetCell(const RectI& hostRect, Point2I point) const;
   /// The area that keeps a host while the pointer is over it.
   RectI getStripArea(const RectI& hostRect) const;

private:
   bool isAcquired(plxSceneObject* object) const;
   plxSceneObjectSet* acquiredSet() const;
   void acquiredObjects(Vector<plxSceneObject*>& out) const;
   SelectionToolWidget* hitWidget(LevelBuilderSceneWindow* window, Point2I point) const;
   void updateHost(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status);
   /// Commits the pending step when it changed something, else discards it.
   void finishPending(bool commit);
   void discardPending();
   void openMoveAction(const char* name);
   void selectFrom(const Vector<plxSceneObject*>& candidates, const LevelBuilderMouseStatus& status, bool rubberBand);
   bool nudgeKey(const GuiEvent& event, S32& dx, S32& dy) const;
   /// Keys act only while no mouse button is down, on the scene edit of the
   /// window they come from; false when they are not the tool's now.
   bool takeKeysFrom(LevelBuilderSceneWindow* window);
   void nudgeOnce(S32 dx, S32 dy, bool fast);
   void clearWarnings();

   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;
   UndoAction* pendingAction = nullptr;
   bool changed = false;
   bool mouseIsDown = false;
   F32 aspectRatio = 1.0f;
   Point2I pressPoint = Point2I(0, 0);
   bool warnMoveRefused = false;
   bool warnScaleCentre = false;
   bool warnScaleUniform = false;
   SelectionDragMode dragMode = NONE;
   Point2F moveOffset = Point2F(0, 0);
   F32 startRotation = 0.0f;
   Point2F startVector = Point2F(0, 0);
   std::vector<SimObjectPtr<SelectionToolWidget>> widgets;
   SimObjectPtr<plxSceneObject> widgetHost;
   SimObjectPtr<SelectionToolWidget> visibleWidgets[MaxVisibleWidgets];
   S32 visibleCount = 0;
   SimObjectPtr<SelectionToolWidget> activeWidget;
   SimObjectPtr<plxSceneObject> hoverObject;
   RectI rubberBand = RectI(0, 0, -1, -1);
   ColorI selectionColor = ColorI(255, 255, 255, 200);
   ColorI hoverColor = ColorI(128, 128, 128, 200);
   bool fullContainSelect = false;
   bool undoSelections = false;
};
