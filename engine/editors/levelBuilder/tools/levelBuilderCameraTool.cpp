/*
 * Lets the user move and size a scene's camera area as a frame in the window. Activation loads the
 * area from the scene into the tool, drags change only the tool's copy, and deactivation writes it
 * back. Undo works on two levels: each drag becomes an action in the tool's own manager, while the
 * whole session becomes a single action in the scene edit's manager.
 */
#include "editors/levelBuilder/tools/levelBuilderCameraTool.h"

#include <cmath>
#include <cstdio>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/undoCameraAction.h"
#include "editors/levelBuilder/tools/undoFullCameraAction.h"
#include "platform/event.h"
#include "plx/core/plxSceneGraph.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderCameraTool);

namespace
{
// Returns the caller's buffer, so two texts used in one call need two buffers. The point (1.5, -2)
// becomes "1.500000 -2.000000".
const char* pairText(const Point2F& p, char* buffer, U32 size)
{
   std::snprintf(buffer, size, "%f %f", F64(p.x), F64(p.y));
   return buffer;
}

void writeCameraFields(plxSceneGraph* scene, const Point2F& position, const Point2F& size)
{
   char a[64], b[64];
   scene->setDataField(StringTable->insert("cameraPosition", false), nullptr, pairText(position, a, sizeof(a)));
   scene->setDataField(StringTable->insert("cameraSize", false), nullptr, pairText(size, b, sizeof(b)));
}

// Turns a centre and size into a corner and extent: centre (10, 5) with size (4, 2) gives the
// corner (8, 4).
RectF areaRect(const Point2F& centre, const Point2F& size)
{
   return RectF(centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, size.x, size.y);
}
}

// ==========================================================================
// The undo actions
// ==========================================================================
UndoCameraAction::UndoCameraAction(LevelBuilderCameraTool* owner, const Point2F& position, const Point2F& size)
   : UndoAction("Camera Change"), tool(owner), oldPosition(position), oldSize(size), newPosition(position),
     newSize(size)
{
}

void UndoCameraAction::setNew(const Point2F& position, const Point2F& size)
{
   newPosition = position;
   newSize = size;
}

// The new values start equal to the old ones, so an action that never got setNew, or a click
// without movement, counts as unchanged.
bool UndoCameraAction::hasChanged() const
{
   return newPosition != oldPosition || newSize != oldSize;
}

// Acts on the tool's copy of the area, not on the scene's fields, and does nothing once the tool
// is gone.
void UndoCameraAction::apply(const Point2F& position, const Point2F& size)
{
   LevelBuilderCameraTool* owner = tool;
   if (!owner)
      return;
   owner->setCameraPosition(position);
   owner->setCameraSize(size);
   owner->raiseCameraChanged(position, size);
}

void UndoCameraAction::undo()
{
   apply(oldPosition, oldSize);
}

void UndoCameraAction::redo()
{
   apply(newPosition, newSize);
}

UndoFullCameraAction::UndoFullCameraAction(LevelBuilderCameraTool* owner, plxSceneGraph* graph,
                                           const Point2F& position, const Point2F& size)
   : UndoCameraAction(owner, position, size), scene(graph)
{
}

// Writes to the scene itself, because this action is kept by the scene edit's manager after the
// tool's session has ended.
void UndoFullCameraAction::apply(const Point2F& position, const Point2F& size)
{
   plxSceneGraph* graph = scene;
   if (!graph)
      return;
   writeCameraFields(graph, position, size);
   // The scene keeps its area even when the tool that edited it is gone.
   if (LevelBuilderCameraTool* owner = tool)
      owner->raiseCameraChanged(position, size);
}

// ==========================================================================
// LevelBuilderCameraTool
// ==========================================================================
LevelBuilderCameraTool::LevelBuilderCameraTool()
{
   toolName = StringTable->insert("Camera Tool", false);
}

LevelBuilderCameraTool::~LevelBuilderCameraTool()
{
   clearPendingActions();
}

// The tool owns both actions until they are handed to a manager. The pointers are cleared so that
// a later call cannot delete them again.
void LevelBuilderCameraTool::clearPendingActions()
{
   delete dragAction;
   dragAction = nullptr;
   delete activationAction;
   activationAction = nullptr;
}

bool LevelBuilderCameraTool::onAdd()
{
   if (!Parent::onAdd())
      return false;
   UndoManager* manager = undoManager;
   // Registers the undo manager along with the tool, unless it is registered already; onRemove
   // mirrors this.
   if (manager && !manager->isProperlyAdded())
      manager->registerObject();
   return true;
}

void LevelBuilderCameraTool::onRemove()
{
   UndoManager* manager = undoManager;
   if (manager && manager->isProperlyAdded())
      manager->unregisterObject();
   Parent::onRemove();
}

LevelBuilderSceneWindow* LevelBuilderCameraTool::getWindow() const
{
   return window;
}

void LevelBuilderCameraTool::raiseCameraChanged(const Point2F& position, const Point2F& size)
{
   char a[64], b[64];
   // The count covers the method name as well as the two text arguments.
   Con::executefObject(this, 3, "onCameraChanged", pairText(position, a, sizeof(a)), pairText(size, b, sizeof(b)));
}

bool LevelBuilderCameraTool::onActivate(LevelBuilderSceneWindow* target)
{
   if (!Parent::onActivate(target))
      return false;
   window = target;
   plxSceneGraph* scene = target->getSceneGraph();
   cameraPosition = LevelBuilderSceneEdit::readCameraField(scene, "cameraPosition", cameraPosition);
   cameraSize = LevelBuilderSceneEdit::readCameraField(scene, "cameraSize", cameraSize);
   delete activationAction;
   // Takes the area as it is before any drag, so undoing the session returns to the values found
   // at activation.
   activationAction = new UndoFullCameraAction(this, scene, cameraPosition, cameraSize);
   startPosition = cameraPosition;
   startSize = cameraSize;
   // Kept so that onDeactivate can restore the zoom, which is set to 1 while the tool is active.
   savedZoom = target->getCurrentCamera().zoom;
   target->applyTargetCameraZoom(1.0f);
   // Shows twice the area's width and height, so there is room around the frame to drag its
   // handles: a 100x75 area asks for a 200x150 view.
   target->setTargetCameraPosition(cameraPosition.x, cameraPosition.y, cameraSize.x * 2.0f, cameraSize.y * 2.0f);
   target->startCameraMove(0.5f);
   return true;
}

void LevelBuilderCameraTool::onDeactivate()
{
   LevelBuilderSceneWindow* target = window;
   if (!target) {
      Parent::onDeactivate();
      return;
   }
   LevelBuilderSceneEdit* edit = target->getSceneEdit();
   if (plxSceneGraph* scene = target->getSceneGraph()) {
      // The scene's fields are written before the script callback, so a script that reads them
      // finds the new area.
      writeCameraFields(scene, cameraPosition, cameraSize);
      if (edit) {
         char a[64], b[64], c[64], d[64];
         // The script receives the old position and size first, then the new ones.
         Con::executefObject(edit, 5, "onCameraChanged", pairText(startPosition, a, sizeof(a)),
                             pairText(startSize, b, sizeof(b)), pairText(cameraPosition, c, sizeof(c)),
                             pairText(cameraSize, d, sizeof(d)));
      }
   }
   if (UndoFullCameraAction* action = activationAction) {
      // Detached from the member before it is handed over, otherwise clearPendingActions below
      // would delete an action that the manager holds.
      activationAction = nullptr;
      action->setNew(cameraPosition, cameraSize);
      UndoManager* manager = edit ? edit->getUndoManager() : nullptr;
      // A session that changed nothing, or that has no edit to take it, leaves no undo step.
      if (action->hasChanged() && manager)
         action->addToManager(manager);
      else
         delete action;
   }
   // A script may have closed the window meanwhile.
   if ((target = window) != nullptr) {
      target->applyTargetCameraZoom(savedZoom);
      target->setTargetCameraPosition(cameraPosition.x, cameraPosition.y, cameraSize.x, cameraSize.y);
      target->startCameraMove(0.5f);
   }
   Parent::onDeactivate();
   window = nullptr;
   // The single drags can no longer be undone one by one after the session; from here on it is
   // undone as a whole.
   if (UndoManager* manager = getUndoManager())
      manager->clearAllActions();
   clearPendingActions();
}

bool LevelBuilderCameraTool::onMouseDown(LevelBuilderSceneWindow* target, const LevelBuilderMouseStatus& status)
{
   if (!target || target != window.getObject())
      return false;
   sizingFlags = hitSizingNut(target, status.guiEvent.mousePoint, areaRect(cameraPosition, cameraSize));
   // An area without height has no aspect to keep: it is taken as square.
   aspectRatio = cameraSize.y != 0.0f ? cameraSize.x / cameraSize.y : 1.0f;
   // Catches a quotient that overflowed or is not a number, and an area without width, whose ratio
   // would be 0.
   if (!std::isfinite(aspectRatio) || aspectRatio == 0.0f)
      aspectRatio = 1.0f;
   moving = false;
   const Point2F& p = status.worldPoint;
   const RectF area = areaRect(cameraPosition, cameraSize);
   // A handle takes precedence over moving, and a point exactly on the border does not count as
   // inside.
   if (sizingFlags == 0 && p.x > area.point.x && p.x < area.point.x + area.extent.x && p.y > area.point.y &&
       p.y < area.point.y + area.extent.y) {
      moving = true;
      // Keeps the area from jumping to the mouse: with the centre at (10, 10) and a grab at (12,
      // 11) the offset is (2, 1), so dragging to (20, 15) puts the centre at (18, 14).
      grabOffset = p - cameraPosition;
   }
   // Drops an action left from a press whose release never reached the tool.
   delete dragAction;
   dragAction = new UndoCameraAction(this, cameraPosition, cameraSize);
   return true;
}

bool LevelBuilderCameraTool::onMouseDragged(LevelBuilderSceneWindow* target, const LevelBuilderMouseStatus& status)
{
   if (!target || target != window.getObject())
      return false;
   LevelBuilderSceneEdit* edit = target->getSceneEdit();
   if (!edit)
      return false;
   const U8 modifier = status.guiEvent.modifier;
   if (sizingFlags != 0) {
      // Unlike object handles, plain drags keep the centre and the shape;
      // ctrl frees the centre and shift the shape.
      const bool fromCentre = !(modifier & SI_CTRL);
      const bool keepAspect = !(modifier & SI_SHIFT);
      // The results go into separate variables because the current size and centre are inputs of
      // the same call.
      Point2F newSize, newCentre;
      bool flipX = false, flipY = false;
      size(edit, cameraSize, cameraPosition, status.worldPoint, fromCentre, keepAspect, aspectRatio, newSize,
           newCentre, flipX, flipY);
      cameraSize = newSize;
      cameraPosition = newCentre;
   } else if (moving) {
      cameraPosition = move(edit, cameraSize, status.worldPoint - grabOffset);
   }
   // Raised on every drag event that gets this far, even if the press hit neither a handle nor the
   // inside.
   raiseCameraChanged(cameraPosition, cameraSize);
   return true;
}

bool LevelBuilderCameraTool::onMouseUp(LevelBuilderSceneWindow* target, const LevelBuilderMouseStatus& status)
{
   // Without a preceding press there is no action and nothing to record.
   if (UndoCameraAction* action = dragAction) {
      dragAction = nullptr;
      action->setNew(cameraPosition, cameraSize);
      UndoManager* manager = getUndoManager();
      if (action->hasChanged() && manager)
         action->addToManager(manager);
      else
         delete action;
   }
   return false;
}

bool LevelBuilderCameraTool::undo()
{
   if (UndoManager* manager = getUndoManager())
      manager->undoLast();
   // True is returned even when there is no manager or nothing to undo; redo does likewise.
   return true;
}

bool LevelBuilderCameraTool::redo()
{
   if (UndoManager* manager = getUndoManager())
      manager->redoLast();
   return true;
}

void LevelBuilderCameraTool::onRenderOverlay(LevelBuilderSceneWindow* target)
{
   if (!target || target != window.getObject())
      return;
   const RectF area = areaRect(cameraPosition, cameraSize);
   // An empty or inverted area has nothing to draw.
   if (!(area.extent.x > 0.0f) || !(area.extent.y > 0.0f))
      return;
   const Point2I a = target->worldToCanvas(area.point);
   // Both corners are converted and then subtracted, so the drawn edges fall exactly on the
   // converted points.
   const Point2I b = target->worldToCanvas(Point2F(area.point.x + area.extent.x, area.point.y + area.extent.y));
   const RectI rect(a, b - a);
   xglDrawRect(rect, outlineColor);
   xglDrawRectFill(rect, fillColor);
   // Drawn last so that the handles stay visible on top of the fill.
   drawSizingNuts(target, area);
}
