/*
 * Edits one object's world limit as a rectangle held as centre and size. editObject loads the
 * rectangle and opens an action for the whole edit; a press then starts a step, a drag changes the
 * rectangle and writes it to the object, and the release files the step in the tool's own history.
 * finishEdit writes the rectangle once more and files the whole edit with the scene edit, while
 * cancelEdit writes back the minimum and maximum read at the start. Both go through endEdit, which
 * clears the tool's own history.
 */
#include "editors/levelBuilder/tools/levelBuilderWorldLimitTool.h"

#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "platform/event.h"
#include "plx/core/plxSceneObject.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderWorldLimitTool);

/// One step of the edit: the rectangle before and after a press. It changes
/// only the tool's rectangle; the object follows when the edit goes on.
class UndoWorldLimitAction : public UndoAction
{
public:
   // Before and after start out equal, so a press released without a change makes differs() false
   // and onMouseUp destroys the step.
   UndoWorldLimitAction(LevelBuilderWorldLimitTool* owner, Point2F centre, Point2F size)
      : UndoAction("World Limit Change"), tool(owner), beforeCentre(centre), beforeSize(size), afterCentre(centre),
        afterSize(size)
   {
   }
   void setAfter(Point2F centre, Point2F size)
   {
      afterCentre = centre;
      afterSize = size;
   }
   bool differs() const { return beforeCentre != afterCentre || beforeSize != afterSize; }
   void undo() override
   {
      // The pointer becomes null when the tool is deleted, and the step then does nothing.
      if (LevelBuilderWorldLimitTool* t = tool)
         t->setLimitRect(beforeCentre, beforeSize);
   }
   void redo() override
   {
      if (LevelBuilderWorldLimitTool* t = tool)
         t->setLimitRect(afterCentre, afterSize);
   }

private:
   SimObjectPtr<LevelBuilderWorldLimitTool> tool;
   Point2F beforeCentre, beforeSize, afterCentre, afterSize;
};

/// The whole edit: the object's world limit before and after.
class UndoFullWorldLimitAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   struct Limit
   {
      S32 mode = plxLimitOff;
      plxVector min, max;
      bool callback = false;

      bool operator!=(const Limit& o) const
      {
         return mode != o.mode || min.x != o.min.x || min.y != o.min.y || max.x != o.max.x || max.y != o.max.y ||
                callback != o.callback;
      }
   };
   static Limit read(plxSceneObject* object)
   {
      Limit l;
      l.mode = object->getWorldLimitMode();
      l.min = object->getWorldLimitMin();
      l.max = object->getWorldLimitMax();
      l.callback = object->getWorldLimitCallback();
      return l;
   }

   // `after` starts as a copy of `before`, so the action counts as unchanged until takeAfter reads
   // the object again.
   explicit UndoFullWorldLimitAction(plxSceneObject* target)
      : UndoAction("World Limit Change"), object(target), before(read(target)), after(before)
   {
      // Asks for the notice that calls onDeleteNotify when the object is deleted.
      deleteNotify(target);
   }
   void takeAfter()
   {
      if (plxSceneObject* o = object)
         after = read(o);
   }
   bool differs() const { return before != after; }
   void undo() override { apply(before); }
   void redo() override { apply(after); }
   void onDeleteNotify(SimObject* gone) override
   {
      Parent::onDeleteNotify(gone);
      // An action still held in the tool's openAction has not been added to a history, so there is
      // no manager to remove it from and the tool goes on owning it.
      if (UndoManager* manager = getUndoManager())
         manager->removeAction(this);
   }

private:
   void apply(const Limit& l)
   {
      if (plxSceneObject* o = object)
         o->setWorldLimit(plxWorldLimitMode(l.mode), l.min, l.max, l.callback);
   }
   SimObjectPtr<plxSceneObject> object;
   // Must stay declared ahead of `after`: members are initialised in the order of declaration, and
   // the constructor copies `after` from this one.
   Limit before;
   Limit after;
};

LevelBuilderWorldLimitTool::LevelBuilderWorldLimitTool() : Parent(true)
{
   setToolName("World Limit Tool");
}

LevelBuilderWorldLimitTool::~LevelBuilderWorldLimitTool()
{
   // The pending step and the open action belong to the tool until they are added to a history, so
   // both have to be destroyed with it.
   dropPendingStep();
   if (openAction) {
      UndoManager::destroyAction(openAction);
      openAction = nullptr;
   }
}

void LevelBuilderWorldLimitTool::dropPendingStep()
{
   if (pendingStep) {
      UndoManager::destroyAction(pendingStep);
      pendingStep = nullptr;
   }
}

void LevelBuilderWorldLimitTool::setLimitRect(const Point2F& newCentre, const Point2F& newSize)
{
   centre = newCentre;
   limitSize = newSize;
}

RectF LevelBuilderWorldLimitTool::getLimitRect() const
{
   // A centre of 10, 20 and a size of 100, 75 give a corner at -40, -17.5.
   return RectF(centre.x - limitSize.x / 2.0f, centre.y - limitSize.y / 2.0f, limitSize.x, limitSize.y);
}

// ==========================================================================
// The edit
// ==========================================================================
void LevelBuilderWorldLimitTool::editObject(plxSceneObject* object)
{
   if (!beginEdit(object))
      return;
   const RectF limit(object->getWorldLimitMin().x, object->getWorldLimitMin().y,
                     object->getWorldLimitMax().x - object->getWorldLimitMin().x,
                     object->getWorldLimitMax().y - object->getWorldLimitMin().y);
   // Comes before the start values are read and the action is opened, so the rectangle, a cancel
   // and an undo all go back to the default limit instead of the invalid one.
   if (!limit.isValidRect())
      object->applyDefaultWorldLimit();
   startMin = object->getWorldLimitMin();
   startMax = object->getWorldLimitMax();
   // A minimum of -50, -30 and a maximum of 50, 30 give a centre of 0, 0 and a size of 100, 60.
   centre.set((startMin.x + startMax.x) / 2.0f, (startMin.y + startMax.y) / 2.0f);
   limitSize.set(startMax.x - startMin.x, startMax.y - startMin.y);
   // Used below without a null test, which relies on beginEdit having refused an edit that has no
   // window.
   LevelBuilderSceneWindow* window = sceneWindow;
   savedCamera = LevelBuilderToolView::currentCamera(window);
   window->applyTargetCameraZoom(1.0f);
   // Twice the limit's size leaves half its width free on the left and right and half its height
   // above and below, which gives room to drag the handles outwards.
   window->setTargetCameraPosition(centre.x, centre.y, limitSize.x * 2.0f, limitSize.y * 2.0f);
   window->startCameraMove(0.5f);
   openAction = new UndoFullWorldLimitAction(object);
}

void LevelBuilderWorldLimitTool::applyLimit()
{
   plxSceneObject* object = editedObject;
   if (!object)
      return;
   // The object's own mode is kept, and only an invalid one is replaced by bounce.
   S32 mode = object->getWorldLimitMode();
   if (mode == plxLimitInvalid)
      mode = plxLimitBounce;
   // A centre of 10, 0 and a size of 100, 60 give a minimum of -40, -30 and a maximum of 60, 30.
   const plxVector half(limitSize.x / 2.0f, limitSize.y / 2.0f);
   const plxVector middle(centre.x, centre.y);
   object->setWorldLimit(plxWorldLimitMode(mode), middle - half, middle + half, object->getWorldLimitCallback());
   if (LevelBuilderSceneWindow* window = sceneWindow)
      if (LevelBuilderSceneEdit* edit = window->getSceneEdit()) {
         edit->onObjectSpatialChanged(object);
         return;
      }
   // Reached only without a window or scene edit to tell; the object then updates its spatial data
   // directly.
   object->updateSpatialConfig(true);
}

void LevelBuilderWorldLimitTool::endEdit()
{
   restoreSavedCamera();
   dropPendingStep();
   moving = false;
   // The steps hold rectangles of the object just edited. Left in the history, they could be
   // undone into the rectangle of the next one.
   if (UndoManager* manager = getUndoManager())
      manager->clearAllActions();
   editedObject = nullptr;
}

void LevelBuilderWorldLimitTool::finishEdit()
{
   if (!editedObject)
      return;
   // Undo and redo of single steps change only the tool's rectangle, so the object may lag behind
   // it until this call.
   applyLimit();
   // Moved into a local so that the tool no longer owns the action when it is filed or destroyed
   // below.
   UndoFullWorldLimitAction* action = openAction;
   openAction = nullptr;
   endEdit();
   if (!action)
      return;
   // Has to follow applyLimit to read the final limit. It still works after endEdit because the
   // action keeps its own pointer to the object.
   action->takeAfter();
   LevelBuilderSceneWindow* window = sceneWindow;
   LevelBuilderSceneEdit* edit = window ? window->getSceneEdit() : nullptr;
   // An edit that changed nothing leaves no step behind, and without a scene edit there is no
   // history to take it.
   if (action->differs() && edit)
      action->addToManager(edit->getUndoManager());
   else
      UndoManager::destroyAction(action);
}

void LevelBuilderWorldLimitTool::cancelEdit()
{
   plxSceneObject* object = editedObject;
   if (!object)
      return;
   object->setWorldLimitMin(startMin);
   object->setWorldLimitMax(startMax);
   // A cancelled edit is not filed, so its action is destroyed here while the tool still owns it.
   if (openAction) {
      UndoManager::destroyAction(openAction);
      openAction = nullptr;
   }
   endEdit();
}

// ==========================================================================
// Mouse
// ==========================================================================
bool LevelBuilderWorldLimitTool::onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!window || window != sceneWindow.getObject())
      return false;
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   if (!editedObject)
      return pressWithoutEdit(edit, status);
   // A step is still pending here if the release of an earlier press never reached onMouseUp.
   dropPendingStep();
   moving = false;
   // A flat rectangle has no shape to keep.
   aspectRatio = limitSize.y != 0.0f ? limitSize.x / limitSize.y : 1.0f;
   const RectF rect = getLimitRect();
   // The handles are tested before the interior, so a press on a handle sizes the rectangle even
   // where the handle overlaps the inside.
   sizingFlags = hitSizingNut(window, status.guiEvent.mousePoint, rect);
   if (!sizingFlags) {
      const Point2F& world = status.worldPoint;
      if (world.x > rect.point.x && world.y > rect.point.y && world.x < rect.point.x + rect.extent.x &&
          world.y < rect.point.y + rect.extent.y) {
         moving = true;
         // Keeps the grabbed point under the pointer: pressed at 12, 5 with the centre at 10, 0
         // the offset is 2, 5, and a drag to 20, 5 then asks for the centre 18, 0.
         moveOffset = world - centre;
      } else if (status.guiEvent.mouseClickCount > 1) {
         // A double click outside both the handles and the rectangle ends the edit. It returns
         // before a new step is made, since endEdit has already dropped the pending one.
         finishEdit();
         return true;
      }
   }
   pendingStep = new UndoWorldLimitAction(this, centre, limitSize);
   return true;
}

bool LevelBuilderWorldLimitTool::onMouseDragged(LevelBuilderSceneWindow* window,
                                                const LevelBuilderMouseStatus& status)
{
   if (!editingIn(window))
      return false;
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   if (!edit)
      return true;
   if (sizingFlags) {
      Point2F newSize, newCentre;
      bool flipX = false, flipY = false;
      const U8 modifier = status.guiEvent.modifier;
      // The results go into separate variables because limitSize and centre are inputs of the same
      // call. The flips are ignored, as a limit rectangle has no mirrored state.
      size(edit, limitSize, centre, status.worldPoint, (modifier & SI_CTRL) != 0, (modifier & SI_SHIFT) != 0,
           aspectRatio, newSize, newCentre, flipX, flipY);
      limitSize = newSize;
      centre = newCentre;
   } else if (moving) {
      centre = move(edit, limitSize, status.worldPoint - moveOffset);
   }
   applyLimit();
   return true;
}

bool LevelBuilderWorldLimitTool::onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!editingIn(window))
      return false;
   UndoWorldLimitAction* step = pendingStep;
   // Cleared at once, because from here the step is either owned by the history or destroyed.
   pendingStep = nullptr;
   if (step) {
      step->setAfter(centre, limitSize);
      if (step->differs())
         step->addToManager(getUndoManager());
      else
         UndoManager::destroyAction(step);
   }
   return false;
}

// ==========================================================================
// Drawing
// ==========================================================================
void LevelBuilderWorldLimitTool::onRenderOverlay(LevelBuilderSceneWindow* window)
{
   if (!editingIn(window))
      return;
   const RectF rect = getLimitRect();
   // Both corners are converted, since the box is drawn in canvas coordinates while the handles
   // take the world rectangle.
   const Point2I a = window->worldToCanvas(rect.point);
   const Point2I b = window->worldToCanvas(Point2F(rect.point.x + rect.extent.x, rect.point.y + rect.extent.y));
   const RectI box(a, b - a);
   xglDrawRectFill(box, fillColor);
   xglDrawRect(box, outlineColor);
   // Drawn last so that the fill does not cover the handles.
   drawSizingNuts(window, rect);
}
