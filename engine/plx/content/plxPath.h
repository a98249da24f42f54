#pragma once
// A closed chain of nodes that moves other scene objects along it: each
// attached object has its own speed, direction, start and end node, loop
// count and follow mode, and travels along straight lines, cubic Bezier
// curves or Catmull-Rom splines, or is left to script. The path's own
// position and size are the box around its nodes.
#include <unordered_map>
#include <vector>

#include "plx/core/plxSceneObject.h"

class plxPath : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   enum PathType : S32
   {
      LINEAR = 0,
      BEZIER = 1,
      CATMULL = 2,
      CUSTOM = 3,
   };
   enum FollowMode : S32
   {
      WRAP = 0,
      REVERSE = 1,
      RESTART = 2,
   };

   struct PathNode
   {
      plxVector position;
      F32 rotation = 0.0f;
      F32 weight = 0.0f;
      F32 bezierLength = 0.0f;
      F32 catmullLength = 0.0f;
   };

   struct PathedObject
   {
      plxPath* path = nullptr;
      SimObjectPtr<plxSceneObject> object;
      S32 sourceNode = 0;
      S32 destinationNode = 0;
      S32 startNode = 0;
      S32 endNode = 0;
      F32 speed = 10.0f;
      S32 initialDirection = 1;
      S32 direction = 1;
      bool orient = true;
      S32 loopCounter = 0;
      S32 loops = 0;
      F32 progress = 0.0f;
      S32 followMode = WRAP;
      F32 rotationOffset = 0.0f;
      // Each object keeps its own: one flag for the whole path would let a
      // second object finishing in the same tick go unreported.
      bool finished = false;
   };

   plxPath() = default;
   ~plxPath() override;
   DECLARE_CONOBJECT(plxPath);
   static void declareFields();

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   void writeFields(Stream& stream, U32 tabStop) override;
   void resolveMountLinks() override;
   void setPositionVector(const plxVector& position) override;
   void setSizeVector(const plxVector& size) override;
   void preIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;

   // Nodes.
   /// Inserts before `index`, or appends when it is out of range; the node count.
   S32 addNode(const plxVector& position, F32 rotation, F32 weight, S32 index);
   S32 removeNode(S32 index);
   void clear();
   S32 getNodeCount() const { return S32(nodes.size()); }
   /// Node `index`, or node 0 for an index out of range (the path must have nodes).
   const PathNode& getPathNode(S32 index) const;
   bool isValidNode(S32 index) const { return !nodes.empty() && index >= 0 && index < S32(nodes.size()); }
   void updateBounds();
   /// Rewrites node `index` in place (editors drag nodes); false for an index
   /// out of range. The box is left to `updateBounds`.
   bool setNode(S32 index, const plxVector& position, F32 rotation, F32 weight);
   /// Half the side of the square marking each node.
   F32 getNodeMarkerSize() const { return nodeMarkerHalfSize; }

   // Attached objects.
   bool attachObject(plxSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                     FollowMode mode, S32 loops, bool sendToStart);
   void detachObject(plxSceneObject* object);
   PathedObject* findPathedObject(const plxSceneObject* object);
   S32 getAttachedObjectCount();
   plxSceneObject* getAttachedObject(S32 index);
   F32 getSpeed(const plxSceneObject* object);
   void setStartNode(plxSceneObject* object, S32 node);
   void setEndNode(plxSceneObject* object, S32 node);
   void setSpeed(plxSceneObject* object, F32 speed);
   void setMoveForward(plxSceneObject* object, bool forward);
   void setOrient(plxSceneObject* object, bool orient);
   void setRotationOffset(plxSceneObject* object, F32 offset);
   void setLoops(plxSceneObject* object, S32 loops);
   void setFollowMode(plxSceneObject* object, FollowMode mode);

   void setPathType(PathType type) { pathType = type; }
   PathType getPathType() const { return pathType; }

   static PathType pathTypeFromName(const char* name);
   static const char* pathTypeToName(S32 type);
   static FollowMode followModeFromName(const char* name);
   static const char* followModeToName(S32 mode);

   /// The four points of the Bezier segment from node `a` to node `b`, with
   /// `sign` choosing the side of node a's control point.
   struct BezierSegment
   {
      plxVector p0, p1, p2, p3;
      plxVector at(F32 t) const;
   };
   BezierSegment bezierSegment(S32 a, S32 b, S32 sign) const;
   /// The Bezier point at `t` on that segment.
   plxVector bezierPoint(S32 a, S32 b, S32 sign, F32 t) const { return bezierSegment(a, b, sign).at(t); }
   /// The Catmull-Rom point at `t` between p1 and p2.
   static plxVector catmullPoint(const plxVector& p0, const plxVector& p1, const plxVector& p2, const plxVector& p3,
                                 F32 t);

private:
   S32 wrapNode(S32 index) const;
   S32 lastNodeOf(const PathedObject& record) const;
   void restartObject(PathedObject& record);
   void detachAt(U32 index);
   /// Drops the records of deleted objects, keeping the others' order; a
   /// step of nothing unless a follower was deleted since it last ran.
   void forgetGoneObjects();
   /// Notes where each live object's record now lies, after records moved.
   void reindexRecords();
   /// One tick of one object; false when a callback took the object off the path.
   void moveObject(plxSceneObject* object, F32 elapsed);
   void calculateBezierLength(S32 index);
   void calculateCatmullLength(S32 index);
   void recalculateLengthsAround(S32 index);
   void recalculateAllLengths();
   plxVector catmullPointOf(S32 p0, S32 p1, S32 p2, S32 p3, F32 t) const;
   /// The length of a curve summed over a thousand chords, as objects measure
   /// their progress along it.
   template <class Curve>
   static F32 curveLength(const Curve& curve);

   // Only the field reads and writes it.
   [[maybe_unused]] S32 pathModeEnum = WRAP;
   PathType pathType = LINEAR;
   F32 nodeMarkerHalfSize = 2.0f;
   std::vector<PathedObject> objects;
   /// Where each attached object's record lies in `objects`, so that a
   /// record is found in one step however many objects follow the path.
   /// An entry is trusted only when the record it names holds that object:
   /// a deleted object's entry lingers until its record is dropped, and a
   /// new object may come to live at its address.
   std::unordered_map<const plxSceneObject*, U32> recordIndex;
   /// A follower was deleted and its record still waits in `objects`: the
   /// records stand where scripts count them (getAttachedObject) only
   /// once the gone ones are dropped, so a walk over every follower by
   /// index costs a step per follower while nothing is deleted.
   bool followerGone = false;
   Vector<PathNode> nodes;
   /// The box of the node positions, while it is known: a node added to a
   /// known box only widens it, so a path built node by node is not measured
   /// again at every node.
   plxVector nodeLow, nodeHigh;
   bool boundsKnown = false;
   /// The path's own position and size from the box.
   void applyBounds();
};
