#pragma once
// Several scene objects treated as one: a set keeps the bounding rectangle
// of its members and moves, resizes, rotates, flips, re-layers and
// re-groups them together (members that are sets or groups are descended
// into). A group is a set that also has a place in the scene structure:
// every scene object and every group belongs to at most one group, groups
// nest, and a group added to a scene brings all its members.
#include "plx/core/plxNamespaceChain.h"
#include "plx/util/plxMath.h"
#include "sim/simBase.h"
#include "math/mRect.h"

class plxSceneGraph;
class plxSceneObject;

class plxSceneObjectSet : public SimSet
{
   typedef SimSet Parent;

public:
   plxSceneObjectSet() = default;
   ~plxSceneObjectSet() override = default;
   DECLARE_CONOBJECT(plxSceneObjectSet);

   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   // Members that come in or leave, or change places, other than by
   // addObject and removeObject.
   bool reorderObject(SimObject* object, SimObject* target = nullptr) override;
   void pushObject(SimObject* object) override;
   void popObject() override;

   /// Every scene object among the members and, depth first in member
   /// order, in the member sets and groups.
   void collectSceneObjects(Vector<plxSceneObject*>& out);
   void calculateBounds();
   /// The rectangle around the members, worked out again first when the
   /// membership changed since it last was.
   const RectF& getBounds();
   plxVector getBoundsCentre();
   /// A member's area changed, or its next read will refresh it.
   void noteMemberArea(plxSceneObject* member);

   void moveCentreTo(const plxVector& centre);
   /// Scales the members and their spacing to a new set size; a set of no
   /// width or height has nothing to scale from and is left as it is.
   bool resizeMembers(F32 width, F32 height);
   void rotateMembers(F32 radians);
   void flipMembersX();
   void flipMembersY();
   void setMembersGraphGroup(S32 group);
   void setMembersLayer(S32 layer);
   S32 getMembersGraphGroup();
   S32 getMembersLayer();
   F32 getSetRotation();
   F32 getStoredRotation() const { return setRotation; }
   bool getFlipX() const { return flipX; }
   bool getFlipY() const { return flipY; }

protected:
   /// Widens the bounds by the members that joined since they were last
   /// worked out, which stand at the end of the list.
   void growBounds();
   /// Whether the bounds may grow by joiners alone from now on: every member
   /// counted is a scene object of this set's own that a change of area
   /// tells of, and none has a refresh of its area pending.
   bool boundsCanGrow(const Vector<plxSceneObject*>& counted) const;
   void widenBounds(const RectF& area);
   /// The bounds from the edges, and the members they now count.
   void noteCounted();

   RectF bounds{0.0f, 0.0f, 0.0f, 0.0f};
   // Set by a change of membership and cleared when the bounds are worked
   // out: a set filled one member at a time walks its members once at the
   // next look, not once for each member added.
   bool boundsStale = false;
   // A group's members tell it when their areas change, so while only new
   // members come the bounds grow by the newcomers' areas: a loader that
   // reads the size after each join pays for that join alone. The edges are
   // kept as they were worked out, so that growing gives the very values a
   // walk of every member would. Anything else (a member leaving, moving
   // or changing place, a set among the members) has the next look walk
   // them all, as it always did.
   bool tellsMemberAreas = false;
   bool boundsGrowable = false;
   bool boundsEmpty = true;
   F32 edgeLeft = 0.0f, edgeTop = 0.0f, edgeRight = 0.0f, edgeBottom = 0.0f;
   /// The members the bounds counted, and the last of them in the list.
   U32 countedMembers = 0;
   SimObject* lastCounted = nullptr;
   F32 setRotation = 0.0f;
   bool flipX = false;
   bool flipY = false;
   S32 graphGroup = 0;
   S32 layer = 0;
};

class plxSceneObjectGroup : public plxSceneObjectSet
{
   typedef plxSceneObjectSet Parent;

public:
   plxSceneObjectGroup() { tellsMemberAreas = true; }
   ~plxSceneObjectGroup() override = default;
   DECLARE_CONOBJECT(plxSceneObjectGroup);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;
   WriteShape writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject* parent) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   plxSceneGraph* getSceneGraph() const;
   void setSceneGraph(plxSceneGraph* scene);
   plxSceneObjectGroup* getParentGroup() const;

   /// The group of a scene object, or the parent group of a group; none for
   /// anything else.
   static plxSceneObjectGroup* getObjectGroup(SimObject* object);
   static void setObjectGroup(SimObject* object, plxSceneObjectGroup* group);
   /// The scene of a scene object or of a group.
   static plxSceneGraph* getObjectSceneGraph(SimObject* object);

private:
   SimObjectPtr<SimObject> sceneGraph;
   SimObjectPtr<SimObject> parentGroup;
   InternedString mClassName = nullptr;
   InternedString mSuperClassName = nullptr;
   plxNamespaceChain mNamespaces;
};
