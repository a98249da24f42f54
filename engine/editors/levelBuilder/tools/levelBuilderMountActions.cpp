#include "editors/levelBuilder/tools/levelBuilderMountActions.h"

#include "editors/levelBuilder/levelBuilderSceneEdit.h"

// ==========================================================================
// The shared part
// ==========================================================================
LevelBuilderMountToolAction::LevelBuilderMountToolAction(const char* name, LevelBuilderSceneEdit* edit)
   : UndoAction(name), sceneEdit(edit)
{
}

void LevelBuilderMountToolAction::watch(SimObject* object)
{
   if (!object)
      return;
   for (NotifyEntry* e = mNotifyList; e; e = e->next)
      if (e->type == NotifyEntry::ClearNotify && e->ptr == object)
         return;
   deleteNotify(object);
}

void LevelBuilderMountToolAction::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   // A step about a deleted object cannot be taken again.
   if (UndoManager* manager = getUndoManager())
      manager->removeAction(this);
}

void LevelBuilderMountToolAction::changed(SimObject* object)
{
   if (LevelBuilderSceneEdit* edit = sceneEdit)
      if (object)
         edit->onObjectChanged(object);
}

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
   : LevelBuilderMountToolAction("Add Link Point", edit), object(target), id(linkId), offset(at)
{
   watch(target);
}

void UndoLinkPointAddAction::setLinkPoint(S32 newId, const plxVector& newOffset)
{
   id = newId;
   offset = newOffset;
}

void UndoLinkPointAddAction::undo()
{
   if (plxSceneObject* o = object) {
      o->removeMountNode(id);
      changed(o);
   }
}

void UndoLinkPointAddAction::redo()
{
   if (plxSceneObject* o = object) {
      addLinkPointWithId(o, id, offset);
      changed(o);
   }
}

UndoLinkPointRemoveAction::UndoLinkPointRemoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* target,
                                                     S32 linkId, const plxVector& at)
   : LevelBuilderMountToolAction("Remove Link Point", edit), object(target), id(linkId), offset(at)
{
   watch(target);
}

void UndoLinkPointRemoveAction::undo()
{
   if (plxSceneObject* o = object) {
      addLinkPointWithId(o, id, offset);
      changed(o);
   }
}

void UndoLinkPointRemoveAction::redo()
{
   if (plxSceneObject* o = object) {
      o->removeMountNode(id);
      changed(o);
   }
}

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
namespace
{
void mountWith(plxSceneObject* child, plxSceneObject* parent, const LevelBuilderMountParams& p)
{
   child->mount(parent, p.offset, p.force, p.trackRotation, p.sendToMount, p.owned, p.inheritAttributes);
}
}

UndoDismountAction::UndoDismountAction(LevelBuilderSceneEdit* edit, plxSceneObject* c, plxSceneObject* p,
                                       const LevelBuilderMountParams& mount)
   : LevelBuilderMountToolAction("Dismount Object", edit), child(c), parent(p), params(mount)
{
   watch(c);
   watch(p);
   if (c)
      after = c->getPosition();
}

void UndoDismountAction::undo()
{
   plxSceneObject* c = child;
   plxSceneObject* p = parent;
   if (!c || !p)
      return;
   mountWith(c, p, params);
   changed(p);
   spatialChanged(c);
}

void UndoDismountAction::redo()
{
   plxSceneObject* c = child;
   plxSceneObject* p = parent;
   if (!c || !p)
      return;
   c->dismount();
   c->setPositionVector(after);
   changed(p);
   spatialChanged(c);
}

UndoMountAction::UndoMountAction(LevelBuilderSceneEdit* edit, plxSceneObject* c, plxSceneObject* p,
                                 const LevelBuilderMountParams& mount, const plxVector& start)
   : LevelBuilderMountToolAction("Mount Object", edit), child(c), parent(p), params(mount), before(start)
{
   watch(c);
   watch(p);
}

void UndoMountAction::undo()
{
   plxSceneObject* c = child;
   plxSceneObject* p = parent;
   if (!c || !p)
      return;
   c->dismount();
   c->setPositionVector(before);
   changed(p);
   spatialChanged(c);
}

void UndoMountAction::redo()
{
   plxSceneObject* c = child;
   plxSceneObject* p = parent;
   if (!c || !p)
      return;
   mountWith(c, p, params);
   changed(p);
   spatialChanged(c);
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
   p->attachObject(o, a.speed, a.direction, a.orient, a.startNode, a.endNode, plxPath::FollowMode(a.followMode),
                   a.loops, true);
   changed(o);
   changed(p);
}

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
   p.sendToMount = true;
   p.owned = child->getMountOwned();
   p.inheritAttributes = child->getMountInheritAttributes();
   return p;
}

bool dismount(LevelBuilderSceneEdit* edit, plxSceneObject* child)
{
   plxSceneObject* parent = child ? child->getMountParent() : nullptr;
   if (!parent)
      return false;
   UndoDismountAction* action = new UndoDismountAction(edit, child, parent, mountOf(child));
   child->dismount();
   child->setPositionVector(child->getPosition() + plxVector(10, 10));
   action->setPosition(child->getPosition());
   action->addToManager(edit ? edit->getUndoManager() : nullptr);
   if (edit) {
      edit->onObjectChanged(child);
      edit->onObjectChanged(parent);
   }
   return true;
}

bool detach(LevelBuilderSceneEdit* edit, plxSceneObject* object)
{
   plxPath* path = object ? dynamic_cast<plxPath*>(Sim::findObject(object->getAttachedPathId())) : nullptr;
   if (!path || !path->findPathedObject(object))
      return false;
   UndoPathDetachAction* action =
      new UndoPathDetachAction(edit, object, path, UndoPathAttachAction::attachmentOf(path, object));
   path->detachObject(object);
   object->setPositionVector(object->getPosition() + plxVector(10, 10));
   action->setPosition(object->getPosition());
   action->addToManager(edit ? edit->getUndoManager() : nullptr);
   if (edit) {
      edit->onObjectChanged(object);
      edit->onObjectChanged(path);
   }
   return true;
}
}
