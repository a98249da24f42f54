#pragma once
// One layer's draw order for the draw-order commands: the layer's objects
// by ascending scene-order serial (equal serials in the order they joined)
// and, beside them, the serials themselves, the object at each place holding
// the serial at that place. A command moves objects between places while
// the serials stay where they are, so it costs a few steps however many
// objects it passes over; an object whose place may have changed since its
// serial was last read looks it up again when it is next asked.
#include "plx/core/plxOrderTree.h"

class plxSceneObject;

class plxLayerOrder
{
public:
   /// Whether the order is kept: made by the first command in the layer,
   /// it follows every object that joins or leaves the layer from then on.
   bool isKept() const { return kept; }
   void keep() { kept = true; }
   U32 size() const { return objects.size(); }

   /// Takes the object in at the place of its serial, after those equal to it.
   void join(plxSceneObject* object);
   /// Takes the object out; it keeps the serial of the place it had.
   void leave(plxSceneObject* object);
   S32 serialOf(const plxSceneObject* object) const;

   U32 positionOf(const plxSceneObject* object) const;
   plxSceneObject* objectAt(U32 position) const;
   /// The object moves to the last place (the front) or the first (the
   /// back); the objects it passes each move one place towards where it was.
   void moveToFront(plxSceneObject* object);
   void moveToBack(plxSceneObject* object);
   /// The object trades places with the one after it.
   void swapWithNext(plxSceneObject* object);

private:
   plxOrderTree<plxSceneObject*> objects;
   plxOrderTree<S32> serials;
   /// Counts the moves that shift objects other than the one moved: an
   /// object's serial read before the last of them is looked up again.
   U64 moves = 1;
   bool kept = false;
};
