/*
 * Runs the life of an edit on one object for the tools built on this template. Activation stores
 * the window, an acquired object starts an edit through the tool's own editObject, and losing that
 * object or deactivating ends it through finishEdit. The window, edited object, camera and
 * rotation are shared state, so an edit must be finished before the window is cleared. Undo and
 * redo go either to the tool's own manager or to the parent.
 */
#include "editors/levelBuilder/tools/levelBuilderObjectEditTool.h"

#include "editors/levelBuilder/levelBuilderBaseEditTool.h"
#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/core/plxSceneObject.h"

using namespace LevelBuilderToolView;

template <class Base>
bool LevelBuilderObjectEditTool<Base>::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Registered so that scripts see the steps of an edit.
   if (ownHistory)
      this->getUndoManager();
   return true;
}

template <class Base>
void LevelBuilderObjectEditTool<Base>::onRemove()
{
   // Unregistered before the parent's teardown; a manager that was never registered is left alone.
   if (UndoManager* manager = this->undoManager)
      if (ownHistory && manager->isProperlyAdded())
         manager->unregisterObject();
   Parent::onRemove();
}

template <class Base>
bool LevelBuilderObjectEditTool<Base>::undo()
{
   return ownHistory ? stepOwnHistory(&UndoManager::undoLast) : Parent::undo();
}

template <class Base>
bool LevelBuilderObjectEditTool<Base>::redo()
{
   return ownHistory ? stepOwnHistory(&UndoManager::redoLast) : Parent::redo();
}

template <class Base>
bool LevelBuilderObjectEditTool<Base>::stepOwnHistory(void (UndoManager::*step)())
{
   if (UndoManager* manager = this->getUndoManager())
      (manager->*step)();
   return true;
}

template <class Base>
bool LevelBuilderObjectEditTool<Base>::canEditObject(SimObject* object) const
{
   // An override may narrow this but must still accept plxSceneObject instances only, because the
   // callers static_cast whatever passes.
   return dynamic_cast<plxSceneObject*>(object) != nullptr;
}

template <class Base>
bool LevelBuilderObjectEditTool<Base>::editingIn(LevelBuilderSceneWindow* window) const
{
   // False also once the edited object is deleted, since the SimObjectPtr then reads as null.
   return window && window == sceneWindow.getObject() && editedObject;
}

template <class Base>
bool LevelBuilderObjectEditTool<Base>::pressWithoutEdit(LevelBuilderSceneEdit* edit,
                                                        const LevelBuilderMouseStatus& status)
{
   if (status.pickList.empty())
      return false;
   // Without a scene edit the press is still taken, but nothing is acquired.
   if (status.guiEvent.mouseClickCount > 1 && edit)
      edit->acquireObjectInternal(status.pickList[0]);
   return true;
}

// ==========================================================================
// Activation and acquisition
// ==========================================================================
template <class Base>
bool LevelBuilderObjectEditTool<Base>::onActivate(LevelBuilderSceneWindow* window)
{
   if (!Parent::onActivate(window))
      return false;
   editedObject = nullptr;
   sceneWindow = window;
   return true;
}

template <class Base>
void LevelBuilderObjectEditTool<Base>::onDeactivate()
{
   // Must come before the window is cleared: endUnrotatedEdit needs it to report the object and
   // put the camera back.
   finishEdit();
   sceneWindow = nullptr;
   Parent::onDeactivate();
}

template <class Base>
bool LevelBuilderObjectEditTool<Base>::onAcquireObject(SimObject* object)
{
   LevelBuilderSceneWindow* window = sceneWindow;
   // The tool's own tests come first, so the parent does not hear of an object this tool cannot
   // edit.
   if (!canEditObject(object) || !window || !Parent::onAcquireObject(object))
      return false;
   // Another object takes over the edit only while the tool overrides the window.
   if (editedObject && window->getToolOverride() != this)
      return false;
   finishEdit();
   editObject(static_cast<plxSceneObject*>(object));
   return true;
}

template <class Base>
void LevelBuilderObjectEditTool<Base>::onRelinquishObject(SimObject* object)
{
   if (!object || object != editedObject.getObject())
      return;
   finishEdit();
   // The object counts as both relinquished and last edited, so it cannot be picked again even if
   // the acquired set still lists it.
   editNextAcquired(object, object);
}

template <class Base>
void LevelBuilderObjectEditTool<Base>::editNextAcquired(SimObject* relinquished, SimObject* lastEdited)
{
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!window || window->getToolOverride() != this)
      return;
   if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
      if (plxSceneObjectSet* set = edit->getAcquiredObjects())
         for (SimObject* other : *set)
            if (other != relinquished && other != lastEdited && canEditObject(other)) {
               editObject(static_cast<plxSceneObject*>(other));
               return;
            }
   returnToSceneCamera(window);
}

// ==========================================================================
// The edit's view
// ==========================================================================
template <class Base>
bool LevelBuilderObjectEditTool<Base>::beginEdit(plxSceneObject* object)
{
   if (!sceneWindow || !object || !canEditObject(object))
      return false;
   // A second edit would lose the first one's view and its history step.
   if (editedObject)
      finishEdit();
   editedObject = object;
   return true;
}

template <class Base>
void LevelBuilderObjectEditTool<Base>::frameUnrotated(plxSceneObject* object)
{
   savedCamera = frameObject(sceneWindow, object);
   // Saved before it is zeroed: an object turned by 30 is edited at 0 and gets its 30 back in
   // endUnrotatedEdit.
   savedRotation = object->getRotation();
   object->setRotation(0.0f);
}

template <class Base>
void LevelBuilderObjectEditTool<Base>::endUnrotatedEdit()
{
   plxSceneObject* object = editedObject;
   LevelBuilderSceneWindow* window = sceneWindow;
   // Cleared before the calls below, so that code they trigger finds no edit in progress.
   editedObject = nullptr;
   if (!object)
      return;
   object->setRotation(savedRotation);
   // The rotation is given back even without a window; only the report and the camera need one.
   if (window) {
      if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
         edit->onObjectChanged(object);
      restoreCamera(window, savedCamera);
   }
}

template <class Base>
void LevelBuilderObjectEditTool<Base>::restoreSavedCamera()
{
   if (LevelBuilderSceneWindow* window = sceneWindow)
      restoreCamera(window, savedCamera);
}

// The method bodies live in this file, so a tool on a further base will not link until that base
// is listed here.
template class LevelBuilderObjectEditTool<LevelBuilderBaseTool>;
template class LevelBuilderObjectEditTool<LevelBuilderBaseEditTool>;
