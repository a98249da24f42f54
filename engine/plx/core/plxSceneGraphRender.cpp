// The scene seen through a window: the layer lists drawn back to front, the
// draw-order commands that move objects within and across layers, the four
// picks, the debug mask and the windows that show the scene.
#include <algorithm>
#include <cmath>

#include "plx/core/plxQuadBatch.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/view/plxSceneWindow.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include "base/str.h"

namespace
{
/// The key a layer sort mode orders an object by; ascending unless the
/// mode says otherwise.
F64 sortKey(const plxSceneObject* object, S32 mode)
{
   const plxVector& p = object->getPosition();
   const plxVector& size = object->getSize();
   const plxVector& sort = object->getSortPoint();
   switch (mode) {
   case 1:
      return p.y + size.y * 0.5f + size.y * 0.5f * sort.y;
   // Modes 2 and 4 share this key and differ only in direction, which sortLayerList reverses for
   // 4. With p.x 10, size.x 4 and sort.x 1 the key is 10 + 2 * 1 = 12.
   case 2:
      return p.x + size.x * 0.5f * sort.x;
   case 3:
      return p.y + size.y * 0.5f * sort.y;
   case 4:
      return p.x + size.x * 0.5f * sort.x;
   // Mode 0 and any unlisted mode order by serial, the value that the draw-order commands
   // rearrange.
   default:
      return F64(object->getSceneOrderSerial());
   }
}

/// The overlap of two rectangles into `out`; false when they do not overlap.
bool intersectRects(const RectF& a, const RectF& b, RectF& out)
{
   const F32 x1 = std::max(a.point.x, b.point.x);
   const F32 y1 = std::max(a.point.y, b.point.y);
   const F32 x2 = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const F32 y2 = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y);
   // Rectangles that only share an edge give x1 == x2 and do not overlap. The negated form also
   // refuses a NaN edge. `out` is left as it was on false.
   if (!(x1 < x2) || !(y1 < y2))
      return false;
   // Spans 0 to 10 and 5 to 20 give x1 = 5 and x2 = 10, so the overlap starts at 5 and is 5 wide.
   out.set(x1, y1, x2 - x1, y2 - y1);
   return true;
}
}

const EnumTable& plxSceneGraph::drawOrderTable()
{
   // These numbers reach the draw-order switches unchanged, so they have to agree with the
   // DrawOrder constants used there.
   static const EnumTable::Enums orders[] = {{0, "FRONT"}, {1, "BACK"}, {2, "FORWARD"}, {3, "BACKWARD"}};
   static const EnumTable table(4, orders);
   return table;
}

S32 plxSceneGraph::drawOrderFromName(const char* name)
{
   // Starts at -1 so that a name the table does not match comes back negative, which is how the
   // caller recognises it.
   S32 order = -1;
   drawOrderTable().find(name, order);
   return order;
}

void plxSceneGraph::sortLayerList(Vector<plxSceneObject*>& list, U32 layer, bool pickOrder)
{
   // Picks report the front-most object of a layer first.
   const S32 mode = pickOrder ? 0 : layerSortMode[layer];
   // Drawing puts later objects on top of earlier ones, so a pick turns the order round. It goes
   // by serial even where the layer is drawn by position.
   const bool descending = pickOrder || mode == 3 || mode == 4;
   // Each key is worked out once per object here, and the comparisons then read only stored
   // numbers.
   sortScratch.setSize(list.size());
   for (U32 i = 0; i < list.size(); i++)
      sortScratch[i] = {F64(sortKey(list[i], mode)), list[i]};
   // The comparison has to be strict: std::sort requires it, and with <= or >= the check below
   // would take equal neighbours for unsorted ones.
   const auto before = [descending](const SortEntry& a, const SortEntry& b) {
      return descending ? a.key > b.key : a.key < b.key;
   };
   // Most frames find a layer in the order the last one left it (creation
   // order above all): a look over the keys is all it then takes.
   if (std::is_sorted(sortScratch.begin(), sortScratch.end(), before))
      return;
   std::sort(sortScratch.begin(), sortScratch.end(), before);
   for (U32 i = 0; i < list.size(); i++)
      list[i] = sortScratch[i].object;
}

// ==========================================================================
// Drawing
// ==========================================================================
void plxSceneGraph::addToRenderList(plxSceneObject* object, void* scene)
{
   // The container takes a plain function and a void pointer, so the scene passes itself along and
   // is cast back here.
   static_cast<plxSceneGraph*>(scene)->layerRenderLists[object->getLayer()].push_back(object);
}

// Gathers the visible objects into one list per layer, sorts each list, then draws from the
// highest layer down to 0, so layer 0 ends up on top. Returns how many objects were drawn.
U32 plxSceneGraph::renderView(const RectF& view, U32 layerMask, U32 groupMask, plxDebugStats& stats)
{
   PROFILE_SCOPE(PLX_plxSceneGraph_renderView);
   stats.objectsPotentialRender = 0;
   stats.objectsActualRender = 0;
   stats.objectsLayerSorted = 0;
   // The callbacks only append, so anything still in these lists would be drawn again in this
   // view.
   for (Vector<plxSceneObject*>& list : layerRenderLists)
      list.clear();

   // A kind's drawing may run script; what it deletes stays in memory until
   // the pass is over.
   Sim::DeleteGuard guard;
   plxQuadBatch::Collecting collecting;
   // Where every layer is drawn in creation order the order the objects are
   // found in is sorted away, and a view over most of the scene finds them
   // sooner in the object list than in the references of its bins.
   const bool creationOrder =
      useLayerSorting && std::all_of(std::begin(layerSortMode), std::end(layerSortMode), [](S32 m) { return m == 0; });
   // With 500 objects, a view covering 1200 bin references walks the object list, while one
   // covering 300 uses the bins. Both routes fill the layer lists through the same callback.
   const U32 found = creationOrder && container.countReferencesIn(view) > objectCount
                        ? container.findListedObjects(listHead, view, layerMask, groupMask, false, false,
                                                      addToRenderList, this)
                        : container.findObjects(view, layerMask, groupMask, false, false, addToRenderList, this);
   if (found) {
      // The counter is signed because an unsigned one would wrap after 0 and never end the loop.
      for (S32 layer = S32(MaxLayers) - 1; layer >= 0; layer--) {
         Vector<plxSceneObject*>& list = layerRenderLists[layer];
         if (list.empty())
            continue;
         // Without layer sorting the objects are drawn in the order the container found them.
         if (useLayerSorting && list.size() > 1) {
            sortLayerList(list, U32(layer), false);
            stats.objectsLayerSorted += list.size();
         }
         for (plxSceneObject* object : list) {
            // Counted before the tests below, so objects that are skipped or clipped away lower
            // the hit percentage.
            stats.objectsPotentialRender++;
            // Removal is checked here and not while gathering, because script run by an object
            // drawn earlier in this pass may have removed this one. The delete guard keeps the
            // pointer readable until then.
            if (!object->getIntegratedOnce() || object->isRemoved())
               continue;
            // Quads deferred by the objects before it reach the frame first.
            if (!object->drawsThroughQuadBatch())
               plxQuadBatch::flushBeforeDirectDraw();
            // Such an object skips the overlap test and gets the whole view as its clip.
            if (object->alwaysInScope) {
               object->renderObject(view, view);
               stats.objectsActualRender++;
               continue;
            }
            RectF clip;
            // Only the part of the area rectangle inside the view is handed on; an object entirely
            // outside is not drawn.
            if (intersectRects(object->getAreaRect(), view, clip)) {
               object->renderObject(view, clip);
               stats.objectsActualRender++;
            }
         }
         // Flushed after each layer, so that its deferred quads reach the frame before those of
         // the layer in front.
         plxQuadBatch::flushAllQuadBatches(true);
      }
      // GL state outlives this call; without the reset, later drawing would inherit the blending
      // and tint of the last object.
      glDisable(GL_BLEND);
      glColor4f(1, 1, 1, 1);
   }
   // 30 drawn of 40 possible gives 30 * 2.5 = 75. With nothing to draw the value is 100, which
   // also avoids a division by zero.
   stats.objectsHitPercRender = stats.objectsPotentialRender
                                   ? F32(stats.objectsActualRender) * (100.0f / F32(stats.objectsPotentialRender))
                                   : 100.0f;
   // Emptied while the delete guard still holds, so no pointer to a deleted object stays behind.
   for (Vector<plxSceneObject*>& list : layerRenderLists)
      list.clear();
   return stats.objectsActualRender;
}

// ==========================================================================
// Draw order
// ==========================================================================
plxLayerOrder& plxSceneGraph::keptLayerOrder(U32 layer)
{
   plxLayerOrder& order = layerOrder[layer];
   // A layer's order is built when a draw-order command first needs it; from then on
   // joinLayerOrder and leaveLayerOrder can update it.
   if (!order.isKept()) {
      // Equal serials stand in the order of the object list.
      for (plxSceneListNode* node = listHead.nextNode; node != &listHead; node = node->nextNode) {
         plxSceneObject* object = static_cast<plxSceneObject*>(node);
         if (U32(object->layer) == layer)
            order.join(object);
      }
      // Marked only after the fill, since joinLayerOrder adds objects only to orders that are
      // kept.
      order.keep();
   }
   return order;
}

void plxSceneGraph::leaveLayerOrder(plxSceneObject* object)
{
   // The order is looked up through the object's current layer, so this has to run before that
   // layer changes. An object without a node is in no order.
   if (object->layerOrderNode)
      layerOrder[U32(object->layer)].leave(object);
}

void plxSceneGraph::joinLayerOrder(plxSceneObject* object)
{
   const U32 layer = U32(object->layer);
   // The cast makes a negative layer huge, so the range test rejects it. An order not yet kept is
   // skipped because keptLayerOrder will read it from the object list later, and an object with a
   // node must not join twice.
   if (layer < MaxLayers && layerOrder[layer].isKept() && !object->layerOrderNode)
      layerOrder[layer].join(object);
}

bool plxSceneGraph::setLayerDrawOrder(plxSceneObject* object, S32 command)
{
   if (object->getSceneGraph() != this) {
      Con::warnf("plxSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '%s'.",
                 object->getIdString());
      return false;
   }
   // A lone object has nothing to pass.
   if (objectCount <= 1)
      return false;

   // The layer's objects by ascending serial. An object that moves takes
   // the serial of the place it moves to; those it passes each take the
   // serial of the place next to theirs.
   plxLayerOrder& order = keptLayerOrder(U32(object->layer));
   if (!object->layerOrderNode)
      return false;
   // Position 0 is the back of the layer and `last` the front, as serials ascend and higher ones
   // are drawn later.
   const U32 at = order.positionOf(object);
   const U32 last = order.size() - 1;

   switch (command) {
   case DrawOrderFront:
      // False at the end of a layer matters to setSceneDrawOrder, whose loops take it as the sign
      // to go on to the next layer.
      if (at == last)
         return false;
      order.moveToFront(object);
      // The scene's object list is moved along with the layer order. The calls here name the
      // object that should come after this one, or null when none should.
      reorderObject(object, nullptr);
      return true;
   case DrawOrderBack:
      if (at == 0)
         return false;
      order.moveToBack(object);
      // The target is the first object of the whole scene list, not just of this layer.
      if (!empty())
         reorderObject(object, first());
      return true;
   case DrawOrderForward:
      if (at == last)
         return false;
      order.swapWithNext(object);
      // In A B C D, moving B forward gives A C B D, and position 1 + 2 = 3 names D as the
      // follower. Moving C gives 4, past the last position 3, so null is passed.
      reorderObject(object, at + 2 <= last ? order.objectAt(at + 2) : nullptr);
      return true;
   case DrawOrderBackward: {
      if (at == 0)
         return false;
      // Read before the swap, because afterwards position at - 1 holds the moving object itself.
      plxSceneObject* passed = order.objectAt(at - 1);
      order.swapWithNext(passed);
      reorderObject(object, passed);
      return true;
   }
   default:
      return false;
   }
}

bool plxSceneGraph::setSceneDrawOrder(plxSceneObject* object, S32 command)
{
   if (object->getSceneGraph() != this) {
      Con::warnf("plxSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '%s'.",
                 object->getIdString());
      return false;
   }
   switch (command) {
   case DrawOrderFront: {
      bool changed = false;
      if (object->layer != 0)
         changed = object->setLayer(0);
      // Run as a statement of its own; inside `changed || ...` it would be skipped whenever the
      // layer had just changed.
      const bool moved = setLayerDrawOrder(object, DrawOrderFront);
      return changed || moved;
   }
   case DrawOrderBack: {
      bool changed = false;
      // The mirror of the front case: the highest layer is drawn first and so lies behind all the
      // others.
      if (object->layer != S32(MaxLayers) - 1)
         changed = object->setLayer(S32(MaxLayers) - 1);
      const bool moved = setLayerDrawOrder(object, DrawOrderBack);
      return changed || moved;
   }
   case DrawOrderForward: {
      bool changed = false;
      // Each round tries to pass one object; if there is none ahead, the object goes one layer
      // nearer the front. From the front of layer 3, with layer 2 empty and X, Y in layer 1, it
      // ends up in layer 1 between X and Y.
      for (;;) {
         if (setLayerDrawOrder(object, DrawOrderForward))
            return true;
         // Layer 0 ends the loop; the result then tells whether any layer was crossed on the way.
         if (object->layer == 0)
            return changed;
         object->setLayer(object->layer - 1);
         changed = true;
         // Entering at the back makes the next round pass just the rearmost object of the new
         // layer.
         setLayerDrawOrder(object, DrawOrderBack);
      }
   }
   case DrawOrderBackward: {
      bool changed = false;
      // The same walk the other way: the layer number rises, and the object enters each new layer
      // at its front, so that it passes one object there.
      for (;;) {
         if (setLayerDrawOrder(object, DrawOrderBackward))
            return true;
         if (object->layer == S32(MaxLayers) - 1)
            return changed;
         object->setLayer(object->layer + 1);
         changed = true;
         setLayerDrawOrder(object, DrawOrderFront);
      }
   }
   default:
      return false;
   }
}

// ==========================================================================
// Picks
// ==========================================================================
void plxSceneGraph::clearPickLists()
{
   // The final result and the per-layer candidates are emptied together, so a new pick cannot mix
   // with an earlier one.
   pickList.clear();
   for (Vector<plxSceneObject*>& list : layerPickLists)
      list.clear();
}

void plxSceneGraph::addToPickList(plxSceneObject* object, void* scene)
{
   // These are only candidates by position; collectLayerPicks applies the exact test.
   static_cast<plxSceneGraph*>(scene)->layerPickLists[object->getLayer()].push_back(object);
}

void plxSceneGraph::addToLinePickList(plxSceneObject* object, void* scene)
{
   // Line hits skip the layer lists, as they are ordered along the line and not by depth.
   static_cast<plxSceneGraph*>(scene)->pickList.push_back(object);
}

template <class Keep>
void plxSceneGraph::collectLayerPicks(Keep keep)
{
   // Layers are taken from 0 upwards, the reverse of drawing, so that the front-most hits come
   // first.
   for (U32 layer = 0; layer < MaxLayers; layer++) {
      Vector<plxSceneObject*>& list = layerPickLists[layer];
      if (useLayerSorting && list.size() > 1)
         sortLayerList(list, layer, true);
      // `keep` is the exact test of the calling pick; testing after the sort leaves the survivors
      // in order.
      for (plxSceneObject* object : list)
         if (keep(object))
            pickList.push_back(object);
      list.clear();
   }
}

U32 plxSceneGraph::pickPointObjects(const plxVector& point, U32 groupMask, U32 layerMask, bool includeInvisible,
                                    plxSceneObject* exclude, bool useAreaRect)
{
   clearPickLists();
   // A coarse search with a small box: for the point (10, 20) it covers 10 to 11 and 20 to 21.
   // Objects that touch the box but not the point are dropped below. The container takes the layer
   // mask before the group mask, the reverse of this method.
   container.findObjects(RectF(point.x, point.y, 1.0f, 1.0f), layerMask, groupMask, includeInvisible, true,
                         addToPickList, this, exclude, useAreaRect);
   collectLayerPicks([&](plxSceneObject* object) {
      if (useAreaRect) {
         const RectF& r = object->getAreaRect();
         // The comparisons are strict, so a point exactly on an edge is not a hit.
         return r.point.x < point.x && point.x < r.point.x + r.extent.x && r.point.y < point.y &&
                point.y < r.point.y + r.extent.y;
      }
      return object->isPointInObject(point);
   });
   return pickList.size();
}

bool plxSceneGraph::pickLineObjects(const plxVector& start, const plxVector& end, U32 groupMask, U32 layerMask,
                                    bool includeInvisible, plxSceneObject* exclude)
{
   clearPickLists();
   const bool found = container.findObjectsOnLine(start, end, layerMask, groupMask, includeInvisible,
                                                  addToLinePickList, this, exclude);
   // Hits are put in order from the start of the line; the stable sort leaves hits at equal
   // fractions in the order they were found.
   if (pickList.size() > 1)
      std::stable_sort(pickList.begin(), pickList.end(), [](const plxSceneObject* a, const plxSceneObject* b) {
         return a->getLineHitFraction() < b->getLineHitFraction();
      });
   return found;
}

namespace
{
/// Whether the object's collision shape touches the probe now.
bool touchesProbe(plxSceneObject* object, plxPhysics& probe)
{
   // A fresh status for each object, so nothing from one test carries over to the next while the
   // probe is reused.
   plxCollisionStatus status;
   status.sourcePhysics = &probe;
   status.destinationPhysics = &object->getPhysics();
   status.destinationObject = object;
   return plxPhysics::calculateCollision(1.0f / 300.0f, status);
}
}

U32 plxSceneGraph::pickAreaObjects(const plxVector& corner1, const plxVector& corner2, U32 groupMask, U32 layerMask,
                                   bool includeInvisible, plxSceneObject* exclude, bool useAreaRect)
{
   clearPickLists();
   // The corners may come in any order: (10, 2) and (4, 8) give lo (4, 2) and hi (10, 8), an area
   // of 6 by 6.
   const plxVector lo(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y));
   const plxVector hi(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y));
   const RectF area(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
   container.findObjects(area, layerMask, groupMask, includeInvisible, true, addToPickList, this, exclude,
                         useAreaRect);

   // The probe is a temporary four-sided body with the size and centre of the area, so objects are
   // compared by collision shape and not just by bounds.
   plxPhysics probe;
   probe.initialise(nullptr, "pick");
   probe.setCollisionPolyPrimitive(4);
   probe.setSize(hi - lo);
   probe.setPosition((lo + hi) * 0.5f);
   collectLayerPicks([&](plxSceneObject* object) {
      if (useAreaRect) {
         // The search was given the same flag, so its candidates are accepted as they are. Only
         // objects that are always in scope still have their rectangle compared here.
         if (!object->alwaysInScope)
            return true;
         const RectF& r = object->getAreaRect();
         return r.point.x < hi.x && lo.x < r.point.x + r.extent.x && r.point.y < hi.y &&
                lo.y < r.point.y + r.extent.y;
      }
      return touchesProbe(object, probe);
   });
   return pickList.size();
}

U32 plxSceneGraph::pickRadiusObjects(const plxVector& centre, F32 radius, U32 groupMask, U32 layerMask,
                                     bool includeInvisible, plxSceneObject* exclude)
{
   clearPickLists();
   // The lists are already empty at this point, so a refused radius leaves no hits from an earlier
   // pick.
   if (radius <= 0.0001f) {
      Con::warnf("plxSceneGraph::pickRadius() - Radius must be greater than zero! (%f)", F64(radius));
      return 0;
   }
   // Searches the square around the circle: centre (5, 5) and radius 3 give a 6 by 6 square from
   // (2, 2). Objects found only in its corners are dropped by the probe test.
   container.findObjects(RectF(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius), layerMask,
                         groupMask, includeInvisible, true, addToPickList, this, exclude, false);
   plxPhysics probe;
   probe.initialise(nullptr, "pick");
   probe.setCollisionDetection(plxDetectCircle);
   // Together with a size of twice the radius this keeps the probe at the wanted radius; a circle
   // round the corners of that square would be about 1.41 times larger.
   probe.setCollisionCircleSuperscribed(false);
   probe.setSize(plxVector(2.0f * radius, 2.0f * radius));
   probe.setPosition(centre);
   collectLayerPicks([&](plxSceneObject* object) { return touchesProbe(object, probe); });
   return pickList.size();
}

// ==========================================================================
// Debug modes
// ==========================================================================
bool plxSceneGraph::getDebugOn(S32 mode) const
{
   // The mathematical remainder: a negative mode names a bit too, never a
   // shift by a negative count.
   const S32 bit = ((mode % 32) + 32) % 32;
   // Mode 33 reads bit 1 and mode -1 reads bit 31, since (-1 + 32) % 32 = 31.
   return (debugMask & (1u << bit)) != 0;
}

// ==========================================================================
// Scene windows
// ==========================================================================
void plxSceneGraph::addSceneWindow(plxSceneWindow* window)
{
   // The test keeps a window from being added twice.
   if (!sceneWindows.isMember(window))
      sceneWindows.addObject(window);
}

void plxSceneGraph::removeSceneWindow(plxSceneWindow* window)
{
   // Removing a window that is no longer a member does nothing, which lets detachAllSceneWindows
   // call this after a window may already have left.
   if (sceneWindows.isMember(window))
      sceneWindows.removeObject(window);
}

bool plxSceneGraph::isSceneWindowAttached(plxSceneWindow* window)
{
   return sceneWindows.isMember(window);
}

void plxSceneGraph::detachAllSceneWindows()
{
   while (!sceneWindows.empty()) {
      // The last window is fetched anew each round, because detaching can change the set and would
      // upset a walk over it.
      plxSceneWindow* window = static_cast<plxSceneWindow*>(sceneWindows.last());
      window->detachSceneGraph();
      // A window that did not take itself out must not hold the loop.
      removeSceneWindow(window);
   }
}
