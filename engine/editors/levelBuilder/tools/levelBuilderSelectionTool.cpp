/*
 * Selects, moves, scales, rotates and nudges the scene edit's acquired objects, and shows a strip
 * of widget buttons above one of them. A mouse press fixes the drag mode and opens a pending undo
 * action, drags change the acquired set, and the release either files the action with the scene
 * edit's undo manager or discards it. Arrow keys use the same pending action, so keys are refused
 * while a button is down. Each handler first refreshes sceneEdit from its window, since the
 * helpers read the selection through it.
 */
#include "editors/levelBuilder/tools/levelBuilderSelectionTool.h"

#include <cmath>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/undoMoveAction.h"
#include "editors/levelBuilder/tools/undoRotateAction.h"
#include "editors/levelBuilder/tools/undoScaleAction.h"
#include "editors/levelBuilder/tools/undoSelectAction.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiProfileRender.h"
#include "platform/event.h"
#include "plx/core/plxSceneObject.h"
#include "plx/core/plxSceneObjectSet.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderSelectionTool);

namespace
{
constexpr F32 kPi = 3.14159265358979323846f;

F32 lengthOf(const Point2I& extent)
{
   // Multiplies as floats, so large extents cannot overflow an integer; an extent of 3 by 4 gives
   // 5.
   return std::sqrt(F32(extent.x) * F32(extent.x) + F32(extent.y) * F32(extent.y));
}

// Expects degrees from 0 to 360; an angle outside that range, such as -90, does not match.
bool isRightAngle(F32 degrees)
{
   const F32 rights[] = {0.0f, 90.0f, 180.0f, 270.0f, 360.0f};
   for (F32 r : rights)
      if (std::fabs(degrees - r) < 0.0001f)
         return true;
   return false;
}

/// The index of the first acquired object of the list, -1 for none.
template <class IsAcquired>
S32 firstAcquired(const Vector<plxSceneObject*>& list, IsAcquired isAcquired)
{
   for (U32 i = 0; i < list.size(); i++)
      if (isAcquired(list[i]))
         return S32(i);
   return -1;
}

/// Deletes an action that no manager took.
void destroyUnowned(UndoAction* action)
{
   // An action with a manager is part of that manager's history; deleting it here would leave the
   // history pointing at freed memory.
   if (action && !action->getUndoManager())
      delete action;
}
}

LevelBuilderSelectionTool::LevelBuilderSelectionTool()
{
   toolName = StringTable->insert("Selection Tool", false);
}

LevelBuilderSelectionTool::~LevelBuilderSelectionTool()
{
   widgetHost = nullptr;
   hoverObject = nullptr;
   activeWidget = nullptr;
   for (auto& slot : visibleWidgets)
      slot = nullptr;
   // The pending step belongs to no history yet: nothing else would free it.
   destroyUnowned(pendingAction);
   pendingAction = nullptr;
}

// ==========================================================================
// Helpers
// ==========================================================================
plxSceneObjectSet* LevelBuilderSelectionTool::acquiredSet() const
{
   LevelBuilderSceneEdit* edit = sceneEdit;
   return edit ? edit->getAcquiredObjects() : nullptr;
}

bool LevelBuilderSelectionTool::isAcquired(plxSceneObject* object) const
{
   LevelBuilderSceneEdit* edit = sceneEdit;
   return edit && object && edit->isAcquiredObject(object);
}

void LevelBuilderSelectionTool::acquiredObjects(Vector<plxSceneObject*>& out) const
{
   // Fills a separate list, so callers can go on looping while the acquired set itself changes.
   // The pointers are plain, so the list must not be kept across calls that may delete objects.
   out.clear();
   if (plxSceneObjectSet* set = acquiredSet())
      for (U32 i = 0; i < set->size(); i++)
         if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(set->at(i)))
            out.push_back(object);
}

SelectionToolWidget* LevelBuilderSelectionTool::getVisibleWidget(S32 index) const
{
   // The slot itself can read null when its widget has been deleted since the last refresh.
   return index >= 0 && index < visibleCount ? visibleWidgets[index].getObject() : nullptr;
}

void LevelBuilderSelectionTool::clearWarnings()
{
   warnMoveRefused = false;
   warnScaleCentre = false;
   warnScaleUniform = false;
}

void LevelBuilderSelectionTool::discardPending()
{
   destroyUnowned(pendingAction);
   pendingAction = nullptr;
}

// Ends the pending step. On commit it records the final state of the objects acquired at this
// moment, so it must run before the selection changes. Without a commit or a manager the action is
// deleted.
void LevelBuilderSelectionTool::finishPending(bool commit)
{
   UndoAction* action = pendingAction;
   // Cleared first, so that on every path the tool no longer refers to an action that is deleted
   // or handed over.
   pendingAction = nullptr;
   if (!action)
      return;
   LevelBuilderSceneEdit* edit = sceneEdit;
   UndoManager* manager = edit ? edit->getUndoManager() : nullptr;
   if (!commit || !manager) {
      destroyUnowned(action);
      return;
   }
   Vector<plxSceneObject*> objects;
   acquiredObjects(objects);
   for (plxSceneObject* object : objects) {
      if (UndoMoveAction* move = dynamic_cast<UndoMoveAction*>(action))
         move->setFinal(object);
      else if (UndoScaleAction* scale = dynamic_cast<UndoScaleAction*>(action))
         scale->setFinal(object);
      else if (UndoRotateAction* rotate = dynamic_cast<UndoRotateAction*>(action))
         rotate->setFinal(object);
   }
   action->addToManager(manager);
}

// Has to be called before anything moves, since the objects are added to the action as they stand
// now. An earlier unfinished step is thrown away, so callers that want to keep it call
// finishPending first.
void LevelBuilderSelectionTool::openMoveAction(const char* name)
{
   discardPending();
   UndoMoveAction* action = new UndoMoveAction(sceneEdit, name);
   Vector<plxSceneObject*> objects;
   acquiredObjects(objects);
   for (plxSceneObject* object : objects)
      action->addObject(object);
   pendingAction = action;
}

// ==========================================================================
// Widgets
// ==========================================================================
void LevelBuilderSelectionTool::addWidget(SelectionToolWidget* widget)
{
   if (widget)
      widgets.emplace_back(widget);
}

// Fills the slots from the front with the widgets that accept the host, in the order they were
// added, and ignores the rest once MaxVisibleWidgets is reached. Without a host the strip is
// empty.
void LevelBuilderSelectionTool::refreshWidgets(plxSceneObject* host)
{
   for (auto& slot : visibleWidgets)
      slot = nullptr;
   visibleCount = 0;
   if (!host)
      return;
   for (const auto& widget : widgets) {
      if (visibleCount >= MaxVisibleWidgets)
         break;
      if (SelectionToolWidget* w = widget)
         if (w->accepts(host))
            visibleWidgets[visibleCount++] = w;
   }
}

void LevelBuilderSelectionTool::refreshWidgets()
{
   refreshWidgets(widgetHost);
}

plxSceneObject* LevelBuilderSelectionTool::getWidgetHost() const
{
   return widgetHost;
}

plxSceneObject* LevelBuilderSelectionTool::getHoverObject() const
{
   return hoverObject;
}

// Walks the strip from left to right. The first and last cells are wider by the margin, so the
// border around the strip still hits a button. If a cell were 20 and the margin 4, three widgets
// would take 24 + 20 + 24 = 68 pixels, the width getStripArea gives: 3 * 20 + 2 * 4.
S32 LevelBuilderSelectionTool::hitWidgetCell(const RectI& hostRect, Point2I point) const
{
   S32 x = hostRect.point.x - WidgetMargin;
   const S32 y = hostRect.point.y - WidgetCellSize - WidgetMargin;
   for (S32 i = 0; i < visibleCount; i++) {
      const bool edge = i == 0 || i == visibleCount - 1;
      const S32 size = edge ? WidgetCellSize + WidgetMargin : WidgetCellSize;
      if (RectI(x, y, size, size).pointInRect(point) && !visibleWidgets[i].isNull())
         return i;
      x += size;
   }
   return -1;
}

RectI LevelBuilderSelectionTool::getStripArea(const RectI& hostRect) const
{
   return RectI(hostRect.point.x - WidgetMargin, hostRect.point.y - WidgetCellSize - WidgetMargin,
                visibleCount * WidgetCellSize + 2 * WidgetMargin, WidgetCellSize + WidgetMargin);
}

SelectionToolWidget* LevelBuilderSelectionTool::hitWidget(LevelBuilderSceneWindow* window, Point2I point) const
{
   plxSceneObject* host = widgetHost;
   if (!host || !window)
      return nullptr;
   const S32 i = hitWidgetCell(window->worldRectToWindow(host), point);
   return i >= 0 ? visibleWidgets[i].getObject() : nullptr;
}

void LevelBuilderSelectionTool::updateHost(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   const Point2I point = status.guiEvent.mousePoint;
   plxSceneObject* host = widgetHost;
   // The current host is kept while the pointer is over it or its strip. The strip lies above the
   // object, so without the second test the buttons would vanish as the mouse moved up to reach
   // them.
   if (host && isAcquired(host)) {
      const RectI rect = window->worldRectToWindow(host);
      if (rect.pointInRect(point) || getStripArea(rect).pointInRect(point))
         return;
   }
   // Otherwise the first acquired object under the pointer becomes the host, or none, which
   // empties the strip.
   const S32 i = firstAcquired(status.pickList, [this](plxSceneObject* o) { return isAcquired(o); });
   widgetHost = i >= 0 ? status.pickList[i] : nullptr;
   refreshWidgets(widgetHost);
}

// ==========================================================================
// Mouse
// ==========================================================================
bool LevelBuilderSelectionTool::onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!window)
      return false;
   sceneEdit = window->getSceneEdit();
   updateHost(window, status);
   activeWidget = nullptr;
   const Vector<plxSceneObject*>& picks = status.pickList;
   if (!picks.empty()) {
      const S32 i = firstAcquired(picks, [this](plxSceneObject* o) { return isAcquired(o); });
      // Points to the object a click would pick next, by the same rule as onMouseUp: the one after
      // the first acquired object, wrapping round. With A, B, C under the mouse and B acquired it
      // is C; with C acquired it is A. With nothing acquired it is the first pick.
      hoverObject = i >= 0 ? picks[(U32(i) + 1) % picks.size()] : picks[0];
   } else {
      hoverObject = nullptr;
   }
   if (isAcquired(widgetHost))
      activeWidget = hitWidget(window, status.guiEvent.mousePoint);
   return false;
}

bool LevelBuilderSelectionTool::onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!window)
      return false;
   sceneEdit = window->getSceneEdit();
   // A nudge whose key never came up ends here rather than being lost.
   finishPending(changed);
   mouseIsDown = true;
   // Reset only after finishPending has used the old value to decide whether the previous step is
   // kept.
   changed = false;
   pressPoint = status.guiEvent.mousePoint;
   plxSceneObjectSet* set = acquiredSet();
   if (!set || set->empty()) {
      dragMode = NONE;
      return false;
   }
   // Recalculated before reading, here and elsewhere, because members may have moved since the
   // bounds were last worked out.
   set->calculateBounds();
   const RectF bounds = set->getBounds();
   const plxVector centre = set->getBoundsCentre();
   // Keeps the grabbed point under the mouse. With the centre at 10, 10 and a press at 12, 9 the
   // offset is -2, 1; dragging to 15, 9 then proposes the centre 13, 10.
   moveOffset.set(centre.x - status.worldPoint.x, centre.y - status.worldPoint.y);
   // A set without height has no aspect to keep: it is taken as square.
   aspectRatio = bounds.extent.y != 0.0f ? bounds.extent.x / bounds.extent.y : 1.0f;

   Vector<plxSceneObject*> objects;
   acquiredObjects(objects);
   // Sizing nuts are tested first, so they win over a widget or an object lying under the same
   // point.
   sizingFlags = hitSizingNut(window, status.guiEvent.mousePoint, bounds);
   if (sizingFlags != 0) {
      discardPending();
      if (status.guiEvent.modifier & SI_ALT) {
         dragMode = ROTATE;
         // The angle and the vector from the centre are fixed at the press. Each drag works out
         // its target from these, so errors do not build up over many events.
         startRotation = set->getSetRotation();
         startVector.set(status.worldPoint.x - centre.x, status.worldPoint.y - centre.y);
         UndoRotateAction* action = new UndoRotateAction(sceneEdit, "Rotate Objects");
         for (plxSceneObject* object : objects)
            action->addObject(object);
         pendingAction = action;
      } else {
         dragMode = SCALE;
         UndoScaleAction* action = new UndoScaleAction(sceneEdit, "Scale Objects");
         for (plxSceneObject* object : objects)
            action->addObject(object);
         pendingAction = action;
      }
      return false;
   }
   if (isAcquired(widgetHost))
      if (SelectionToolWidget* widget = hitWidget(window, status.guiEvent.mousePoint)) {
         activeWidget = widget;
         dragMode = WIDGET;
         return false;
      }
   // Any acquired object under the pointer starts a move, even when another object lies in front
   // of it.
   if (firstAcquired(status.pickList, [this](plxSceneObject* o) { return isAcquired(o); }) >= 0) {
      dragMode = MOVE;
      openMoveAction("Move Objects");
      return false;
   }
   dragMode = NONE;
   return false;
}

bool LevelBuilderSelectionTool::onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!window)
      return false;
   sceneEdit = window->getSceneEdit();
   LevelBuilderSceneEdit* edit = sceneEdit;
   // A press on empty space, an unselected object or a widget becomes a rubber band once the
   // drag's diagonal exceeds one pixel: 1 by 0 does not, 1 by 1 does. A widget press dragged away
   // therefore never runs its callback.
   if ((dragMode == NONE || dragMode == WIDGET) && lengthOf(status.dragRect.extent) > 1.0f)
      dragMode = SELECT;
   if (dragMode == SELECT) {
      rubberBand = status.dragRectNormalized;
      return true;
   }
   plxSceneObjectSet* set = acquiredSet();
   if (!edit || !set || (dragMode != MOVE && dragMode != SCALE && dragMode != ROTATE))
      return true;
   Vector<plxSceneObject*> objects;
   acquiredObjects(objects);
   set->calculateBounds();
   const RectF bounds = set->getBounds();
   const plxVector centre = set->getBoundsCentre();

   if (dragMode == MOVE) {
      // An object tied to a mount or path may move only if that mount or path is acquired too.
      // Everything is checked before anything moves, so a single refusal holds the whole selection
      // still instead of pulling it apart.
      for (plxSceneObject* object : objects) {
         plxSceneObject* mount = object->getMountParent();
         plxSceneObject* path = dynamic_cast<plxSceneObject*>(Sim::findObject(object->getAttachedPathId()));
         if ((mount && !isAcquired(mount)) || (object->getAttachedPathId() != 0 && !isAcquired(path))) {
            warnMoveRefused = true;
            return false;
         }
      }
      warnMoveRefused = false;
      const Point2F proposed(status.worldPoint.x + moveOffset.x, status.worldPoint.y + moveOffset.y);
      const Point2F snapped = move(edit, bounds.extent, proposed);
      set->moveCentreTo(plxVector(snapped.x, snapped.y));
      changed = true;
   } else if (dragMode == SCALE) {
      bool anyAttached = false, anyTurned = false;
      for (plxSceneObject* object : objects) {
         anyAttached = anyAttached || object->getMountParent() || object->getAttachedPathId() != 0;
         anyTurned = anyTurned || !isRightAngle(object->getRotation());
      }
      const U8 modifier = status.guiEvent.modifier;
      // Mounted or pathed objects force scaling about the centre, and objects not at a right angle
      // force uniform scaling, whatever keys are held. Ctrl and Shift ask for the same two limits
      // by choice.
      const bool keepCentre = anyAttached || (modifier & SI_CTRL);
      const bool keepAspect = anyTurned || (modifier & SI_SHIFT);
      if (anyAttached)
         warnScaleCentre = true;
      if (anyTurned)
         warnScaleUniform = true;
      Point2F newSize, newCentre;
      bool flipX = false, flipY = false;
      // Uses the aspect ratio taken at the press rather than the present one, which the drag
      // itself has been changing.
      size(edit, bounds.extent, Point2F(centre.x, centre.y), status.worldPoint, keepCentre, keepAspect, aspectRatio,
           newSize, newCentre, flipX, flipY);
      set->resizeMembers(newSize.x, newSize.y);
      // With the centre kept, the new centre is not applied, so attached objects are not moved.
      if (!keepCentre)
         set->moveCentreTo(plxVector(newCentre.x, newCentre.y));
      if (flipX)
         set->flipMembersX();
      if (flipY)
         set->flipMembersY();
      changed = true;
   } else {
      changed = true;
      const F32 current = set->getSetRotation();
      const Point2F now(status.worldPoint.x - centre.x, status.worldPoint.y - centre.y);
      const F32 target = rotate(edit, startRotation, startVector, now);
      // rotateMembers is given the turn still needed, in radians, not the final angle. If the set
      // is at 40 degrees and the target is 45, it gets 5 degrees, about 0.087. Passing the target
      // itself would add it again on every drag event.
      set->rotateMembers(target * kPi / 180.0f - current * kPi / 180.0f);
   }
   edit->onAcquiredObjectsSpatialChanged();
   return true;
}

// Applies a click or a rubber band to the selection. Without Ctrl or Shift the old selection is
// dropped first; with either, candidates not yet acquired are added. Ctrl alone with a band also
// releases those already acquired, so it toggles. The step is filed only if something changed and
// undoSelections is on.
void LevelBuilderSelectionTool::selectFrom(const Vector<plxSceneObject*>& candidates,
                                           const LevelBuilderMouseStatus& status, bool band)
{
   LevelBuilderSceneEdit* edit = sceneEdit;
   if (!edit)
      return;
   const U8 modifier = status.guiEvent.modifier;
   const bool shift = modifier & SI_SHIFT;
   const bool ctrl = modifier & SI_CTRL;
   UndoSelectAction* action = new UndoSelectAction(edit, "Select Objects");
   bool selectionChanged = false;
   Vector<plxSceneObject*> before;
   acquiredObjects(before);
   // Recorded before anything is relinquished, as undo needs the old selection in full.
   for (plxSceneObject* object : before)
      action->addOldObject(object);
   if (!ctrl && !shift) {
      // Dropping a selection counts as a change even if the same object is acquired again below.
      selectionChanged = !before.empty();
      edit->relinquishObject(nullptr);
   }
   // Callbacks of acquisition may delete candidates: keep them guarded.
   std::vector<SimObjectPtr<plxSceneObject>> list(candidates.begin(), candidates.end());
   const RectF& area = status.dragRectWorldNormalized;
   for (const auto& entry : list) {
      plxSceneObject* object = entry;
      if (!object)
         continue;
      if (band && fullContainSelect) {
         const RectF& r = object->getAreaRect();
         // All four tests are strict: an object spanning 0 to 10 is not contained in a band from 0
         // to 12, because their left edges coincide.
         if (!(r.point.x > area.point.x && r.point.y > area.point.y &&
               r.point.x + r.extent.x < area.point.x + area.extent.x &&
               r.point.y + r.extent.y < area.point.y + area.extent.y))
            continue;
      }
      if (!isAcquired(object)) {
         edit->acquireObjectInternal(object);
         selectionChanged = true;
      } else if (band && ctrl && !shift) {
         edit->relinquishObject(object);
         selectionChanged = true;
      }
   }
   Vector<plxSceneObject*> after;
   acquiredObjects(after);
   for (plxSceneObject* object : after)
      action->addNewObject(object);
   UndoManager* manager = edit->getUndoManager();
   if (selectionChanged && undoSelections && manager)
      action->addToManager(manager);
   else
      delete action;
}

bool LevelBuilderSelectionTool::onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   mouseIsDown = false;
   if (!window)
      return false;
   sceneEdit = window->getSceneEdit();
   LevelBuilderSceneEdit* edit = sceneEdit;
   const U8 modifier = status.guiEvent.modifier;
   const bool shift = modifier & SI_SHIFT;
   const bool ctrl = modifier & SI_CTRL;
   const Vector<plxSceneObject*>& picks = status.pickList;

   // Extents are whole pixels, so a length below 1 means that the mouse did not move at all.
   if (dragMode == MOVE && !shift && !picks.empty() && lengthOf(status.dragRect.extent) < 1.0f) {
      // A click on a selected object: no move, but a pick among the stack.
      discardPending();
      dragMode = NONE;
      if (edit) {
         if (ctrl) {
            // A Ctrl click releases the front object under the pointer, which need not be the
            // acquired one that was hit.
            edit->relinquishObject(picks[0]);
         } else if (picks.size() == 1) {
            if (status.guiEvent.mouseClickCount == 2)
               Con::executefObject(edit, 2, "onObjectDoubleClicked", Con::getIntArg(S32(picks[0]->getId())));
         } else {
            const S32 i = firstAcquired(picks, [this](plxSceneObject* o) { return isAcquired(o); });
            // Steps through objects stacked under the pointer, one per click, wrapping from the
            // last to the first. When none is acquired, -1 + 1 gives 0 and the first is taken.
            plxSceneObject* next = picks[(U32(i < 0 ? -1 : i) + 1) % picks.size()];
            // Relinquishing may run callbacks that delete the object, so it is guarded and tested
            // again before it is acquired.
            SimObjectPtr<plxSceneObject> guard(next);
            edit->relinquishObject(nullptr);
            if (plxSceneObject* object = guard)
               edit->acquireObjectInternal(object);
         }
      }
      return false;
   }

   switch (dragMode) {
   case MOVE:
      finishPending(changed);
      // The move may have carried the host away from the pointer, so the strip is worked out again
      // at the release point.
      updateHost(window, status);
      clearWarnings();
      break;
   case SCALE:
   case ROTATE:
      dragMode = NONE;
      finishPending(changed);
      // A warning belongs to its own drag, not to the next one.
      clearWarnings();
      break;
   case SELECT:
      discardPending();
      selectFrom(status.dragPickList, status, true);
      dragMode = NONE;
      break;
   case NONE: {
      discardPending();
      Vector<plxSceneObject*> candidate;
      // With nothing under the pointer the list stays empty, and a plain click then simply clears
      // the selection.
      if (status.firstPickedObject)
         candidate.push_back(status.firstPickedObject);
      selectFrom(candidate, status, false);
      break;
   }
   case WIDGET: {
      discardPending();
      plxSceneObject* host = widgetHost;
      if (edit && host && isAcquired(host))
         if (SelectionToolWidget* widget = hitWidget(window, status.guiEvent.mousePoint)) {
            const char* method = widget->getCallback();
            if (method && *method)
               Con::executefObject(edit, 2, method, Con::getIntArg(S32(host->getId())));
         }
      // Done after the callback, which may have changed the selection.
      updateHost(window, status);
      clearWarnings();
      break;
   }
   }
   pendingAction = nullptr;
   return false;
}

// ==========================================================================
// Keys
// ==========================================================================
bool LevelBuilderSelectionTool::nudgeKey(const GuiEvent& event, S32& dx, S32& dy) const
{
   dx = dy = 0;
   switch (event.keyCode) {
   case KEY_LEFT: dx = -1; return true;
   case KEY_UP: dy = -1; return true;
   case KEY_RIGHT: dx = 1; return true;
   case KEY_DOWN: dy = 1; return true;
   default: return false;
   }
}

// Moves the whole set by its centre, so the spacing between objects is kept. It opens no undo step
// itself: onKeyDown and onKeyRepeat make sure that one is pending first.
void LevelBuilderSelectionTool::nudgeOnce(S32 dx, S32 dy, bool fast)
{
   LevelBuilderSceneEdit* edit = sceneEdit;
   plxSceneObjectSet* set = acquiredSet();
   if (!edit || !set)
      return;
   set->calculateBounds();
   const plxVector centre = set->getBoundsCentre();
   const Point2F to = nudge(Point2F(centre.x, centre.y), dx, dy, fast);
   set->moveCentreTo(plxVector(to.x, to.y));
   edit->onAcquiredObjectsSpatialChanged();
   changed = true;
}

bool LevelBuilderSelectionTool::takeKeysFrom(LevelBuilderSceneWindow* window)
{
   // During a drag the pending action belongs to the mouse; a nudge would finish or replace it
   // halfway.
   if (mouseIsDown || !window)
      return false;
   sceneEdit = window->getSceneEdit();
   return true;
}

bool LevelBuilderSelectionTool::onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   if (!takeKeysFrom(window))
      return false;
   S32 dx, dy;
   if (nudgeKey(event, dx, dy)) {
      // A second arrow held with the first closes the first one's step.
      finishPending(changed && acquiredSet() && !acquiredSet()->empty());
      openMoveAction("Nudge Objects");
      changed = false;
      nudgeOnce(dx, dy, event.modifier & SI_SHIFT);
      return true;
   }
   if (event.keyCode == KEY_DELETE) {
      if (LevelBuilderSceneEdit* edit = sceneEdit)
         edit->deleteAcquiredObjectsInternal();
      // The hovered object may be among those just deleted; the next mouse move sets it again.
      hoverObject = nullptr;
      return true;
   }
   return false;
}

bool LevelBuilderSelectionTool::onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   S32 dx, dy;
   if (!takeKeysFrom(window) || !nudgeKey(event, dx, dy))
      return false;
   // A repeat without its key down still moves through a step of history.
   if (!dynamic_cast<UndoMoveAction*>(pendingAction)) {
      openMoveAction("Nudge Objects");
      changed = false;
   }
   nudgeOnce(dx, dy, event.modifier & SI_SHIFT);
   return true;
}

bool LevelBuilderSelectionTool::onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   S32 dx, dy;
   if (!takeKeysFrom(window) || !nudgeKey(event, dx, dy))
      return false;
   plxSceneObjectSet* set = acquiredSet();
   // The whole hold becomes one history step: a key down and five repeats are six nudges, undone
   // together. With nothing selected no step is filed.
   finishPending(changed && set && !set->empty());
   pendingAction = nullptr;
   return false;
}

// ==========================================================================
// Drawing
// ==========================================================================
void LevelBuilderSelectionTool::onRenderOverlay(LevelBuilderSceneWindow* window)
{
   if (!window)
      return;
   sceneEdit = window->getSceneEdit();
   auto toCanvas = [window](RectI r) {
      r.point = window->localToGlobalCoord(r.point);
      return r;
   };

   plxSceneObject* hover = hoverObject;
   // Acquired objects are skipped because they get their own outline further down.
   if (hover && !isAcquired(hover))
      xglDrawRect(toCanvas(window->worldRectToWindow(hover)), hoverColor);

   plxSceneObject* host = widgetHost;
   if (host && isAcquired(host)) {
      const RectI hostRect = toCanvas(window->worldRectToWindow(host));
      GuiControlProfile* profile = window->getControlProfile();
      for (S32 i = 0; i < visibleCount; i++) {
         SelectionToolWidget* widget = visibleWidgets[i];
         if (!widget || !widget->getTexture())
            continue;
         const RectI cell(hostRect.point.x + WidgetCellSize * i, hostRect.point.y - WidgetCellSize, WidgetCellSize,
                          WidgetCellSize);
         if (profile && profile->mBorder == -2)
            renderProfileBorder(cell, profile);
         // Centres the icon in its cell: if the cell were 20 and the icon 16, the inset would be 2
         // on each side.
         const S32 inset = (WidgetCellSize - WidgetIconSize) / 2;
         xglSetModulationColor(ColorF(1, 1, 1, 1));
         xglDrawBitmapStretched(xglTextureOf(widget->getTexture()),
                                RectI(cell.point.x + inset, cell.point.y + inset, WidgetIconSize, WidgetIconSize));
         // Put back so that the colour set for the icon does not carry over to later drawing.
         xglResetModulationColor();
         const char* tip = widget->getTooltip();
         if (widget == activeWidget.getObject() && tip && *tip)
            window->renderTooltip(cell.point, tip);
      }
   }

   // Warnings stay at the press point rather than following the mouse. At most one is shown, and
   // when both scale limits apply the centre one wins.
   const Point2I press = window->localToGlobalCoord(pressPoint);
   if (dragMode == SELECT)
      xglDrawRect(rubberBand, selectionColor);
   else if (dragMode == MOVE && warnMoveRefused)
      window->renderTooltip(press, "Cannot move mounted or pathed objects separate from their mount.");
   else if (dragMode == SCALE && warnScaleCentre)
      window->renderTooltip(press, "Mounted or pathed objects must be scaled without moving.");
   else if (dragMode == SCALE && warnScaleUniform)
      window->renderTooltip(press, "Objects rotated at non 90 degree increments must be scaled uniformly.");

   Vector<plxSceneObject*> objects;
   acquiredObjects(objects);
   if (!objects.empty()) {
      for (plxSceneObject* object : objects)
         xglDrawRect(toCanvas(window->worldRectToWindow(object)), selectionColor);
      if (plxSceneObjectSet* set = acquiredSet()) {
         set->calculateBounds();
         drawSizingNuts(window, set->getBounds());
      }
   }
}
