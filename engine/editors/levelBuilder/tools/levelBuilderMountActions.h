#pragma once
// The history steps of the link point and mount tools. Each watches the
// objects it records and leaves its manager when one of them is deleted;
// the objects are held by safe references besides, so a step still waiting
// to be committed never reaches a deleted one.
#include "editors/util/undo.h"
#include "plx/content/plxPath.h"

class LevelBuilderSceneEdit;

/// A mount as `plxSceneObject::mount` takes it.
struct LevelBuilderMountParams
{
   plxVector offset;
   F32 force = 0.0f;
   bool trackRotation = true;
   bool sendToMount = true;
   bool owned = false;
   bool inheritAttributes = false;
};

/// An attachment as `plxPath::attachObject` takes it.
struct LevelBuilderPathAttachment
{
   F32 speed = 10.0f;
   S32 direction = 1;
   bool orient = true;
   S32 startNode = 0;
   S32 endNode = 0;
   S32 followMode = plxPath::WRAP;
   S32 loops = 0;
};

/// The shared part: the scene edit to notify and the watched objects.
class LevelBuilderMountToolAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   LevelBuilderMountToolAction(const char* name, LevelBuilderSceneEdit* edit);
   void onDeleteNotify(SimObject* object) override;

protected:
   void changed(SimObject* object);
   void spatialChanged(plxSceneObject* object);
   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;
};

/// Adding and removing a link point differ only in which way round they run.
class UndoLinkPointAddAction : public LevelBuilderMountToolAction
{
public:
   UndoLinkPointAddAction(LevelBuilderSceneEdit* edit, plxSceneObject* object, S32 id, const plxVector& offset);
   void setLinkPoint(S32 newId, const plxVector& newOffset);
   void undo() override { remove(); }
   void redo() override { add(); }

protected:
   UndoLinkPointAddAction(const char* name, LevelBuilderSceneEdit* edit, plxSceneObject* object, S32 id,
                          const plxVector& offset);
   void add();
   void remove();

   SimObjectPtr<plxSceneObject> object;
   S32 id;
   plxVector offset;
};

class UndoLinkPointRemoveAction : public UndoLinkPointAddAction
{
public:
   UndoLinkPointRemoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* object, S32 id, const plxVector& offset);
   void undo() override { add(); }
   void redo() override { remove(); }
};

class UndoLinkPointMoveAction : public LevelBuilderMountToolAction
{
public:
   UndoLinkPointMoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* object, S32 id, const plxVector& start);
   void setEnd(const plxVector& end) { endOffset = end; }
   void undo() override;
   void redo() override;

private:
   SimObjectPtr<plxSceneObject> object;
   S32 id;
   plxVector startOffset;
   plxVector endOffset;
};

/// Mounting and dismounting differ only in which way round they run.
class UndoMountAction : public LevelBuilderMountToolAction
{
public:
   UndoMountAction(LevelBuilderSceneEdit* edit, plxSceneObject* child, plxSceneObject* parent,
                   const LevelBuilderMountParams& params, const plxVector& before);
   void undo() override { dismount(); }
   void redo() override { mount(); }

protected:
   UndoMountAction(const char* name, LevelBuilderSceneEdit* edit, plxSceneObject* child, plxSceneObject* parent,
                   const LevelBuilderMountParams& params, const plxVector& unmounted);
   void mount();
   /// Dismounts the child and puts it where it stands unmounted.
   void dismount();

   SimObjectPtr<plxSceneObject> child;
   SimObjectPtr<plxSceneObject> parent;
   LevelBuilderMountParams params;
   plxVector unmounted;
};

class UndoDismountAction : public UndoMountAction
{
public:
   UndoDismountAction(LevelBuilderSceneEdit* edit, plxSceneObject* child, plxSceneObject* parent,
                      const LevelBuilderMountParams& params);
   void setPosition(const plxVector& after) { unmounted = after; }
   void undo() override { mount(); }
   void redo() override { dismount(); }
};

class UndoMountMoveAction : public LevelBuilderMountToolAction
{
public:
   UndoMountMoveAction(LevelBuilderSceneEdit* edit, plxSceneObject* object, const plxVector& start,
                       const plxVector& end);
   void undo() override;
   void redo() override;

private:
   SimObjectPtr<plxSceneObject> object;
   plxVector start;
   plxVector end;
};

/// Attaching and detaching differ only in which way round they run.
class UndoPathAttachAction : public LevelBuilderMountToolAction
{
public:
   UndoPathAttachAction(LevelBuilderSceneEdit* edit, plxSceneObject* object, plxPath* path,
                        const LevelBuilderPathAttachment& attachment, const plxVector& position);
   void undo() override { detach(); }
   void redo() override { attach(); }

   /// The attachment the object has on the path now.
   static LevelBuilderPathAttachment attachmentOf(plxPath* path, plxSceneObject* object);

protected:
   UndoPathAttachAction(const char* name, LevelBuilderSceneEdit* edit, plxSceneObject* object, plxPath* path,
                        const LevelBuilderPathAttachment& attachment, const plxVector& position);
   void attach();
   void detach();

   SimObjectPtr<plxSceneObject> object;
   SimObjectPtr<plxPath> path;
   LevelBuilderPathAttachment attachment;
   plxVector position;
};

class UndoPathDetachAction : public UndoPathAttachAction
{
public:
   UndoPathDetachAction(LevelBuilderSceneEdit* edit, plxSceneObject* object, plxPath* path,
                        const LevelBuilderPathAttachment& attachment);
   void setPosition(const plxVector& after) { position = after; }
   void undo() override { attach(); }
   void redo() override { detach(); }
};

namespace LevelBuilderMounting
{
/// The object's mount as recorded for a dismount (sent to the mount on redo).
LevelBuilderMountParams mountOf(plxSceneObject* child);
/// Dismounts a mounted object with a "Dismount Object" step, moving it by
/// (+10, +10); false when it was not mounted.
bool dismount(LevelBuilderSceneEdit* edit, plxSceneObject* child);
/// Takes an object off its path with a "Detach From Path" step, moving it by
/// (+10, +10); false when it was on no path.
bool detach(LevelBuilderSceneEdit* edit, plxSceneObject* object);
}
