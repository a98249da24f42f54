// Link points and mounting: a child follows one of its parent's link points,
// optionally turning with it, copying its states and dying with it.
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/view/plxSceneWindow.h"
#include "platform/profiler.h"
#include "base/str.h"

namespace
{
// Offsets are in units of the object's half size, so a link point keeps its relative place when
// the object is resized. Flips mirror the offset before the rotation is applied. With half size
// (4, 2), offset (0.5, -1), flipX set, no rotation and position (10, 10), the local point is (-2,
// -2) and the result (8, 8).
plxVector nodeWorldPoint(const plxMatrix2& matrix, const plxVector& offset, const plxPhysics& physics, bool flipX,
                         bool flipY)
{
   const plxVector& half = physics.getHalfSize();
   const plxVector local((flipX ? -offset.x : offset.x) * half.x, (flipY ? -offset.y : offset.y) * half.y);
   return local.matrixMultiply(matrix) + physics.getPosition();
}
}

// --------------------------------------------------------------------------
// Link points
// --------------------------------------------------------------------------
plxMountNode* plxSceneObject::findMountNode(S32 id)
{
   // Link points are spatial data too: a parent moved in a held scene
   // places them before anyone follows them.
   refreshStaleSpatials();
   // The returned pointer points into the vector, so it must not be used after a link point has
   // been added or removed.
   for (plxMountNode& node : mountNodes)
      if (node.id == id)
         return &node;
   return nullptr;
}

S32 plxSceneObject::addMountNode(const plxVector& offset)
{
   // A nearly equal offset shares the existing link point and adds a reference, so each call here
   // needs its own removeMountNode().
   for (plxMountNode& node : mountNodes)
      if (node.localOffset.isNearEqualWithin(offset, F32(plxMath::Tolerance))) {
         node.refCount++;
         return node.id;
      }
   // Takes the lowest free id from 1 up: with 1 and 3 in use the new one is 2. An id can therefore
   // come back for a different point after its first owner is removed.
   S32 id = 1;
   while (findMountNode(id))
      id++;
   plxMountNode node;
   node.id = id;
   node.refCount = 1;
   node.localOffset = offset;
   node.worldPoint = nodeWorldPoint(nodeMatrix(), offset, physics, false, false);
   mountNodes.push_back(node);
   noteStepChange();
   return id;
}

void plxSceneObject::dismountChildrenOf(S32 id)
{
   // Children following a link point that goes away would follow nothing.
   Vector<plxSceneObject*> followers;
   // The followers are collected first because detachFromMount() erases entries from
   // mountedChildren, which would upset this loop.
   for (const MountedChild& entry : mountedChildren)
      if (entry.count > 0 && entry.child->mountParent == this && entry.child->mountNodeId == id)
         followers.push_back(entry.child);
   // Passing false keeps the child from calling removeMountNode() again for the point that is
   // already being removed.
   for (plxSceneObject* child : followers)
      child->detachFromMount(false);
   // So would a camera holding it.
   plxSceneWindow* window = getCameraMountWindow();
   if (window && window->getMountObject() == this && window->getMountNodeId() == id)
      window->dismount(false);
}

void plxSceneObject::removeMountNode(S32 id)
{
   for (U32 i = 0; i < mountNodes.size(); i++) {
      if (mountNodes[i].id != id)
         continue;
      // References come from addMountNode() and from each mounted child; the point goes away only
      // when the last one is released.
      if (--mountNodes[i].refCount <= 0) {
         dismountChildrenOf(id);
         // The point is searched for again after the dismounts instead of relying on the earlier
         // index. The last entry then fills the gap, so the order is not kept: removing 1 from 1,
         // 2, 3 leaves 3, 2.
         for (U32 j = 0; j < mountNodes.size(); j++)
            if (mountNodes[j].id == id) {
               mountNodes[j] = mountNodes.last();
               mountNodes.pop_back();
               break;
            }
      }
      return;
   }
   Con::warnf("plxSceneObject::removeMountNode() - Couldn't find mount-ID (%d)", id);
}

void plxSceneObject::removeAllMountNodes()
{
   // Reference counts are ignored here. Each point is popped only after its followers are
   // dismounted, because detachFromMount() still looks it up.
   while (!mountNodes.empty()) {
      const S32 id = mountNodes.last().id;
      dismountChildrenOf(id);
      mountNodes.pop_back();
   }
}

bool plxSceneObject::setMountNodeOffset(S32 id, const plxVector& offset)
{
   plxMountNode* node = findMountNode(id);
   if (!node)
      return false;
   // Everyone sharing this link point is affected; mounted children pick up the new offset and
   // world point in their next updateMount().
   node->localOffset = offset;
   node->worldPoint = nodeWorldPoint(nodeMatrix(), offset, physics, false, false);
   return true;
}

plxVector plxSceneObject::getMountNodeWorldPointVector(S32 id)
{
   plxMountNode* node = findMountNode(id);
   return node ? node->worldPoint : plxVector();
}

const char* plxSceneObject::getMountNodeWorldPoint(S32 id)
{
   const plxVector p = getMountNodeWorldPointVector(id);
   return Con::formatReturnBuffer(32, "%f %f", F64(p.x), F64(p.y));
}

void plxSceneObject::calculateMountNodes()
{
   if (mountNodes.empty())
      return;
   PROFILE_SCOPE(PLX_plxSceneObject_calculateMountNodes);
   // All link points turn with the object, so one matrix serves the whole loop.
   const plxMatrix2 matrix = nodeMatrix();
   for (plxMountNode& node : mountNodes)
      node.worldPoint = nodeWorldPoint(matrix, node.localOffset, physics, flipX, flipY);
}

bool plxSceneObject::isMountAncestorOf(const plxSceneObject* object) const
{
   // Up from the object and down through this object's mounts in step: the
   // answer costs the shorter of the two, so a long chain grown at its end
   // (or at its root) costs nothing per mount.
   const plxSceneObject* up = object;
   Vector<const plxSceneObject*> below;
   below.push_back(this);
   // Each round takes one step up from the object and expands one entry of the queue below this
   // object. Mounting to a parent that is itself unmounted is settled by the second round, however
   // many descendants this object has.
   for (U32 next = 0;; next++) {
      // Either walk running out is proof enough: the root was reached without meeting this object,
      // or all its descendants were seen without meeting the other one.
      if (!up || next == below.size())
         return false;
      // An object counts as its own ancestor, since the first round compares the two directly.
      if (up == this)
         return true;
      up = up->mountParent;
      const plxSceneObject* node = below[next];
      if (node == object)
         return true;
      for (const MountedChild& entry : node->mountedChildren)
         if (entry.count > 0 && entry.child->mountParent == node)
            below.push_back(entry.child);
   }
}

plxMatrix2 plxSceneObject::nodeMatrix() const
{
   plxMatrix2 matrix;
   // updateMount() adds the same two angles for children that track rotation, so a change to this
   // sum has to be made there as well.
   matrix.setRotation(getRotation() + mountRotation);
   return matrix;
}

S32 plxSceneObject::getMountedChildCount(const plxSceneObject* child) const
{
   for (const MountedChild& entry : mountedChildren)
      if (entry.child == child)
         return entry.count;
   return 0;
}

// --------------------------------------------------------------------------
// Mounting
// --------------------------------------------------------------------------
S32 plxSceneObject::mount(plxSceneObject* parent, const plxVector& offset, F32 force, bool trackRotation,
                          bool sendToMount, bool owned, bool inheritAttributes)
{
   if (!parent) {
      Con::warnf("plxSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   const U32 nodesBefore = parent->mountNodes.size();
   const S32 id = parent->addMountNode(offset);
   const S32 result = mountToNode(parent, id, force, trackRotation, sendToMount, owned, inheritAttributes);
   // addMountNode() took one reference and mountToNode() another for the child. A newly created
   // point keeps both, so it is still there after the child dismounts (2 drops to 1). For a shared
   // point, or after a refusal, the extra reference is given back: a shared point at 2 goes to 3,
   // 4 and back to 3.
   if (result == -1 || parent->mountNodes.size() == nodesBefore)
      parent->removeMountNode(id);
   return result;
}

S32 plxSceneObject::mountToNode(plxSceneObject* parent, S32 nodeId, F32 force, bool trackRotation, bool sendToMount,
                                bool owned, bool inheritAttributes)
{
   if (!parent) {
      Con::warnf("plxSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   if (!parent->findMountNode(nodeId)) {
      Con::warnf("plxSceneObject::mount() - '%d' is not in a valid mount node!", nodeId);
      return -1;
   }
   plxSceneGraph* scene = getSceneGraph();
   if (!scene) {
      Con::warnf("plxSceneObject::mount() - Object '%s' is not in a SceneGraph!", getIdString());
      return -1;
   }
   if (parent == this) {
      Con::warnf("plxSceneObject::mount() - Cannot mount to myself! ('%s')", getIdString());
      return -1;
   }
   if (!parent->getSceneGraph()) {
      Con::warnf("plxSceneObject::mount() - Object '%s' is not in a SceneGraph!", parent->getIdString());
      return -1;
   }
   if (parent->getSceneGraph() != scene) {
      Con::warnf("plxSceneObject::mount() - Object '%s' is not in the same SceneGraph!", parent->getIdString());
      return -1;
   }
   // The loop check comes before the old mount is released, so that a
   // refused mount leaves the object where it was.
   if (isMountAncestorOf(parent)) {
      Con::warnf("plxSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')", getIdString());
      return -1;
   }
   if (mountParent)
      dismount();
   // Releasing the old mount may have dropped the last reference of this very link point.
   plxMountNode* node = parent->findMountNode(nodeId);
   if (!node) {
      Con::warnf("plxSceneObject::mount() - '%d' is not in a valid mount node!", nodeId);
      return -1;
   }

   scene->moveSubtreeAfter(this, parent);

   mountParent = parent;
   noteStepChange();
   mountOffset = node->localOffset;
   mountForce = force;
   // The object's own rotation at mount time is added to the parent's when tracking: mounted at 30
   // on a parent at 90 with no mount rotation, it turns to 120.
   mountRotationOffset = getRotation();
   mountTrackRotation = trackRotation;
   mountOwned = owned;
   mountInheritAttributes = inheritAttributes;
   mountNodeId = nodeId;

   // The parent keeps one entry per child, so a child already listed raises its count instead of
   // being added twice.
   bool counted = false;
   for (MountedChild& entry : parent->mountedChildren)
      if (entry.child == this) {
         entry.count++;
         counted = true;
         break;
      }
   if (!counted)
      parent->mountedChildren.push_back({this, 1});
   // This is the child's own reference on the link point, which detachFromMount() gives back.
   node->refCount++;
   if (sendToMount)
      setPositionVector(node->worldPoint);
   return nodeId;
}

void plxSceneObject::detachFromMount(bool releaseNode)
{
   // The parent is held in a local because releasing the last reference re-enters this method:
   // removeMountNode() calls dismountChildrenOf(), which detaches this same child with releaseNode
   // false and clears mountParent. The outer call then finds its list entry already gone and
   // simply finishes.
   plxSceneObject* parent = mountParent;
   if (!parent)
      return;
   // With releaseNode the point may be deleted along with its last reference. Without it only the
   // count drops, and the caller decides what becomes of the point.
   if (releaseNode)
      parent->removeMountNode(mountNodeId);
   else if (plxMountNode* node = parent->findMountNode(mountNodeId))
      node->refCount--;
   // A child that is no longer mounted leaves the parent's list, so no entry
   // outlives the object it names.
   for (U32 i = 0; i < parent->mountedChildren.size(); i++)
      if (parent->mountedChildren[i].child == this) {
         if (--parent->mountedChildren[i].count <= 0)
            parent->mountedChildren.erase(i);
         break;
      }
   mountParent = nullptr;
}

bool plxSceneObject::dismount()
{
   if (!getSceneGraph()) {
      Con::warnf("plxSceneObject::dismount - Object '%s' is not in a SceneGraph!.", getIdString());
      return false;
   }
   if (!mountParent)
      return false;
   detachFromMount(true);
   return true;
}

void plxSceneObject::setMountOffset(const plxVector& offset)
{
   // While mounted, the offset belongs to the parent's link point, so other children on that point
   // move too. Unmounted, the value is stored, and resolveMountLinks() uses it when it mounts the
   // object.
   if (mountParent)
      mountParent->setMountNodeOffset(mountNodeId, offset);
   else
      mountOffset = offset;
}

void plxSceneObject::updateMount(F32 elapsed)
{
   if (!mountParent)
      return;
   PROFILE_SCOPE(PLX_plxSceneObject_updateMount);
   plxMountNode* node = mountParent->findMountNode(mountNodeId);
   // With the link point gone there is no reference left to release, hence false.
   if (!node) {
      detachFromMount(false);
      return;
   }
   mountOffset = node->localOffset;
   const plxVector target = node->worldPoint;
   const plxVector& position = getPosition();
   const plxVector toTarget = target - position;
   // A force near zero means a rigid mount that jumps straight to the point. The distance test
   // also keeps the division by distance below away from zero.
   if (plxMath::isNearZero(mountForce) || toTarget.lenSquared() < plxMath::Tolerance)
      setPositionVector(target);
   else {
      const F32 distance = toTarget.len();
      // The step grows with the distance, so the child slows down as it gets closer. At distance
      // 10 with force 5 and 0.1 elapsed the step is 5, half the way; once force times elapsed
      // reaches 1 the child lands on the target and does not overshoot.
      const F32 step = distance * mountForce * elapsed;
      setPositionVector(step < distance ? position + toTarget * (step / distance) : target);
   }
   if (mountTrackRotation) {
      const F32 angle = mountParent->getRotation() + mountParent->mountRotation + mountRotationOffset;
      if (!plxMath::isNearEqual(angle, getRotation()))
         setRotation(angle);
   }
   if (mountInheritAttributes) {
      // Goes through the setter, and only on a real change, while visible and paused are copied
      // directly on each update.
      if (enabled != mountParent->enabled)
         setEnabledFlag(mountParent->enabled);
      visible = mountParent->visible;
      setFlip(mountParent->flipX, mountParent->flipY);
      paused = mountParent->paused;
   }
   // Runs last so that it sees the position, rotation and flip set above.
   updateSpatialConfig(false);
}

void plxSceneObject::onMountParentRemoved(plxSceneObject* parent)
{
   if (parent != mountParent)
      return;
   // An owned child is deleted with its parent, yet dismount() still runs on it afterwards, so
   // safeDeleteObject() must leave the object alive until this method returns.
   if (mountOwned)
      safeDeleteObject();
   dismount();
}

void plxSceneObject::resolveMountLinks()
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene || !getFieldDictionary())
      return;
   // The link is made by number: this object's mountToID field is matched against the mountID
   // field of the others, and 0 means no link.
   const S32 mountTo = Str::toInt(getDataField(StringTable->insert("mountToID"), nullptr));
   if (mountTo == 0)
      return;
   const InternedString mountIdField = StringTable->insert("mountID");
   Vector<plxSceneObject*> objects;
   // Works on a separate list because mounting reorders the scene through moveSubtreeAfter().
   scene->getSceneObjects(objects);
   // The loop does not stop at the first match: if several objects carry the same mountID, each
   // successful mount releases the one before it and the last one stays.
   for (plxSceneObject* candidate : objects)
      if (Str::toInt(candidate->getDataField(mountIdField, nullptr)) == mountTo)
         mount(candidate, mountOffset, mountForce, mountTrackRotation, true, mountOwned, mountInheritAttributes);
}
