#pragma once
// A change of the acquired objects: those acquired before it and after it.
#include <unordered_map>

#include "editors/levelBuilder/tools/selectionUndoAction.h"

class UndoSelectAction : public SelectionUndoAction
{
   typedef SelectionUndoAction Parent;

public:
   UndoSelectAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName);

   void addOldObject(plxSceneObject* object);
   void addNewObject(plxSceneObject* object);
   const Vector<plxSceneObject*>& getOldObjects() const { return oldObjects.entries; }
   const Vector<plxSceneObject*>& getNewObjects() const { return newObjects.entries; }

   void undo() override;
   void redo() override;
   void onDeleteNotify(SimObject* object) override;

private:
   /// The objects of one side in the order recorded, with where each lies,
   /// so that a deleted one leaves in a step however many are recorded.
   struct ObjectList
   {
      Vector<plxSceneObject*> entries;
      std::unordered_map<const SimObject*, U32> at;
      /// Some object was recorded twice: its places are found by a walk.
      bool repeats = false;

      void add(plxSceneObject* object);
      /// Every entry of the object goes, the last entry moving into each
      /// freed place.
      void drop(const SimObject* object);
   };

   void reacquire(const Vector<plxSceneObject*>& objects);

   ObjectList oldObjects;
   ObjectList newObjects;
};
