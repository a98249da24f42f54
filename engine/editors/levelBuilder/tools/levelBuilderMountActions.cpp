/*
 * Carries out, reverses and repeats the editor's link point, mount and path changes as undo steps.
 * Opposite changes such as mounting and dismounting share one class body, and the derived step
 * swaps which half undo and redo call. Constructors only record and watch; the first change is
 * made by the caller, or by the dismount and detach functions at the end, which take their
 * snapshot before they free the object. After a replay the scene edit, if there still is one, is
 * told what changed.
 */
#include "editors/levelBuilder/tools/levelBuilderMountActions.h"

#include "editors/levelBuilder/levelBuilderSceneEdit.h"

// ==========================================================================
// The shared part
// ==========================================================================
LevelBuilderMountToolAction::LevelBuilderMountToolAction(const char* name, LevelBuilderSceneEdit* edit)
   : UndoAction(name), sceneEdit(edit)
{
}

// The removal comes last, so nothing here touches the step once the manager has let go of it.
void LevelBuilderMountToolAction::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   // A step about a deleted object cannot be taken again.
   if (UndoManager* manager = getUndoManager())
      manager->removeAction(this);
}

// Does nothing without a scene edit or an object, so a step can still replay its change after the
// edit has gone.
void LevelBuilderMountToolAction::changed(SimObject* object)
{
   if (LevelBuilderSceneEdit* edit = sceneEdit)
      if (object)
         edit->onObjectChanged(object);
}

// Without a scene edit the object's spatial configuration is updated directly, so a replayed move
// still takes effect. A null object is passed on to the edit untested, unlike in changed; the
// callers here test theirs first.
void LevelBuilderMountToolAction::spatialChanged(plxSceneObject* object)
{
   if (LevelBuilderSceneEdit* edit = sceneEdit)
      edit->onObjectSpatialChanged(object);
   else if (object)
      object->updateSpatialConfig(true);
}

// ==========================================================================
// Link points
// ==========================================================================
namespace
{
/// Adds a link point at `offset` and gives it `id`; the id it has.
S32 addLinkPointWithId(plxSceneObject* object, S32 id, const plxVector& offset)
{
   // The object picks the id of a new link point itself, so the recorded one is written over it
   // afterwards. If 3 was recorded and 7 is handed out, the new point is renamed 3 as long as no
   // other holds it, and move or remove steps that recorded 3 find it again.
   const S32 made = object->addMountNode(offset);
   // Another link point already holds the id: keep the one handed out.
   if (made == id || object->findMountNode(id))
      return made;
   if (plxMountNode* node = object->findMountNode(made))
      node->id = id;
   return id;
}
}

UndoLinkPointAddAction::UndoLinkPointAddAction(LevelBuilderSceneEdit* edit, plxSceneObject* target, S32 linkId,
                                               const plxVector& at)
   : UndoLinkPointAddAction("Add Link Point", edit, target, linkId, at)
{
}

// Takes the history name as a parameter so that the remove step can share this body under its own
// name.
UndoLinkPointAddAction::UndoLinkPointAddAction(const char* name, LevelBuilderSceneEdit* edit, plxSceneObject* target,
                                               S32 linkId, const plxVector& at)
   : LevelBuilderMountToolAction(name, edit), object(target), id(linkId), offset(at)
{
   watch(target);
}

// Undo removes by this id and redo adds at this offset, so both must be final before the step is
// committed.
void UndoLinkPointAddAction::setLinkPoint(S32 newId, const plxVector& newOffset)
{
   id = newId;
   offset = newOffset;
}

void UndoLinkPointAddAction::add()
{
   if (plxSceneObject* o = object) {
      addLinkPointWithId(o, id, offset);
      changed(o);
   }
}

void UndoLinkPointAddAction::remove()
{
   if (plxSceneObject* o = object) {
      o->removeMountNode(id);
      changed(o);
   }
}

// The offset has to be read before the link point is removed, since undo adds the point again from
// this record alone.
UndoLinkPointRemoveAction::UndoLinkPointRemoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* target,
                                                     S32 linkId, const plxVector& at)
   : UndoLinkPointAddAction("Remove Link Point", edit, target, linkId, at)
{
}

// Start and end begin equal, so a step whose setEnd is never called replays as no movement.
UndoLinkPointMoveAction::UndoLinkPointMoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* target, S32 linkId,
                                                 const plxVector& start)
   : LevelBuilderMountToolAction("Move Link Point", edit), object(target), id(linkId), startOffset(start),
     endOffset(start)
{
   watch(target);
}

void UndoLinkPointMoveAction::undo()
{
   if (plxSceneObject* o = object) {
      o->setMountNodeOffset(id, startOffset);
      changed(o);
   }
}

void UndoLinkPointMoveAction::redo()
{
   if (plxSceneObject* o = object) {
      o->setMountNodeOffset(id, endOffset);
      changed(o);
   }
}

// ==========================================================================
// Mounts
// ==========================================================================
UndoMountAction::UndoMountAction(LevelBuilderSceneEdit* edit, plxSceneObject* c, plxSceneObject* p,
                                 const LevelBuilderMountParams& mount, const plxVector& before)
   : UndoMountAction("Mount Object", edit, c, p, mount, before)
{
}

// Both objects are watched, because the step is useless once either is deleted. The last argument
// is where the child stands when unmounted: its place before the mount for a mount step, its place
// after being freed for a dismount step.
UndoMountAction::UndoMountAction(const char* name, LevelBuilderSceneEdit* edit, plxSceneObject* c,
                                 plxSceneObject* p, const LevelBuilderMountParams& mount, const plxVector& at)
   : LevelBuilderMountToolAction(name, edit), child(c), parent(p), params(mount), unmounted(at)
{
   watch(c);
   watch(p);
}

void UndoMountAction::mount()
{
   plxSceneObject* c = child;
   plxSceneObject* p = parent;
   if (!c || !p)
      return;
   const LevelBuilderMountParams& m = params;
   c->mount(p, m.offset, m.force, m.trackRotation, m.sendToMount, m.owned, m.inheritAttributes);
   changed(p);
   spatialChanged(c);
}

void UndoMountAction::dismount()
{
   plxSceneObject* c = child;
   plxSceneObject* p = parent;
   if (!c || !p)
      return;
   // The child is freed first, so that the position is set on an object whose place is no longer
   // governed by its mount.
   c->dismount();
   c->setPositionVector(unmounted);
   changed(p);
   spatialChanged(c);
}

// The position read here is only a first value: setAside replaces it through setPosition once the
// child has been moved.
UndoDismountAction::UndoDismountAction(LevelBuilderSceneEdit* edit, plxSceneObject* c, plxSceneObject* p,
                                       const LevelBuilderMountParams& mount)
   : UndoMountAction("Dismount Object", edit, c, p, mount, c ? c->getPosition() : plxVector())
{
}

UndoMountMoveAction::UndoMountMoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* target, const plxVector& from,
                                         const plxVector& to)
   : LevelBuilderMountToolAction("Move Object", edit), object(target), start(from), end(to)
{
   watch(target);
}

void UndoMountMoveAction::undo()
{
   if (plxSceneObject* o = object) {
      o->setPositionVector(start);
      spatialChanged(o);
   }
}

void UndoMountMoveAction::redo()
{
   if (plxSceneObject* o = object) {
      o->setPositionVector(end);
      spatialChanged(o);
   }
}

// ==========================================================================
// Paths
// ==========================================================================
UndoPathAttachAction::UndoPathAttachAction(LevelBuilderSceneEdit* edit, plxSceneObject* target, plxPath* onPath,
                                           const LevelBuilderPathAttachment& how, const plxVector& at)
   : UndoPathAttachAction("Attach to Path", edit, target, onPath, how, at)
{
}

UndoPathAttachAction::UndoPathAttachAction(const char* name, LevelBuilderSceneEdit* edit, plxSceneObject* target,
                                           plxPath* onPath, const LevelBuilderPathAttachment& how,
                                           const plxVector& at)
   : LevelBuilderMountToolAction(name, edit), object(target), path(onPath), attachment(how), position(at)
{
   watch(target);
   watch(onPath);
}

// A null path, or an object the path does not hold, gives the struct's defaults (speed 10,
// direction 1) and no error. A caller that needs a true record must check findPathedObject first,
// as detach does.
LevelBuilderPathAttachment UndoPathAttachAction::attachmentOf(plxPath* path, plxSceneObject* object)
{
   LevelBuilderPathAttachment a;
   if (const plxPath::PathedObject* record = path ? path->findPathedObject(object) : nullptr) {
      a.speed = record->speed;
      a.direction = record->initialDirection;
      a.orient = record->orient;
      a.startNode = record->startNode;
      a.endNode = record->endNode;
      a.followMode = record->followMode;
      a.loops = record->loops;
   }
   return a;
}

void UndoPathAttachAction::attach()
{
   plxSceneObject* o = object;
   plxPath* p = path;
   if (!o || !p)
      return;
   const LevelBuilderPathAttachment& a = attachment;
   // The record keeps the follow mode as a plain number, so it is cast back to the path's enum
   // here.
   p->attachObject(o, a.speed, a.direction, a.orient, a.startNode, a.endNode, plxPath::FollowMode(a.followMode),
                   a.loops, true);
   changed(o);
   changed(p);
}

// Frees the object before placing it, as UndoMountAction::dismount does, so the path has no hold
// on the position being restored.
void UndoPathAttachAction::detach()
{
   plxSceneObject* o = object;
   plxPath* p = path;
   if (!o || !p)
      return;
   p->detachObject(o);
   o->setPositionVector(position);
   changed(o);
   changed(p);
}

UndoPathDetachAction::UndoPathDetachAction(LevelBuilderSceneEdit* edit, plxSceneObject* target, plxPath* onPath,
                                           const LevelBuilderPathAttachment& how)
   : UndoPathAttachAction("Detach From Path", edit, target, onPath, how, target ? target->getPosition() : plxVector())
{
}

// ==========================================================================
// Dismounting and detaching
// ==========================================================================
namespace LevelBuilderMounting
{
LevelBuilderMountParams mountOf(plxSceneObject* child)
{
   LevelBuilderMountParams p;
   p.offset = child->getMountOffset();
   p.force = child->getMountForce();
   p.trackRotation = child->getMountTrackRotation();
   // Fixed rather than read from the child, so that undoing a dismount brings the child back to
   // its mount from the place where it was set aside.
   p.sendToMount = true;
   p.owned = child->getMountOwned();
   p.inheritAttributes = child->getMountInheritAttributes();
   return p;
}

namespace
{
/// Moves an object just freed from `from` aside by (+10, +10), records where
/// it went in the step that puts it back, and files the step.
template <class Action>
void setAside(LevelBuilderSceneEdit* edit, Action* action, plxSceneObject* object, SimObject* from)
{
   // An object freed at (40, 25) lands at (50, 35). The step records the position read back from
   // the object, so a redo puts it exactly where this first run did.
   object->setPositionVector(object->getPosition() + plxVector(10, 10));
   action->setPosition(object->getPosition());
   action->addToManager(edit ? edit->getUndoManager() : nullptr);
   if (edit) {
      edit->onObjectChanged(object);
      edit->onObjectChanged(from);
   }
}
}

bool dismount(LevelBuilderSceneEdit* edit, plxSceneObject* child)
{
   plxSceneObject* parent = child ? child->getMountParent() : nullptr;
   if (!parent)
      return false;
   // Built while the child is still mounted, because mountOf reads the live mount and undo needs
   // those values to restore it.
   UndoDismountAction* action = new UndoDismountAction(edit, child, parent, mountOf(child));
   child->dismount();
   setAside(edit, action, child, parent);
   return true;
}

bool detach(LevelBuilderSceneEdit* edit, plxSceneObject* object)
{
   // The object knows its path only by id, so the path must both be found and still list the
   // object. Otherwise attachmentOf would fill the step with defaults, and undo would attach the
   // object in a way it never was.
   plxPath* path = object ? dynamic_cast<plxPath*>(Sim::findObject(object->getAttachedPathId())) : nullptr;
   if (!path || !path->findPathedObject(object))
      return false;
   UndoPathDetachAction* action =
      new UndoPathDetachAction(edit, object, path, UndoPathAttachAction::attachmentOf(path, object));
   path->detachObject(object);
   setAside(edit, action, object, path);
   return true;
}
}
