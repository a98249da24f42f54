/*
 * Lets the user place the sort point of one edited object by pressing and dragging in the scene
 * window, and records each press as a single undo step. A press creates the pending action, which
 * captures the old point, and moves the point at once; drags keep moving it, and the release
 * stores the final point and hands the action to the undo manager or destroys it. Until that
 * handover the tool owns the action, so a new press, the end of the edit and the destructor all
 * drop a leftover one.
 */
#include "editors/levelBuilder/tools/levelBuilderSortPointTool.h"

#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/core/plxSceneObject.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderSortPointTool);

using namespace LevelBuilderToolView;

/// "Moved Sort Point": the object's sort point before and after a press.
class UndoSortPointMoveAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   // Must be built before the object's point is changed, because start is read here. End begins
   // equal to start, so an action whose end is never set counts as not moved.
   UndoSortPointMoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* target)
      : UndoAction("Moved Sort Point"), sceneEdit(edit), object(target), start(target->getSortPoint()),
        end(target->getSortPoint())
   {
      // Asks to be told when the object is deleted, which leads to onDeleteNotify below.
      deleteNotify(target);
   }
   void setEnd(const plxVector& point) { end = point; }
   // Compares within a tolerance, so a press that lands back on almost the same point leaves no
   // step in the history.
   bool moved() const { return !start.isNearEqualWithin(end, F32(plxMath::Tolerance)); }
   void undo() override { apply(start); }
   void redo() override { apply(end); }
   void onDeleteNotify(SimObject* gone) override
   {
      Parent::onDeleteNotify(gone);
      // A step for a deleted object can't be replayed, so it leaves the history. A pending action
      // has not been added to a manager yet and stays with the tool.
      if (UndoManager* manager = getUndoManager())
         manager->removeAction(this);
   }

private:
   void apply(const plxVector& point)
   {
      // The object is held weakly and may be gone, in which case undo and redo do nothing.
      plxSceneObject* o = object;
      if (!o)
         return;
      o->setSortPointVector(point);
      if (LevelBuilderSceneEdit* edit = sceneEdit)
         edit->onObjectSpatialChanged(o);
   }
   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;
   SimObjectPtr<plxSceneObject> object;
   plxVector start;
   plxVector end;
};

LevelBuilderSortPointTool::LevelBuilderSortPointTool()
{
   setToolName("Sort Point Tool");
   nutSize = 8;
}

LevelBuilderSortPointTool::~LevelBuilderSortPointTool()
{
   dropPending();
}

void LevelBuilderSortPointTool::dropPending()
{
   if (pendingAction) {
      UndoManager::destroyAction(pendingAction);
      pendingAction = nullptr;
   }
}

// ==========================================================================
// The edit
// ==========================================================================
void LevelBuilderSortPointTool::editObject(plxSceneObject* object)
{
   if (!beginEdit(object))
      return;
   frameUnrotated(object);
}

void LevelBuilderSortPointTool::finishEdit()
{
   dropPending();
   changed = false;
   endUnrotatedEdit();
}

// ==========================================================================
// Mouse
// ==========================================================================
bool LevelBuilderSortPointTool::onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   return editingIn(window);
}

bool LevelBuilderSortPointTool::onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   LevelBuilderSceneEdit* edit = window ? window->getSceneEdit() : nullptr;
   if (!edit || window != sceneWindow.getObject())
      return false;
   // A press whose release never reached this tool may have left an action behind; it is freed
   // before the pointer is reused.
   dropPending();
   changed = false;
   plxSceneObject* object = editedObject;
   if (!object)
      return pressWithoutEdit(edit, status);
   // Created before the point is set below, so that it captures the old position. With the point
   // at (0, 0), a press at (0.2, 0.1) and a drag to (0.5, 0.1), undo returns to (0, 0) and redo
   // goes to (0.5, 0.1).
   pendingAction = new UndoSortPointMoveAction(edit, object);
   changed = true;
   object->setSortPointVector(windowToLocal(window->worldRectToWindow(object), status.guiEvent.mousePoint));
   edit->onObjectSpatialChanged(object);
   return true;
}

bool LevelBuilderSortPointTool::onMouseDragged(LevelBuilderSceneWindow* window,
                                               const LevelBuilderMouseStatus& status)
{
   if (!editingIn(window))
      return false;
   plxSceneObject* object = editedObject;
   const RectI rect = window->worldRectToWindow(object);
   // Outside the object's rectangle the point keeps its last position, but the drag is still
   // reported as handled.
   if (contains(rect, status.guiEvent.mousePoint)) {
      object->setSortPointVector(windowToLocal(rect, status.guiEvent.mousePoint));
      if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
         edit->onObjectSpatialChanged(object);
   }
   return true;
}

bool LevelBuilderSortPointTool::onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!editingIn(window))
      return false;
   UndoSortPointMoveAction* action = pendingAction;
   // Ownership moves to the local pointer, so the tool can't free the action again after it is
   // committed.
   pendingAction = nullptr;
   if (action && changed) {
      action->setEnd(editedObject->getSortPoint());
      LevelBuilderSceneEdit* edit = window->getSceneEdit();
      if (action->moved() && edit) {
         action->addToManager(edit->getUndoManager());
         // Null marks the action as owned by the undo manager; otherwise it is destroyed below.
         action = nullptr;
      }
   }
   if (action)
      UndoManager::destroyAction(action);
   changed = false;
   return true;
}

// ==========================================================================
// Drawing
// ==========================================================================
void LevelBuilderSortPointTool::onRenderOverlay(LevelBuilderSceneWindow* window)
{
   if (!editingIn(window))
      return;
   plxSceneObject* object = editedObject;
   const RectI rect = window->worldRectToWindow(object);
   // The rectangle is in window coordinates while drawing uses canvas coordinates, so its corner
   // is converted first.
   xglDrawRect(RectI(window->localToGlobalCoord(rect.point), rect.extent), ColorI(255, 255, 255, 255));
   const Point2I at = localToCanvas(window, rect, object->getSortPoint());
   drawNut(at.x, at.y);
   followObject(window, this, object);
}
