#pragma once
// The life of an edit on one scene object, shared by the tools that edit a
// single object in place (link points, sort point, world limit, collision
// polygon): the window the tool was activated in, the edited object, how
// acquired and relinquished objects start and end edits, and the camera and
// rotation the edit changes and gives back.
//
// `Base` is the tool base the concrete tool derives from as scripts see it.
// This class declares no class rep of its own, so the class a tool names as
// its parent stays `Base` in the script hierarchy. Its members are built
// for the two bases the tools use (levelBuilderObjectEditTool.cpp).
#include "editors/levelBuilder/levelBuilderBaseTool.h"
#include "editors/levelBuilder/tools/levelBuilderToolView.h"

class LevelBuilderSceneEdit;
class plxSceneObject;

template <class Base>
class LevelBuilderObjectEditTool : public Base
{
   typedef Base Parent;

public:
   bool onAdd() override;
   void onRemove() override;

   bool hasUndoHistory() override { return ownHistory; }
   bool onAcquireObject(SimObject* object) override;
   /// Only the edited object ends the edit.
   void onRelinquishObject(SimObject* object) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;
   bool undo() override;
   bool redo() override;

   /// Begins editing the object (only with a window).
   virtual void editObject(plxSceneObject* object) = 0;
   virtual void finishEdit() = 0;
   plxSceneObject* getEditedObject() const { return editedObject; }

protected:
   /// With `ownHistory` the tool's single steps go into its own undo
   /// manager, which scripts see while the tool lives and which undo and
   /// redo step through (always reported as done).
   explicit LevelBuilderObjectEditTool(bool ownHistory = false) : ownHistory(ownHistory) {}

   /// The objects the tool edits: any scene object unless a tool narrows it.
   virtual bool canEditObject(SimObject* object) const;
   bool editingIn(LevelBuilderSceneWindow* window) const;
   /// A press while nothing is edited: not taken with nothing under the
   /// pointer; a double click acquires the first object there.
   bool pressWithoutEdit(LevelBuilderSceneEdit* edit, const LevelBuilderMouseStatus& status);

   /// Finishes an edit in progress and makes the object the edited one;
   /// false (and nothing done) without a window or for an object the tool
   /// does not edit.
   bool beginEdit(plxSceneObject* object);
   /// Saves the camera and frames the object, then shows it unrotated.
   void frameUnrotated(plxSceneObject* object);
   /// Ends an edit begun with `frameUnrotated`: the object forgotten, its
   /// rotation back, the scene edit told it changed, the camera back.
   void endUnrotatedEdit();
   /// Sends the camera back to what the edit saved.
   void restoreSavedCamera();
   /// While the tool overrides its window: the first acquired object it can
   /// edit other than these two begins an edit; with none the camera goes
   /// back to the scene's own.
   void editNextAcquired(SimObject* relinquished, SimObject* lastEdited);

   SimObjectPtr<LevelBuilderSceneWindow> sceneWindow;
   SimObjectPtr<plxSceneObject> editedObject;
   LevelBuilderToolView::SavedCamera savedCamera;
   F32 savedRotation = 0.0f;

private:
   bool stepOwnHistory(void (UndoManager::*step)());

   const bool ownHistory;
};
