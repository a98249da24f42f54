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
   UndoSortPointMoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* target)
      : UndoAction("Moved Sort Point"), sceneEdit(edit), object(target), start(target->getSortPoint()),
        end(target->getSortPoint())
   {
      deleteNotify(target);
   }
   void setEnd(const plxVector& point) { end = point; }
   bool moved() const { return !start.isNearEqualWithin(end, F32(plxMath::Tolerance)); }
   void undo() override { apply(start); }
   void redo() override { apply(end); }
   void onDeleteNotify(SimObject* gone) override
   {
      Parent::onDeleteNotify(gone);
      if (UndoManager* manager = getUndoManager())
         manager->removeAction(this);
   }

private:
   void apply(const plxVector& point)
   {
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

bool LevelBuilderSortPointTool::editingIn(LevelBuilderSceneWindow* window) const
{
   return window && window == sceneWindow.getObject() && editedObject;
}

// ==========================================================================
// The edit
// ==========================================================================
void LevelBuilderSortPointTool::editObject(plxSceneObject* object)
{
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!window || !object)
      return;
   if (editedObject)
      finishEdit();
   editedObject = object;
   savedCamera = frameObject(window, object);
   savedRotation = object->getRotation();
   object->setRotation(0.0f);
}

void LevelBuilderSortPointTool::finishEdit()
{
   plxSceneObject* object = editedObject;
   LevelBuilderSceneWindow* window = sceneWindow;
   dropPending();
   changed = false;
   editedObject = nullptr;
   if (!object)
      return;
   object->setRotation(savedRotation);
   if (window) {
      if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
         edit->onObjectChanged(object);
      restoreCamera(window, savedCamera);
   }
}

bool LevelBuilderSortPointTool::onAcquireObject(SimObject* object)
{
   plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object);
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!sceneObject || !window || !Parent::onAcquireObject(object))
      return false;
   if (editedObject && window->getToolOverride() != this)
      return false;
   finishEdit();
   editObject(sceneObject);
   return true;
}

void LevelBuilderSortPointTool::onRelinquishObject(SimObject* object)
{
   if (!object || object != editedObject.getObject())
      return;
   finishEdit();
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!window || window->getToolOverride() != this)
      return;
   if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
      if (plxSceneObjectSet* set = edit->getAcquiredObjects())
         for (SimObject* other : *set)
            if (other != object)
               if (plxSceneObject* next = dynamic_cast<plxSceneObject*>(other)) {
                  editObject(next);
                  return;
               }
   returnToSceneCamera(window);
}

bool LevelBuilderSortPointTool::onActivate(LevelBuilderSceneWindow* window)
{
   if (!Parent::onActivate(window))
      return false;
   editedObject = nullptr;
   sceneWindow = window;
   return true;
}

void LevelBuilderSortPointTool::onDeactivate()
{
   finishEdit();
   sceneWindow = nullptr;
   Parent::onDeactivate();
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
   dropPending();
   changed = false;
   plxSceneObject* object = editedObject;
   if (!object) {
      if (status.pickList.empty())
         return false;
      if (status.guiEvent.mouseClickCount > 1)
         edit->acquireObjectInternal(status.pickList[0]);
      return true;
   }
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
   pendingAction = nullptr;
   if (action && changed) {
      action->setEnd(editedObject->getSortPoint());
      LevelBuilderSceneEdit* edit = window->getSceneEdit();
      if (action->moved() && edit) {
         action->addToManager(edit->getUndoManager());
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
   xglDrawRect(RectI(window->localToGlobalCoord(rect.point), rect.extent), ColorI(255, 255, 255, 255));
   const Point2I at = localToCanvas(window, rect, object->getSortPoint());
   drawNut(at.x, at.y);
   followObject(window, this, object);
}
