/*
 * Turns mouse input in one window into changes of a path's nodes and matching history steps. A
 * press picks a Bezier handle, then a node, and otherwise inserts a node; it also prepares a
 * pending action holding the state before the change. Drags alter the path directly, and the
 * release fills in the final state and hands the action to the scene edit's undo manager. Until
 * then the tool owns the action and must destroy it if the gesture comes to nothing. Removing a
 * node takes a single right release and needs no pending action.
 */
#include "editors/levelBuilder/tools/levelBuilderPathEditTool.h"

#include <cmath>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "math/mMathFn.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderPathEditTool);

namespace
{
constexpr F32 kPi = 3.14159265358979323846f;
constexpr F32 kHandleReach = 3.0f;

/// A step on one path's nodes: it watches the path and leaves its history
/// when the path is deleted.
class PathNodeAction : public UndoAction
{
public:
   PathNodeAction(const char* name, LevelBuilderSceneEdit* edit, plxPath* target)
      : UndoAction(name), sceneEdit(edit), path(target)
   {
      // The path is held by a raw pointer, so this notification is what keeps it from dangling.
      if (path)
         deleteNotify(path);
   }
   void onDeleteNotify(SimObject* object) override
   {
      if (object != path)
         return;
      path = nullptr;
      // May destroy the action: nothing after this.
      if (UndoManager* manager = getUndoManager())
         manager->removeAction(this);
   }

   // Indices shift as nodes come and go, so this one fits only the path state in which the step is
   // undone or redone in history order.
   S32 index = 0;

protected:
   void changedPath()
   {
      if (LevelBuilderSceneEdit* edit = sceneEdit)
         edit->onObjectSpatialChanged(path);
   }
   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;
   plxPath* path;
};

/// Adding and removing are one record run in opposite directions.
class PathNodeInsertAction : public PathNodeAction
{
public:
   PathNodeInsertAction(const char* name, LevelBuilderSceneEdit* edit, plxPath* target, bool adds)
      : PathNodeAction(name, edit, target), adds(adds)
   {
   }
   // Copies the node's values, since the node itself is gone from the path while the step is in
   // its removed state.
   void record(S32 at, const plxPath::PathNode& node)
   {
      index = at;
      position = node.position;
      rotation = node.rotation;
      weight = node.weight;
   }
   // With adds set, undo removes the node and redo puts it back; for a removal the two swap.
   void undo() override { adds ? take() : put(); }
   void redo() override { adds ? put() : take(); }

   plxVector position;
   F32 rotation = 0.0f;
   F32 weight = 0.0f;

private:
   void put()
   {
      if (!path)
         return;
      path->addNode(position, rotation, weight, index);
      changedPath();
   }
   void take()
   {
      if (!path)
         return;
      path->removeNode(index);
      changedPath();
   }
   bool adds;
};

class UndoPathNodeMoveAction : public PathNodeAction
{
public:
   UndoPathNodeMoveAction(LevelBuilderSceneEdit* edit, plxPath* target)
      : PathNodeAction("Move Path Node", edit, target)
   {
   }
   void undo() override { apply(start); }
   void redo() override { apply(end); }

   plxVector start, end;

private:
   void apply(const plxVector& position)
   {
      // Undo may run after the path was deleted or its node count changed, so both are checked
      // before the node is read.
      if (!path || !path->isValidNode(index))
         return;
      const plxPath::PathNode& node = path->getPathNode(index);
      // Only the position is restored; rotation and weight stay as the node has them now.
      path->setNode(index, position, node.rotation, node.weight);
      changedPath();
   }
};

class UndoPathNodeRotateAction : public PathNodeAction
{
public:
   UndoPathNodeRotateAction(LevelBuilderSceneEdit* edit, plxPath* target)
      : PathNodeAction("Rotate Path Node", edit, target)
   {
   }
   void undo() override { apply(startRotation, startWeight); }
   void redo() override { apply(endRotation, endWeight); }

   F32 startRotation = 0.0f, startWeight = 0.0f, endRotation = 0.0f, endWeight = 0.0f;

private:
   void apply(F32 rotation, F32 weight)
   {
      if (!path || !path->isValidNode(index))
         return;
      // Rotation and weight go together because one handle drag changes both; the position stays
      // as it is.
      path->setNode(index, path->getPathNode(index).position, rotation, weight);
      changedPath();
   }
};

F32 distance(Point2F a, Point2F b)
{
   return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}
}

LevelBuilderPathEditTool::LevelBuilderPathEditTool()
{
   toolName = StringTable->insert("Path Tool", false);
}

LevelBuilderPathEditTool::~LevelBuilderPathEditTool()
{
   dropPending();
}

void LevelBuilderPathEditTool::dropPending()
{
   // Only for an action not yet given to a manager. Doing nothing when none is pending lets press,
   // release, deactivation and destructor all call it.
   if (pending)
      UndoManager::destroyAction(pending);
   pending = nullptr;
   pendingKind = PendingNone;
}

// ==========================================================================
// Geometry
// ==========================================================================
void LevelBuilderPathEditTool::getHandleEnds(const plxPath::PathNode& node, Point2F& minusEnd, Point2F& plusEnd)
{
   // The weight is the full length between the two ends, centred on the node. At rotation 90 and
   // weight 10 the angle is 0, so the ends lie at x - 5 and x + 5; at rotation 0 the plus end lies
   // at y - 5.
   const F32 t = (node.rotation - 90.0f) * kPi / 180.0f;
   const F32 hx = std::cos(t) * node.weight / 2.0f;
   const F32 hy = std::sin(t) * node.weight / 2.0f;
   minusEnd.set(node.position.x - hx, node.position.y - hy);
   plusEnd.set(node.position.x + hx, node.position.y + hy);
}

S32 LevelBuilderPathEditTool::findNode(plxPath* path, Point2F point)
{
   if (!path)
      return -1;
   const F32 s = path->getNodeMarkerSize();
   for (S32 i = 0; i < path->getNodeCount(); i++) {
      const plxVector& p = path->getPathNode(i).position;
      // The marker size is half the square's side, and a point exactly on the edge misses. Where
      // markers overlap, the lower index wins.
      if (point.x > p.x - s && point.x < p.x + s && point.y > p.y - s && point.y < p.y + s)
         return i;
   }
   return -1;
}

S32 LevelBuilderPathEditTool::findHandle(const plxPath::PathNode& node, Point2F point)
{
   Point2F minusEnd, plusEnd;
   getHandleEnds(node, minusEnd, plusEnd);
   // The minus end is tested first, so it wins when a short handle has both ends within reach.
   if (distance(point, minusEnd) < kHandleReach)
      return -1;
   if (distance(point, plusEnd) < kHandleReach)
      return 1;
   return 0;
}

S32 LevelBuilderPathEditTool::findNearestNode(plxPath* path, Point2F point)
{
   S32 nearest = -1;
   F32 best = 0.0f;
   for (S32 i = 0; path && i < path->getNodeCount(); i++) {
      const F32 d = distance(point, path->getPathNode(i).position);
      // The strict comparison keeps the lower index on a tie; a null or empty path leaves -1.
      if (nearest < 0 || d < best) {
         nearest = i;
         best = d;
      }
   }
   return nearest;
}

S32 LevelBuilderPathEditTool::findInsertionIndex(plxPath* path, Point2F point)
{
   const S32 h = findNearestNode(path, point);
   const S32 n = path ? path->getNodeCount() : 0;
   // Gives -1 for a null or empty path, which the caller turns into an append, and 0 for a single
   // node.
   if (n <= 1)
      return h;
   // Neighbours wrap around, so the first and last nodes count as adjacent.
   const S32 prev = h == 0 ? n - 1 : h - 1;
   const S32 next = h == n - 1 ? 0 : h + 1;
   auto angle = [&](S32 i) {
      const plxVector& p = path->getPathNode(i).position;
      return Math::atan2(point.x - p.x, point.y - p.y);
   };
   const F32 ah = angle(h), aPrev = angle(prev), aNext = angle(next);
   // The neighbour on the far side of the point is seen from it in the more opposed direction.
   // With nodes at x = 0, 10 and 20 on y = 0, a point at (14, 1) is nearest node 1; the angles
   // differ by about 157 degrees from the next node and 10 from the previous, giving index 2. A
   // point at (8, 1) gives about 22 and 146, so index 1. The angles are compared without wrapping.
   return std::fabs(ah - aNext) > std::fabs(ah - aPrev) ? next : prev + 1;
}

// ==========================================================================
// Editing
// ==========================================================================
bool LevelBuilderPathEditTool::onActivate(LevelBuilderSceneWindow* window)
{
   if (!Parent::onActivate(window))
      return false;
   path = nullptr;
   sceneWindow = window;
   return true;
}

void LevelBuilderPathEditTool::onDeactivate()
{
   // Needs the path and window, so both are cleared only afterwards. The path is cleared again
   // below because finishEdit returns early when the window is gone.
   finishEdit();
   dropPending();
   path = nullptr;
   sceneWindow = nullptr;
   Parent::onDeactivate();
}

void LevelBuilderPathEditTool::editObject(plxPath* target)
{
   if (!target || !sceneWindow)
      return;
   path = target;
   selectedNode = -1;
}

void LevelBuilderPathEditTool::finishEdit()
{
   plxPath* edited = path;
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!edited || !window)
      return;
   // The bounds are brought up to date before the scene edit hears of the change.
   edited->updateBounds();
   if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
      edit->onObjectSpatialChanged(edited);
   path = nullptr;
   selectedNode = -1;
}

bool LevelBuilderPathEditTool::onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window))
      return false;
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   selectedNode = -1;
   handle = 0;
   changed = false;
   dropPending();
   const Point2F p = status.worldPoint;

   // Handles are tried before node markers, and the first node in index order with an end in reach
   // wins. With weight 10 the ends lie 5 from the centre, outside the reach of 3, so a press on
   // the centre still moves the node.
   if (path->getPathType() == plxPath::BEZIER)
      for (S32 i = 0; i < path->getNodeCount(); i++) {
         const plxPath::PathNode& node = path->getPathNode(i);
         const S32 end = findHandle(node, p);
         if (end == 0)
            continue;
         selectedNode = i;
         handle = end;
         startRotation = node.rotation;
         // The drag's turn is measured from this node-to-pointer vector, together with the
         // rotation at the press.
         startVector.set(p.x - node.position.x, p.y - node.position.y);
         auto* action = new UndoPathNodeRotateAction(edit, path);
         action->index = i;
         action->startRotation = node.rotation;
         action->startWeight = node.weight;
         pending = action;
         pendingKind = PendingRotate;
         return true;
      }

   const S32 hit = findNode(path, p);
   if (hit >= 0) {
      selectedNode = hit;
      auto* action = new UndoPathNodeMoveAction(edit, path);
      action->index = hit;
      action->start = path->getPathNode(hit).position;
      pending = action;
      pendingKind = PendingMove;
      return true;
   }

   S32 index = findInsertionIndex(path, p);
   // Covers both the -1 of an empty path and an insertion after the last node.
   if (index < 0 || index >= path->getNodeCount())
      index = path->getNodeCount();
   path->addNode(plxVector(p.x, p.y), 0.0f, 10.0f, index);
   selectedNode = index;
   // The node already exists, so a click without a drag must still become a history step; moves
   // and turns count only once dragged.
   changed = true;
   auto* action = new PathNodeInsertAction("Add Path Node", edit, path, true);
   action->record(index, path->getPathNode(index));
   pending = action;
   pendingKind = PendingAdd;
   return true;
}

bool LevelBuilderPathEditTool::onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window))
      return false;
   // A drag with no node selected is still taken, but changes nothing.
   if (!path->isValidNode(selectedNode))
      return true;
   const Point2F p = status.worldPoint;
   // A copy, so the values passed on do not refer to the node that setNode is rewriting.
   const plxPath::PathNode node = path->getPathNode(selectedNode);
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   if (handle != 0) {
      changed = true;
      const Point2F current(p.x - node.position.x, p.y - node.position.y);
      const F32 rotation = rotate(edit, startRotation, startVector, current);
      // Inverts the halving in getHandleEnds: a pointer 8 units from the node gives weight 16,
      // which puts the handle end back at 8 units.
      path->setNode(selectedNode, node.position, rotation, 2.0f * distance(p, node.position));
   } else {
      changed = true;
      const Point2F snapped = move(edit, Point2F(0, 0), p);
      path->setNode(selectedNode, plxVector(snapped.x, snapped.y), node.rotation, node.weight);
   }
   return true;
}

bool LevelBuilderPathEditTool::onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window))
      return false;
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   if (changed && pending && path->isValidNode(selectedNode) && edit) {
      const plxPath::PathNode& node = path->getPathNode(selectedNode);
      switch (pendingKind) {
      case PendingMove:
         static_cast<UndoPathNodeMoveAction*>(pending)->end = node.position;
         break;
      case PendingAdd:
         // Recorded again because the new node may have been dragged since the press.
         static_cast<PathNodeInsertAction*>(pending)->record(selectedNode, node);
         break;
      case PendingRotate: {
         auto* action = static_cast<UndoPathNodeRotateAction*>(pending);
         action->endRotation = node.rotation;
         action->endWeight = node.weight;
         break;
      }
      case PendingNone:
         break;
      }
      UndoAction* action = pending;
      // Let go before the hand-over, so that dropPending cannot later destroy an action the
      // manager holds.
      pending = nullptr;
      pendingKind = PendingNone;
      action->addToManager(edit->getUndoManager());
   } else
      dropPending();
   selectedNode = -1;
   changed = false;
   return true;
}

bool LevelBuilderPathEditTool::onRightMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window))
      return false;
   const S32 hit = findNode(path, status.worldPoint);
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   // Without a scene edit there is no history to record in, so the node stays.
   if (hit < 0 || !edit)
      return true;
   auto* action = new PathNodeInsertAction("Remove Path Node", edit, path, false);
   // Must precede removeNode, after which the index no longer names this node.
   action->record(hit, path->getPathNode(hit));
   path->removeNode(hit);
   action->addToManager(edit->getUndoManager());
   return true;
}

void LevelBuilderPathEditTool::onRenderOverlay(LevelBuilderSceneWindow* window)
{
   // Only Bezier paths show handles, matching the press, which looks for handles on that type
   // alone.
   if (!takes(window) || path->getPathType() != plxPath::BEZIER)
      return;
   const ColorI white(255, 255, 255, 255);
   for (S32 i = 0; i < path->getNodeCount(); i++) {
      Point2F minusEnd, plusEnd;
      getHandleEnds(path->getPathNode(i), minusEnd, plusEnd);
      const Point2I a = window->worldToCanvas(minusEnd);
      const Point2I b = window->worldToCanvas(plusEnd);
      xglDrawLine(a, b, white);
      // Sized after conversion to canvas coordinates, so the end squares keep their size at any
      // zoom.
      xglDrawRectFillCorners(Point2I(a.x - 2, a.y - 2), Point2I(a.x + 2, a.y + 2), white);
      xglDrawRectFillCorners(Point2I(b.x - 2, b.y - 2), Point2I(b.x + 2, b.y + 2), white);
   }
}
