/*
 * Keeps two parallel trees in step, one of objects and one of serials: joining and leaving change
 * both at the same place, while the moves shift the object tree alone. A move makes cached serials
 * stale by raising a counter, and serialOf refreshes an object's copy when the two counts differ.
 */
#include "plx/core/plxLayerOrder.h"

#include "plx/core/plxSceneObject.h"

void plxLayerOrder::join(plxSceneObject* object)
{
   const S32 serial = object->sceneOrderSerial;
   const U32 place = serials.countLeading([serial](S32 held) { return held <= serial; });
   serials.insert(place, serial);
   object->layerOrderNode = objects.insert(place, object);
   object->layerOrderMoves = moves;
}

void plxLayerOrder::leave(plxSceneObject* object)
{
   // Settled while the node is still in the tree; once erased it has no place to look a serial up
   // from.
   object->sceneOrderSerial = serialOf(object);
   const U32 place = objects.positionOf(object->layerOrderNode);
   objects.erase(object->layerOrderNode);
   serials.erase(serials.at(place));
   object->layerOrderNode = 0;
}

S32 plxLayerOrder::serialOf(const plxSceneObject* object) const
{
   if (object->layerOrderMoves != moves) {
      object->sceneOrderSerial = serials[serials.at(objects.positionOf(object->layerOrderNode))];
      object->layerOrderMoves = moves;
   }
   return object->sceneOrderSerial;
}

U32 plxLayerOrder::positionOf(const plxSceneObject* object) const
{
   return objects.positionOf(object->layerOrderNode);
}

plxSceneObject* plxLayerOrder::objectAt(U32 position) const
{
   return objects[objects.at(position)];
}

void plxLayerOrder::moveToFront(plxSceneObject* object)
{
   objects.move(object->layerOrderNode, objects.size() - 1);
   moves++;
}

void plxLayerOrder::moveToBack(plxSceneObject* object)
{
   objects.move(object->layerOrderNode, 0);
   moves++;
}

void plxLayerOrder::swapWithNext(plxSceneObject* object)
{
   // The object must not be the last, since at() takes only places below size().
   const U32 place = objects.positionOf(object->layerOrderNode);
   const plxOrderTree<plxSceneObject*>::Node nextNode = objects.at(place + 1);
   plxSceneObject* next = objects[nextNode];
   // The two read their serials where they stand, then take each other's.
   const S32 serial = serialOf(object);
   const S32 nextSerial = serialOf(next);
   objects[object->layerOrderNode] = next;
   objects[nextNode] = object;
   next->layerOrderNode = object->layerOrderNode;
   object->layerOrderNode = nextNode;
   // serialOf has just marked both as current, so writing serials 4 and 9 crosswise is enough and
   // the move counter stays.
   object->sceneOrderSerial = nextSerial;
   next->sceneOrderSerial = serial;
}
