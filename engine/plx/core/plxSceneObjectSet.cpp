/*
 * Treats a nest of scene objects as one body: the nest is flattened into a list, the members'
 * areas are joined into one rectangle, and moving, scaling, turning and mirroring work from that
 * rectangle's centre. Adding or removing a member only marks the bounds stale, and the next read
 * works them out, from the newcomers alone where nothing else has changed. Operations that shift,
 * scale or turn members recount at their end, since a move does not mark the bounds stale. Groups
 * also keep links to a parent group and a scene, so an object leaves its old place before it joins
 * a new one.
 */
#include "plx/core/plxSceneObjectSet.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxSceneObjectSet);
IMPLEMENT_CONOBJECT(plxSceneObjectGroup);

// ==========================================================================
// The group a scene object belongs to
// ==========================================================================
plxSceneObjectGroup* plxSceneObject::getSceneObjectGroup() const
{
   // An object without an attachment record belongs to no group; asking does not make a record for
   // it.
   return attachments ? static_cast<plxSceneObjectGroup*>(attachments->group.getObject()) : nullptr;
}

void plxSceneObject::setSceneObjectGroup(plxSceneObjectGroup* group)
{
   // Clearing the group of an object that has no record would change nothing, so the record is
   // asked for only when there is a group to store or an old one to clear.
   if (group || attachments)
      attachmentRecord().group = group;
}

void plxSceneObject::tellGroupOfAreaChange()
{
   if (plxSceneObjectGroup* group = getSceneObjectGroup())
      group->noteMemberArea(this);
}

// ==========================================================================
// Sets
// ==========================================================================
void plxSceneObjectSet::addObject(SimObject* object)
{
   Parent::addObject(object);
   // The stored angle is the sum of the turns given to the former members together, which says
   // nothing of a changed membership, so it starts again from zero.
   setRotation = 0.0f;
   // The growable flag is left alone here, unlike in removeObject(): a newcomer at the end of the
   // list is the one change growBounds() can follow.
   boundsStale = true;
}

void plxSceneObjectSet::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   setRotation = 0.0f;
   boundsStale = true;
   // The edges do not record which member set them, so they cannot be drawn in when one leaves;
   // only a full walk can do that.
   boundsGrowable = false;
}

bool plxSceneObjectSet::reorderObject(SimObject* object, SimObject* target)
{
   // The same members keep the same rectangle, so nothing is stale, but growBounds() takes the
   // last slots for the newcomers and a changed order breaks that.
   boundsGrowable = false;
   return Parent::reorderObject(object, target);
}

void plxSceneObjectSet::pushObject(SimObject* object)
{
   boundsGrowable = false;
   Parent::pushObject(object);
}

void plxSceneObjectSet::popObject()
{
   boundsGrowable = false;
   Parent::popObject();
}

void plxSceneObjectSet::collectSceneObjects(Vector<plxSceneObject*>& out)
{
   // Depth first with a stack of our own, so a nest of any depth costs no
   // native stack per level. Sets may hold each other: a set met again on
   // the way down is not entered a second time.
   struct Level
   {
      plxSceneObjectSet* set;
      U32 next;
   };
   std::vector<Level> walk{{this, 0}};
   // Holds the sets on the present path only. A set is erased once its members are done, so this
   // cuts cycles, while a set held by two branches is walked under each.
   std::unordered_set<plxSceneObjectSet*> open{this};
   while (!walk.empty()) {
      // The reference is good only until walk grows, as push_back may move the levels; nothing
      // below uses it after that.
      Level& level = walk.back();
      if (level.next == level.set->objectList.size()) {
         open.erase(level.set);
         walk.pop_back();
         continue;
      }
      // The slot is stepped past before a member set is entered, so the walk goes on behind that
      // set when it comes back. Members A, S holding B and C, then D come out as A, B, C, D.
      SimObject* member = level.set->objectList[level.next++];
      if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(member))
         out.push_back(object);
      else if (plxSceneObjectSet* set = dynamic_cast<plxSceneObjectSet*>(member); set && open.insert(set).second)
         walk.push_back({set, 0});
   }
}

void plxSceneObjectSet::widenBounds(const RectF& area)
{
   // The first area sets the edges outright; widening from zeros would pull the origin into every
   // rectangle. Areas at (3, 3) sized 2 by 2 and at (6, 4) sized 1 by 5 give the edges 3, 3, 7 and
   // 9, and so an extent of 4 by 6.
   if (boundsEmpty) {
      edgeLeft = area.point.x;
      edgeTop = area.point.y;
      edgeRight = edgeLeft + area.extent.x;
      edgeBottom = edgeTop + area.extent.y;
      boundsEmpty = false;
      return;
   }
   edgeLeft = area.point.x < edgeLeft ? area.point.x : edgeLeft;
   edgeTop = area.point.y < edgeTop ? area.point.y : edgeTop;
   edgeRight = area.point.x + area.extent.x > edgeRight ? area.point.x + area.extent.x : edgeRight;
   edgeBottom = area.point.y + area.extent.y > edgeBottom ? area.point.y + area.extent.y : edgeBottom;
}

void plxSceneObjectSet::noteCounted()
{
   boundsStale = false;
   // Direct members are counted, not the scene objects found in nested sets, because growBounds()
   // compares this with size() to find how many joined.
   countedMembers = size();
   lastCounted = empty() ? nullptr : last();
   if (boundsEmpty)
      bounds.set(0.0f, 0.0f, 0.0f, 0.0f);
   else
      bounds.set(edgeLeft, edgeTop, edgeRight - edgeLeft, edgeBottom - edgeTop);
}

bool plxSceneObjectSet::boundsCanGrow(const Vector<plxSceneObject*>& counted) const
{
   if (!tellsMemberAreas)
      return false;
   // Only an object whose group is this very one reports its changes here. A member of a plain
   // set, or one reached through a nested group, could move unnoticed and leave the kept edges
   // wrong.
   for (plxSceneObject* object : counted)
      if (object->areaRefreshPending() || plxSceneObjectGroup::getObjectGroup(object) != this)
         return false;
   return true;
}

// The full walk starts from no edges at all and so serves after any change, of membership or of
// the members' places.
void plxSceneObjectSet::calculateBounds()
{
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   boundsEmpty = true;
   for (plxSceneObject* object : objects)
      widenBounds(object->getAreaRect());
   // Objects out of a nested group fail this test by their group, but a nested set that is empty
   // yields no object to test, so the list itself is looked through as well.
   bool growable = boundsCanGrow(objects);
   // Members inside member sets would move without a word to this one.
   for (U32 i = 0; growable && i < objectList.size(); i++)
      growable = !dynamic_cast<plxSceneObjectSet*>(objectList[i]);
   boundsGrowable = growable;
   noteCounted();
}

void plxSceneObjectSet::growBounds()
{
   // Nothing left since the members were counted, so the newcomers are the
   // last slots of the list, with no gap among them.
   if (size() < countedMembers) {
      calculateBounds();
      return;
   }
   // With three members counted and five in the list, two have joined and slots 3 and 4 are read.
   const U32 joined = size() - countedMembers;
   Vector<plxSceneObject*> joiners;
   for (U32 slot = objectList.size() - joined; slot < objectList.size(); slot++) {
      SimObject* member = objectList[slot];
      // An empty slot or a set among the newcomers goes beyond what growing can follow, so the
      // whole count is made afresh.
      if (!member || dynamic_cast<plxSceneObjectSet*>(member)) {
         calculateBounds();
         return;
      }
      if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(member))
         joiners.push_back(object);
   }
   // In member order, as a walk of them all would meet them. A member
   // counted before that changes meanwhile says so, and the walk it needs
   // is made at the next look.
   for (plxSceneObject* object : joiners)
      widenBounds(object->getAreaRect());
   // Only the joiners need the test, as the others passed it when they were counted. Joining it
   // with the old flag keeps a false that noteMemberArea() may have set while the areas were read.
   boundsGrowable = boundsGrowable && boundsCanGrow(joiners);
   noteCounted();
}

const RectF& plxSceneObjectSet::getBounds()
{
   if (boundsStale) {
      if (boundsGrowable)
         growBounds();
      else
         calculateBounds();
   }
   return bounds;
}

void plxSceneObjectSet::noteMemberArea(plxSceneObject* member)
{
   // Nothing is left to withdraw: the next recount walks all the members anyway.
   if (!boundsGrowable)
      return;
   // A member that joined since the count is read at the next look anyway.
   if (boundsStale && (!lastCounted || positionOf(member) > positionOf(lastCounted)))
      return;
   // Only the manner of the next count changes. The bounds are not marked stale, so a member
   // moving on its own does not bring a recount about.
   boundsGrowable = false;
}

plxVector plxSceneObjectSet::getBoundsCentre()
{
   const RectF& area = getBounds();
   return plxVector(area.point.x + area.extent.x * 0.5f, area.point.y + area.extent.y * 0.5f);
}

void plxSceneObjectSet::moveCentreTo(const plxVector& centre)
{
   const plxVector oldCentre = getBoundsCentre();
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   for (plxSceneObject* object : objects) {
      // Each member keeps its distance from the centre: with the old centre at (4, 4) and the new
      // one at (10, 10), a member at (5, 3) goes to (11, 9).
      object->setPositionVector(centre + (object->getPosition() - oldCentre));
      // The areas must be brought up to date here, because calculateBounds() reads them after the
      // loop.
      object->updateSpatialConfig(true);
   }
   calculateBounds();
}

bool plxSceneObjectSet::resizeMembers(F32 width, F32 height)
{
   const RectF& area = getBounds();
   const F32 w = area.extent.x;
   const F32 h = area.extent.y;
   // The members scale by the new size over the old one: a set of no width
   // or height has no scale to give.
   if (plxMath::isNearZero(w) || plxMath::isNearZero(h)) {
      Con::warnf("plxSceneObjectSet::resizeMembers() - Cannot resize a set without width or height!");
      return false;
   }
   const plxVector centre = getBoundsCentre();
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   Vector<plxVector> offsets;
   for (plxSceneObject* object : objects) {
      const plxVector& size = object->getSize();
      // Each side keeps its share of the set: a member 2 wide in a set 10 wide becomes 4 wide when
      // the set goes to 20.
      plxVector newSize(size.x / w * width, size.y / h * height);
      const F32 rotation = object->getRotation();
      // On a quarter turn the member's own width lies along the set's height, so the two scales
      // change places. Members at other angles take the scales unswapped.
      if (std::fabs(rotation - 90.0f) <= plxMath::Tolerance || std::fabs(rotation - 270.0f) <= plxMath::Tolerance)
         newSize.set(size.x / h * height, size.y / w * width);
      const plxVector& position = object->getPosition();
      // Offsets are kept as fractions of the old size: 3 to the right of the centre in a set 10
      // wide is 0.3, which becomes 6 at a width of 20.
      offsets.push_back(plxVector((position.x - centre.x) / w, (position.y - centre.y) / h));
      // All members are stacked on the old centre first, and the centre that the fractions are
      // laid out from is then read from the stack in its new sizes.
      object->setPositionVector(centre);
      object->setSizeVector(newSize);
      object->updateSpatialConfig(true);
   }
   calculateBounds();
   const plxVector newCentre = getBoundsCentre();
   for (U32 i = 0; i < objects.size(); i++) {
      objects[i]->setPositionVector(newCentre + plxVector(offsets[i].x * width, offsets[i].y * height));
      objects[i]->updateSpatialConfig(true);
   }
   calculateBounds();
   return true;
}

void plxSceneObjectSet::rotateMembers(F32 radians)
{
   const F32 degrees = F32(radians * 180.0 / M_PI);
   const plxVector centre = getBoundsCentre();
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   for (plxSceneObject* object : objects) {
      const plxVector d = object->getPosition() - centre;
      // Each member goes round the centre at an unchanged distance, and its own rotation grows by
      // the same angle, so the set turns as a rigid whole.
      const F32 length = d.len();
      // Angles run from +y towards +x.
      const F32 angle = std::atan2(d.x, d.y) - radians;
      // A quarter turn takes the offset (0, 1) from angle 0 to minus a quarter, which gives (-1,
      // 0): with y running down, from below the centre to its left, clockwise.
      object->setPositionVector(centre + plxVector(length * std::sin(angle), length * std::cos(angle)));
      object->setRotation(object->getRotation() + degrees);
      object->updateSpatialConfig(true);
   }
   // The sum is what a later request for an absolute rotation is measured from.
   setRotation += degrees;
   calculateBounds();
}

void plxSceneObjectSet::flipMembersX()
{
   // Taken once before any member moves, so that all of them mirror about the same line.
   const plxVector centre = getBoundsCentre();
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   for (plxSceneObject* object : objects) {
      object->setFlipX(!object->getFlipX());
      const plxVector& p = object->getPosition();
      // With the centre at 5 a member at 7 goes to 3, and one on the line stays there.
      object->setPositionVector(plxVector(centre.x - (p.x - centre.x), p.y));
      object->updateSpatialConfig(true);
   }
   // This only remembers whether the set as a whole was flipped an odd number of times; the
   // members' own flips may differ from one another.
   flipX = !flipX;
}

void plxSceneObjectSet::flipMembersY()
{
   const plxVector centre = getBoundsCentre();
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   for (plxSceneObject* object : objects) {
      object->setFlipY(!object->getFlipY());
      const plxVector& p = object->getPosition();
      object->setPositionVector(plxVector(p.x, centre.y - (p.y - centre.y)));
      object->updateSpatialConfig(true);
   }
   flipY = !flipY;
}

// The remembered group and layer are only what was last set or computed;
// members may have changed since, so a request is always carried out.
void plxSceneObjectSet::setMembersGraphGroup(S32 group)
{
   // Remembered as the answer for a set that holds no scene objects.
   graphGroup = group;
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   for (plxSceneObject* object : objects)
      object->setGroup(group);
}

void plxSceneObjectSet::setMembersLayer(S32 value)
{
   layer = value;
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   for (plxSceneObject* object : objects)
      object->setLayer(value);
}

S32 plxSceneObjectSet::getMembersGraphGroup()
{
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   if (objects.empty())
      return graphGroup;
   S32 shared = objects[0]->getGraphGroup();
   for (plxSceneObject* object : objects)
      if (object->getGraphGroup() != shared) {
         // Zero stands for members that disagree, so a caller cannot tell it from all of them
         // being in group 0.
         shared = 0;
         break;
      }
   graphGroup = shared;
   return shared;
}

S32 plxSceneObjectSet::getMembersLayer()
{
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   if (objects.empty())
      return layer;
   S32 shared = objects[0]->getLayer();
   for (plxSceneObject* object : objects)
      if (object->getLayer() != shared) {
         // As with the graph group, members on different layers give 0, and that 0 is remembered
         // too.
         shared = 0;
         break;
      }
   layer = shared;
   return shared;
}

F32 plxSceneObjectSet::getSetRotation()
{
   // A lone scene object knows its real angle, even when it was turned on its own. A lone member
   // that is a set falls through to the stored sum.
   if (size() == 1)
      if (plxSceneObject* only = dynamic_cast<plxSceneObject*>(at(0)))
         return only->getRotation();
   return setRotation;
}

// ==========================================================================
// Groups
// ==========================================================================
void plxSceneObjectGroup::declareFields()
{
   addGroup("Namespace");
   addField("class", TypeString, Offset(mClassName, plxSceneObjectGroup));
   addField("superclass", TypeString, Offset(mSuperClassName, plxSceneObjectGroup));
   endGroup("Namespace");
}

bool plxSceneObjectGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The namespaces are linked before the callback, so that an onAdd defined for the group's class
   // or superclass is the one found.
   setNamespace(mNamespaces.link("plxSceneObjectGroup", mSuperClassName, mClassName, getName()));
   Con::executefObject(this, 1, "onAdd");
   return true;
}

void plxSceneObjectGroup::onRemove()
{
   // Called while the group still has its members and its namespaces, so the script can use both.
   Con::executefObject(this, 1, "onRemove");
   mNamespaces.unlink();
   // Leaving, the list is put in order of ids.
   boundsGrowable = false;
   Parent::onRemove();
   // Callbacks made during the removal still see its own namespace; only
   // then are the namespaces it made given back.
   setNamespace(getClassRep()->getNameSpace());
   mNamespaces.release();
}

plxSceneGraph* plxSceneObjectGroup::getSceneGraph() const
{
   return static_cast<plxSceneGraph*>(sceneGraph.getObject());
}

void plxSceneObjectGroup::setSceneGraph(plxSceneGraph* scene)
{
   sceneGraph = scene;
}

plxSceneObjectGroup* plxSceneObjectGroup::getParentGroup() const
{
   return static_cast<plxSceneObjectGroup*>(parentGroup.getObject());
}

plxSceneObjectGroup* plxSceneObjectGroup::getObjectGroup(SimObject* object)
{
   if (plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object))
      return sceneObject->getSceneObjectGroup();
   if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(object))
      return group->getParentGroup();
   // Other kinds of object carry no link back to a group, so for them addObject() cannot tell from
   // here that they are members already.
   return nullptr;
}

void plxSceneObjectGroup::setObjectGroup(SimObject* object, plxSceneObjectGroup* group)
{
   if (plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object))
      sceneObject->setSceneObjectGroup(group);
   else if (plxSceneObjectGroup* member = dynamic_cast<plxSceneObjectGroup*>(object))
      member->parentGroup = group;
}

plxSceneGraph* plxSceneObjectGroup::getObjectSceneGraph(SimObject* object)
{
   if (plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object))
      return sceneObject->getSceneGraph();
   if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(object))
      return group->getSceneGraph();
   return nullptr;
}

void plxSceneObjectGroup::addObject(SimObject* object)
{
   if (object == this) {
      Con::errorf("plxSceneObjectGroup::addObject - (%d) can't add self!", S32(getId()));
      return;
   }
   // Only a group with members can stand above this one: adding a new, empty
   // group to the bottom of a deep nest does not walk up it.
   plxSceneObjectGroup* inner = dynamic_cast<plxSceneObjectGroup*>(object);
   // If this group stands in P, adding P here would close a ring and the walks up the parents
   // would never end. A group above this one has at least one member, so an empty one needs no
   // check.
   for (plxSceneObjectGroup* outer = inner && !inner->empty() ? getParentGroup() : nullptr; outer;
        outer = outer->getParentGroup())
      if (outer == object) {
         Con::errorf("plxSceneObjectGroup::addObject - (%d) can't add parent!", S32(object->getId()));
         return;
      }
   if (getObjectGroup(object) == this)
      return;
   // An object has one place only: it leaves its old group, or else the scene that holds it
   // directly, before it is linked here.
   if (plxSceneObjectGroup* old = getObjectGroup(object))
      old->removeObject(object);
   else if (plxSceneGraph* scene = getObjectSceneGraph(object); scene && scene->isMember(object))
      scene->removeObject(object);
   setObjectGroup(object, this);
   Parent::addObject(object);
   plxSceneGraph* scene = getSceneGraph();
   // A group outside any scene just holds its members; one in a scene brings in those that do not
   // report that scene yet.
   if (scene && scene != getObjectSceneGraph(object))
      scene->addSceneMember(object);
}

void plxSceneObjectGroup::removeObject(SimObject* object)
{
   // A link that names another group is left standing, as it belongs to that group's list.
   if (getObjectGroup(object) == this)
      setObjectGroup(object, nullptr);
   // Membership goes whatever the object says of its group, so no member
   // outlives its own deletion in this list.
   Parent::removeObject(object);
}

SimObject::WriteShape plxSceneObjectGroup::writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject* parent)
{
   // The numbers must be in place before Parent::writeOpen() runs, so that they are among the
   // fields it finds.
   Vector<plxSceneObject*> objects;
   collectSceneObjects(objects);
   const InternedString mountId = StringTable->insert("mountID");
   for (U32 i = 0; i < objects.size(); i++) {
      const char* current = objects[i]->getDataField(mountId, nullptr);
      if (current && *current)
         continue;
      char number[16];
      // The number is the object's place in the walk, counted from 1, not a count of those
      // numbered: of three objects where the second already has 7, the others get 1 and 3.
      Str::format(number, sizeof(number), "%d", S32(i + 1));
      objects[i]->setDataField(mountId, nullptr, number);
   }
   return Parent::writeOpen(stream, tabStop, flags, parent);
}
