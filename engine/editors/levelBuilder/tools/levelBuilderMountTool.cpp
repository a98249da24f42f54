/*
 * Carries one object with the mouse, half transparent, until a press mounts it on another object,
 * attaches it to a path node or leaves it where it is, and files the matching undo step.
 * editObject and finishEdit bracket the carry: the first saves the alpha and start position, the
 * second restores the alpha and notifies the scene edit and scripts. onActivate must have set the
 * window, since the mouse handlers act only there. Moving snaps the object and the press tests the
 * snapped position, so attaching to a path relies on the move before it.
 */
#include "editors/levelBuilder/tools/levelBuilderMountTool.h"

#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilderMountActions.h"
#include "platform/event.h"
#include "plx/content/plxPath.h"
#include "plx/core/plxSceneGraph.h"

IMPLEMENT_CONOBJECT(LevelBuilderMountTool);

LevelBuilderMountTool::LevelBuilderMountTool()
{
   setToolName("Mount Tool");
   nutSize = 8;
}

bool LevelBuilderMountTool::carryingIn(LevelBuilderSceneWindow* window) const
{
   return window && window == sceneWindow.getObject() && carried;
}

// ==========================================================================
// Carrying
// ==========================================================================
void LevelBuilderMountTool::editObject(plxSceneObject* object)
{
   if (!object)
      return;
   // A second object taken up would leave the first one half transparent.
   if (carried)
      finishEdit();
   carried = object;
   // Must be read before the 0.5 is written, or finishEdit would restore the half transparent
   // value.
   savedAlpha = object->getBlendColour().alpha;
   object->setBlendAlphaValue(0.5f);
   // The steps filed by onMouseDown return the object here on undo, however far it was carried.
   startPosition = object->getPosition();
}

void LevelBuilderMountTool::finishEdit()
{
   plxSceneObject* object = carried;
   if (!object)
      return;
   // Cleared before the notices go out, so a call back into finishEdit, say from the script's
   // onFinishEdit, finds nothing carried and returns at once.
   carried = nullptr;
   object->setBlendAlphaValue(savedAlpha);
   if (LevelBuilderSceneWindow* window = sceneWindow)
      if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
         edit->onObjectChanged(object);
   Con::executefObject(this, 2, "onFinishEdit", object->getIdString());
}

bool LevelBuilderMountTool::onAcquireObject(SimObject* object)
{
   plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object);
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!sceneObject || !window || !Parent::onAcquireObject(object))
      return false;
   // While something is carried, another object is taken up only if this tool is the window's
   // override. With nothing carried the override does not matter.
   if (carried && window->getToolOverride() != this)
      return false;
   finishEdit();
   editObject(sceneObject);
   return true;
}

void LevelBuilderMountTool::onRelinquishObject(SimObject* object)
{
   // Giving up some other object must not end the carry.
   if (object && object == carried.getObject())
      finishEdit();
}

bool LevelBuilderMountTool::onActivate(LevelBuilderSceneWindow* window)
{
   if (!Parent::onActivate(window))
      return false;
   if (plxSceneGraph* scene = window->getSceneGraph())
      scene->enableDebugModes(DebugMask);
   carried = nullptr;
   sceneWindow = window;
   return true;
}

void LevelBuilderMountTool::onDeactivate()
{
   // Runs while sceneWindow is still set, because finishEdit reaches the scene edit through it.
   finishEdit();
   if (LevelBuilderSceneWindow* window = sceneWindow)
      if (plxSceneGraph* scene = window->getSceneGraph())
         scene->disableDebugModes(DebugMask);
   sceneWindow = nullptr;
   Parent::onDeactivate();
}

// ==========================================================================
// Mouse
// ==========================================================================
plxVector LevelBuilderMountTool::snapTarget(const plxVector& world, const Vector<plxSceneObject*>& picks,
                                            plxSceneObject* carried, bool free)
{
   if (free || picks.empty())
      return world;
   // Serves as both the limit and the best so far. If the limit were 10, candidates 6 and then 4
   // away would each take the target, while one exactly 10 away, or a later one that only ties,
   // would not.
   F32 best = SnapDistance;
   bool taken = false;
   plxVector target = world;
   auto consider = [&](const plxVector& candidate) {
      const F32 distance = (candidate - world).len();
      if (distance < best) {
         best = distance;
         target = candidate;
         taken = true;
      }
   };
   for (plxSceneObject* object : picks) {
      if (object == carried)
         continue;
      if (plxPath* path = dynamic_cast<plxPath*>(object)) {
         for (S32 i = 0; i < path->getNodeCount(); i++)
            consider(path->getPathNode(i).position);
         continue;
      }
      for (const plxMountNode& node : object->getMountNodes())
         consider(node.worldPoint);
      // An object's own position is tried only while nothing has been in reach, from this pick or
      // an earlier one. A link point 4 away therefore beats the position of its object 1 away.
      if (!taken)
         consider(object->getPosition());
   }
   return target;
}

bool LevelBuilderMountTool::onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!carryingIn(window))
      return false;
   plxSceneObject* object = carried;
   const plxVector world(status.worldPoint.x, status.worldPoint.y);
   const bool free = (status.guiEvent.modifier & SI_SHIFT) != 0;
   // The pointer is snapped afresh each time, not the object's last place, so the object leaves a
   // snap as soon as the pointer moves out of reach. Holding Shift turns snapping off.
   object->setPositionVector(snapTarget(world, status.pickList, object, free));
   if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
      edit->onObjectSpatialChanged(object);
   return true;
}

bool LevelBuilderMountTool::onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!carryingIn(window))
      return false;
   plxSceneObject* object = carried;
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   UndoManager* history = edit ? edit->getUndoManager() : nullptr;
   bool acted = false;
   // Picks are tried in order until one takes the object; a path with no node under it, or a
   // refusal, passes on to the next.
   for (plxSceneObject* target : status.pickList) {
      if (target == object)
         continue;
      if (plxPath* path = dynamic_cast<plxPath*>(target)) {
         for (S32 i = 0; i < path->getNodeCount(); i++) {
            // The node must all but coincide with the object. A snap copies the node's position
            // and so passes, while an object held beside the node with Shift does not. Pressing on
            // node 3 attaches with start node 3 and end node 2.
            if ((path->getPathNode(i).position - object->getPosition()).len() > 0.0001f)
               continue;
            // An object already on a path, or one the path refuses, is not attached.
            if (!path->attachObject(object, 10.0f, 1, true, i, i - 1, plxPath::WRAP, -1, false))
               break;
            // The attachment is read back from the path, so a redo uses what the path stored and
            // not the arguments passed above.
            UndoAction* action = new UndoPathAttachAction(edit, object, path,
                                                          UndoPathAttachAction::attachmentOf(path, object),
                                                          startPosition);
            action->addToManager(history);
            if (edit) {
               edit->onObjectChanged(object);
               edit->onObjectChanged(path);
            }
            acted = true;
            break;
         }
      } else {
         LevelBuilderMountParams params;
         params.offset = target->worldToLocalPoint(object->getPosition());
         // A flipped parent mirrors its local space; the step records the
         // offset the mount really uses, so a redo lands in the same place.
         if (target->getFlipX())
            params.offset.x = -params.offset.x;
         // Each axis is mirrored on its own: a parent flipped only in y turns (0.3, 0.2) into
         // (0.3, -0.2).
         if (target->getFlipY())
            params.offset.y = -params.offset.y;
         params.force = 0.0f;
         params.trackRotation = true;
         params.sendToMount = true;
         params.owned = false;
         params.inheritAttributes = false;
         // A refused mount (onto one of its own children, say) records nothing.
         if (object->mount(target, params.offset, params.force, params.trackRotation, params.sendToMount,
                           params.owned, params.inheritAttributes) == -1)
            continue;
         UndoAction* action = new UndoMountAction(edit, object, target, params, startPosition);
         action->addToManager(history);
         if (edit) {
            edit->onObjectChanged(object);
            edit->onObjectChanged(target);
         }
         acted = true;
      }
      if (acted)
         break;
   }
   // Nothing took the object, so the whole carry becomes one move step, from where it was picked
   // up to where it stands.
   if (!acted)
      (new UndoMountMoveAction(edit, object, startPosition, object->getPosition()))->addToManager(history);
   finishEdit();
   return true;
}

bool LevelBuilderMountTool::onRightMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!carryingIn(window))
      return false;
   finishEdit();
   return true;
}

void LevelBuilderMountTool::dismountObject(LevelBuilderSceneEdit* edit, plxSceneObject* object)
{
   if (!edit || !object)
      return;
   bool done = false;
   // The mount is looked at first, so an object that is both mounted and on a path loses only its
   // mount in one call.
   if (object->getIsMounted())
      done = LevelBuilderMounting::dismount(edit, object);
   else if (object->getAttachedPathId())
      done = LevelBuilderMounting::detach(edit, object);
   if (!done)
      return;
   // Either way out has shifted the object by (10, 10), so the bounds of the acquired set are
   // worked out again.
   if (plxSceneObjectSet* set = edit->getAcquiredObjects())
      set->calculateBounds();
}
