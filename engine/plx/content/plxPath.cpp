/*
 * Keeps a ring of nodes and moves attached scene objects from node to node, in straight lines,
 * along Bezier or Catmull-Rom curves, or by passing each step to script. Every segment's curve
 * lengths are stored with its first node and turn distance travelled into a curve parameter. Each
 * preIntegrate pass looks up a follower's record, picks the next node on arrival, then sets the
 * object's velocity or position. The array of records and the map from object to slot must change
 * together, since every lookup goes through the map. For saving, nodes and followers become
 * temporary dynamic fields, which resolveMountLinks reads back, nodes first.
 */
#include "plx/content/plxPath.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/platformGL.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/util/plxUtility.h"
#include "script/console.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxPath);

namespace
{
const EnumTable::Enums kPathTypeEnums[] = {
   {plxPath::LINEAR, "LINEAR"}, {plxPath::BEZIER, "BEZIER"}, {plxPath::CATMULL, "CATMULL"}, {plxPath::CUSTOM, "CUSTOM"}};
const EnumTable::Enums kFollowModeEnums[] = {
   {plxPath::WRAP, "WRAP"}, {plxPath::REVERSE, "REVERSE"}, {plxPath::RESTART, "RESTART"}};

const EnumTable& pathTypeTable()
{
   // The count is given by hand and must match kPathTypeEnums, so a new path type needs both
   // changed.
   static const EnumTable table(4, kPathTypeEnums);
   return table;
}

const EnumTable& followModeTable()
{
   static const EnumTable table(3, kFollowModeEnums);
   return table;
}

// Case does not matter. A null or unknown label gives 0, so callers cannot tell a mistyped name
// from the entry whose value is 0.
S32 labelToValue(const EnumTable& table, const char* label)
{
   for (S32 i = 0; i < table.size; i++)
      if (!Str::compareNoCase(table.table[i].label, label ? label : ""))
         return table.table[i].index;
   return 0;
}

const char* valueToLabel(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.size; i++)
      if (table.table[i].index == value)
         return table.table[i].label;
   return "";
}

// Goes back through SimObject before the downcast, because a void pointer may only be turned back
// into the type it was made from; the second cast then makes any base offset adjustment.
plxPath* pathObject(void* object)
{
   return static_cast<plxPath*>(static_cast<SimObject*>(object));
}

constexpr F32 kDegrees = F32(180.0 / M_PI);
constexpr F32 kRadians = F32(M_PI / 180.0);

// The text lives in the caller's buffer and is good only as long as that is. Sixteen characters
// are enough: the largest U32 has 10 digits plus the terminator.
const char* idText(SimObject* object, char (&buffer)[16])
{
   Str::format(buffer, sizeof(buffer), "%u", U32(object->getId()));
   return buffer;
}
}

plxPath::PathType plxPath::pathTypeFromName(const char* name)
{
   return PathType(labelToValue(pathTypeTable(), name));
}

const char* plxPath::pathTypeToName(S32 type)
{
   return valueToLabel(pathTypeTable(), type);
}

plxPath::FollowMode plxPath::followModeFromName(const char* name)
{
   return FollowMode(labelToValue(followModeTable(), name));
}

const char* plxPath::followModeToName(S32 mode)
{
   return valueToLabel(followModeTable(), mode);
}

void plxPath::declareFields()
{
   Parent::declareFields();
   addAccessorField("pathType", TypeEnum, Offset(pathType, plxPath),
                    [](void* o, const char* d) {
                       pathObject(o)->setPathType(pathTypeFromName(d));
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, &pathTypeTable());
   // Only shows the follow-mode names; it changes nothing.
   addField("pathModeEnum", TypeEnum, Offset(pathModeEnum, plxPath), 1, &followModeTable());
}

plxPath::~plxPath()
{
   objects.clear();
   nodes.clear();
}

void plxPath::onRemove()
{
   // Detaching from the back means no record has to move into a freed slot. Each follower is
   // stopped and loses its pointer to this path before the base class takes the path out.
   while (!objects.empty())
      detachAt(U32(objects.size() - 1));
   Parent::onRemove();
}

// ==========================================================================
// Nodes
// ==========================================================================
S32 plxPath::wrapNode(S32 index) const
{
   const S32 count = S32(nodes.size());
   // There is no valid index on an empty path, so callers that index with the result must check
   // for nodes first.
   if (count == 0)
      return 0;
   // The remainder keeps the sign of the index in C++, hence the correction: with 5 nodes, 6
   // becomes 1, while -1 stays -1 and is lifted to 4.
   index %= count;
   return index < 0 ? index + count : index;
}

// An index out of range falls back to node 0, so the path must have at least one node.
const plxPath::PathNode& plxPath::getPathNode(S32 index) const
{
   return nodes[isValidNode(index) ? U32(index) : 0];
}

// A negative index, or one at or past the end, appends. The result is the new number of nodes, not
// the index of the added one.
S32 plxPath::addNode(const plxVector& position, F32 rotation, F32 weight, S32 index)
{
   PathNode node;
   node.position = position;
   node.rotation = rotation;
   node.weight = weight;
   // Must be worked out before the insertion: with no earlier node the stored limits mean nothing.
   // When they are current, a new node can only widen them, so limits of 0 to 10 in x and a node
   // at 15 change just the upper one, with no scan of the other nodes.
   const bool widen = boundsKnown && !nodes.empty();
   if (index < 0 || index >= S32(nodes.size())) {
      index = S32(nodes.size());
      nodes.push_back(node);
   } else
      nodes.insert(U32(index), node);
   // By now the index is the slot really used, also after appending, which the lengths around it
   // depend on.
   recalculateLengthsAround(index);
   if (widen) {
      nodeLow.x = std::min(nodeLow.x, position.x);
      nodeLow.y = std::min(nodeLow.y, position.y);
      nodeHigh.x = std::max(nodeHigh.x, position.x);
      nodeHigh.y = std::max(nodeHigh.y, position.y);
      applyBounds();
   } else
      updateBounds();
   return S32(nodes.size());
}

S32 plxPath::removeNode(S32 index)
{
   if (!isValidNode(index))
      return S32(nodes.size());
   nodes.erase(U32(index));
   // The removed node may have been the outermost one, and limits can only be widened cheaply, not
   // shrunk, so updateBounds has to scan again.
   boundsKnown = false;
   if (nodes.empty()) {
      Con::warnf("plxPath has no nodes. Detaching all objects.");
      while (!objects.empty())
         detachAt(U32(objects.size() - 1));
      return 0;
   }
   const S32 last = S32(nodes.size()) - 1;
   // Indices past the new end are pulled back in range: the start goes to the first node, the
   // others to the last. After going from 4 nodes to 3, a destination of 3 becomes 2 and a start
   // of 3 becomes 0. An end of -1 stands for the last node and is left alone.
   for (PathedObject& record : objects) {
      if (!isValidNode(record.startNode))
         record.startNode = 0;
      if (record.endNode != -1 && !isValidNode(record.endNode))
         record.endNode = last;
      if (!isValidNode(record.sourceNode))
         record.sourceNode = last;
      if (!isValidNode(record.destinationNode))
         record.destinationNode = last;
   }
   // The index may now be one past the end; the length methods wrap it. With 3 nodes left and
   // index 3, the Bezier lengths of nodes 2, 0 and 1 are worked out.
   recalculateLengthsAround(index);
   updateBounds();
   return S32(nodes.size());
}

bool plxPath::setNode(S32 index, const plxVector& position, F32 rotation, F32 weight)
{
   if (!isValidNode(index))
      return false;
   PathNode& node = nodes[U32(index)];
   node.position = position;
   node.rotation = rotation;
   node.weight = weight;
   // Marks the stored limits as stale, so the next addNode scans all nodes instead of widening old
   // values.
   boundsKnown = false;
   // Objects travelling the path read the segment lengths next to the node.
   recalculateLengthsAround(index);
   return true;
}

void plxPath::clear()
{
   while (!objects.empty())
      detachAt(U32(objects.size() - 1));
   nodes.clear();
   boundsKnown = false;
}

void plxPath::updateBounds()
{
   if (nodes.empty())
      return;
   // Starting from a real node instead of zero keeps the origin out of the box when the whole path
   // lies far from it.
   nodeLow = nodeHigh = nodes[0].position;
   for (const PathNode& node : nodes) {
      nodeLow.x = std::min(nodeLow.x, node.position.x);
      nodeLow.y = std::min(nodeLow.y, node.position.y);
      nodeHigh.x = std::max(nodeHigh.x, node.position.x);
      nodeHigh.y = std::max(nodeHigh.y, node.position.y);
   }
   boundsKnown = true;
   applyBounds();
}

void plxPath::applyBounds()
{
   // A single node has no extent, so it gets a 10 by 10 box around it. Otherwise nodes at (0, 0)
   // and (20, 10) give size (20, 10) and centre (10, 5).
   const plxVector size = nodes.size() == 1 ? plxVector(10.0f, 10.0f) : nodeHigh - nodeLow;
   // The base setters: the box follows the nodes, the nodes do not move.
   Parent::setSizeVector(size);
   Parent::setPositionVector((nodeLow + nodeHigh) * 0.5f);
   updateSpatialConfig(false);
}

void plxPath::setPositionVector(const plxVector& position)
{
   // The offset has to be taken while getPosition still gives the old place. All nodes shift
   // alike, so the segment lengths stay right and are not worked out again.
   const plxVector offset = position - getPosition();
   for (PathNode& node : nodes)
      node.position += offset;
   boundsKnown = false;
   Parent::setPositionVector(position);
}

void plxPath::setSizeVector(const plxVector& size)
{
   // Read before the base setter replaces it, since the scale is the ratio of new to old size.
   const plxVector old = getSize();
   Parent::setSizeVector(size);
   if (nodes.empty())
      return;
   // An axis of no extent (nodes in a line) has no scale to apply.
   const F32 scaleX = plxMath::isNearZero(old.x) ? 1.0f : size.x / old.x;
   const F32 scaleY = plxMath::isNearZero(old.y) ? 1.0f : size.y / old.y;
   const plxVector centre = getPosition();
   boundsKnown = false;
   for (PathNode& node : nodes) {
      // Nodes scale about the centre, which stays put: with the centre at 10 and a scale of 2, a
      // node at 14 moves to 18.
      node.position.x = centre.x + (node.position.x - centre.x) * scaleX;
      node.position.y = centre.y + (node.position.y - centre.y) * scaleY;
   }
   // The lengths cannot simply be multiplied: the axes may scale differently, and the node weights
   // that shape the Bezier curves are not scaled.
   recalculateAllLengths();
}

// ==========================================================================
// Curves
// ==========================================================================
plxPath::BezierSegment plxPath::bezierSegment(S32 a, S32 b, S32 sign) const
{
   // Each end's control point lies at the node's rotation plus or minus 90 degrees, at a distance
   // of its weight. Callers alternate the sign with the index, so at node 1 segment 0 to 1 uses
   // +90 and segment 1 to 2 uses -90. The two handles point opposite ways and the curve passes
   // without a corner.
   const PathNode& na = getPathNode(a);
   const PathNode& nb = getPathNode(b);
   S32 signB = sign;
   // Alternating signs do not close an odd ring. With 3 nodes, the segments 2 to 0 and 0 to 1 both
   // have sign 1 and would put their handles on the same side of node 0; turning the sign at the
   // arriving end sets them opposite again.
   if (b == 0 && nodes.size() % 2 == 1)
      signB = -signB;
   const F32 thetaA = (F32(sign) * 90.0f + na.rotation) * kRadians;
   const F32 thetaB = (F32(signB) * 90.0f + nb.rotation) * kRadians;
   BezierSegment segment;
   segment.p0 = na.position;
   segment.p1 = segment.p0 + plxVector(std::cos(thetaA), std::sin(thetaA)) * na.weight;
   segment.p3 = nb.position;
   segment.p2 = segment.p3 + plxVector(std::cos(thetaB), std::sin(thetaB)) * nb.weight;
   return segment;
}

// The cubic Bernstein form: t of 0 gives p0, t of 1 gives p3, and t of 0.5 weighs the four points
// 1/8, 3/8, 3/8 and 1/8.
plxVector plxPath::BezierSegment::at(F32 t) const
{
   const F32 u = 1.0f - t;
   return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the direction at those
// ends. At t = 1 the terms in p0, p1 and p3 cancel and leave 2 * p2 * 0.5.
plxVector plxPath::catmullPoint(const plxVector& p0, const plxVector& p1, const plxVector& p2, const plxVector& p3,
                                F32 t)
{
   const F32 t2 = t * t, t3 = t2 * t;
   return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
          0.5f;
}

// Every index wraps, so the closing segment has neighbours too: with 4 nodes, segment 3 to 0 uses
// nodes 2, 3, 0 and 1. The path must not be empty.
plxVector plxPath::catmullPointOf(S32 p0, S32 p1, S32 p2, S32 p3, F32 t) const
{
   return catmullPoint(nodes[U32(wrapNode(p0))].position, nodes[U32(wrapNode(p1))].position,
                       nodes[U32(wrapNode(p2))].position, nodes[U32(wrapNode(p3))].position, t);
}

// Adds up about a thousand short chords. That is too much work for every follower on every step,
// which is why the results are stored in the nodes.
template <class Curve>
F32 plxPath::curveLength(const Curve& curve)
{
   F32 length = 0.0f;
   plxVector last = curve(0.0f);
   // The limit lies one step past 1 because the rounded steps need not add up to exactly 1;
   // stopping at 1 could lose the last chord.
   for (F32 t = 0.001f; t < 1.001f; t += 0.001f) {
      const plxVector point = curve(t);
      length += (point - last).len();
      last = point;
   }
   return length;
}

// A segment's control points are worked out once for its thousand points.
void plxPath::calculateBezierLength(S32 index)
{
   // The length is stored with the node where the segment begins going forward, so the last node
   // holds that of the segment back to node 0.
   const S32 a = wrapNode(index);
   const BezierSegment segment = bezierSegment(a, wrapNode(a + 1), a % 2 == 0 ? 1 : -1);
   nodes[U32(a)].bezierLength = curveLength([&](F32 t) { return segment.at(t); });
}

void plxPath::calculateCatmullLength(S32 index)
{
   const S32 a = wrapNode(index);
   // On a short path one node fills several places: with 2 nodes, p0 and p2 are the same node, as
   // are p1 and p3.
   const plxVector& p0 = nodes[U32(wrapNode(a - 1))].position;
   const plxVector& p1 = nodes[U32(a)].position;
   const plxVector& p2 = nodes[U32(wrapNode(a + 1))].position;
   const plxVector& p3 = nodes[U32(wrapNode(a + 2))].position;
   nodes[U32(a)].catmullLength = curveLength([&](F32 t) { return catmullPoint(p0, p1, p2, p3, t); });
}

void plxPath::recalculateLengthsAround(S32 index)
{
   if (nodes.empty())
      return;
   // A Bezier segment reads the data of its two end nodes, but a spline segment reads nodes i - 1
   // to i + 2, so its range is wider: moving node 5 changes splines 3 to 6. Indices wrap, so on a
   // short path some segments are worked out twice with the same result.
   for (S32 i = index - 1; i <= index + 1; i++)
      calculateBezierLength(i);
   // The segment two before also ends its spline at the node now at `index`.
   for (S32 i = index - 2; i <= index + 2; i++)
      calculateCatmullLength(i);
}

void plxPath::recalculateAllLengths()
{
   for (S32 i = 0; i < S32(nodes.size()); i++) {
      calculateBezierLength(i);
      calculateCatmullLength(i);
   }
}

// ==========================================================================
// Attached objects
// ==========================================================================
bool plxPath::attachObject(plxSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                           FollowMode mode, S32 loops, bool sendToStart)
{
   if (!object)
      return false;
   if (object == this) {
      Con::warnf("plxPath::attachObject - Can't attach to self!");
      return false;
   }
   // An object follows one path at a time; it must be detached before it can be attached again,
   // even to the same path.
   if (object->getAttachedPathId() != 0)
      return false;
   // Moving needs a node to head for.
   if (nodes.empty()) {
      Con::warnf("plxPath::attachObject - The path has no nodes!");
      return false;
   }
   if (!isValidNode(startNode))
      startNode = 0;
   // An end of -1 is kept as it is: lastNodeOf resolves it at each use, so it keeps meaning the
   // last node when nodes are added later.
   if (endNode != -1 && !isValidNode(endNode))
      endNode = S32(nodes.size()) - 1;
   if (sendToStart)
      object->setPositionVector(nodes[U32(startNode)].position);
   // The direction is added to node indices, so it must be exactly 1 or -1. Zero counts as
   // forward.
   direction = direction < 0 ? -1 : 1;
   // When start and end are one node, the first arrival already counts as reaching the end and
   // REVERSE turns the direction round. Turning it here beforehand cancels that: start 0 with
   // direction 1 is stored as -1, flips to 1 on arrival and heads for node 1.
   if (startNode == endNode && mode == REVERSE)
      direction = -direction;

   object->setAttachedPath(this);
   object->setConstantForceVector(plxVector());
   object->setLinearVelocityVector(plxVector());
   PathedObject record;
   record.path = this;
   record.object = object;
   // The first target is the start node itself. An object sent there arrives on its first step if
   // its speed is above zero; one left where it was travels there first.
   record.sourceNode = record.destinationNode = startNode;
   record.startNode = startNode;
   record.endNode = endNode;
   record.speed = speed;
   record.initialDirection = record.direction = direction;
   record.orient = orient;
   record.loops = loops;
   record.followMode = mode;
   // The slot number must be taken before the push, while the size still equals the index the
   // record will get.
   recordIndex[object] = U32(objects.size());
   objects.push_back(record);
   // Asks for onDeleteNotify when the object is deleted; detachAt takes the request back.
   deleteNotify(object);
   return true;
}

void plxPath::detachAt(U32 index)
{
   // A record whose object has been deleted holds null, and then there is nothing to stop or
   // unregister.
   if (plxSceneObject* object = objects[index].object) {
      object->setLinearVelocityVector(plxVector());
      object->setAttachedPath(nullptr);
      recordIndex.erase(object);
      clearNotify(object);
   }
   // The last record takes the freed place.
   objects[index] = objects.back();
   objects.pop_back();
   // Nothing moved if the last record itself was removed. Otherwise the map must learn the new
   // slot: removing 1 of 4 records at slot 1 brings record 3 there, and its entry changes from 3
   // to 1.
   if (index < objects.size())
      if (const plxSceneObject* moved = objects[index].object)
         recordIndex[moved] = index;
}

void plxPath::detachObject(plxSceneObject* object)
{
   if (PathedObject* record = findPathedObject(object))
      detachAt(U32(record - objects.data()));
}

void plxPath::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   // The record lets go at once: the deleted object's other watchers may run
   // script that counts the followers before its references are cleared.
   if (PathedObject* record = findPathedObject(dynamic_cast<plxSceneObject*>(object)))
      record->object = nullptr;
   // The emptied record stays in place so that the slots in the map remain right;
   // forgetGoneObjects removes it later.
   followerGone = true;
}

void plxPath::forgetGoneObjects()
{
   // The flag spares callers a scan of all records when no follower has been deleted.
   if (!followerGone)
      return;
   followerGone = false;
   // The records keep their order.
   const auto gone = std::remove_if(objects.begin(), objects.end(),
                                    [](const PathedObject& record) { return record.object.isNull(); });
   if (gone == objects.end())
      return;
   objects.erase(gone, objects.end());
   // Closing the gaps shifts the later records, so their old slot numbers are wrong, and the
   // deleted objects' addresses must leave the map.
   reindexRecords();
}

void plxPath::reindexRecords()
{
   recordIndex.clear();
   for (U32 i = 0; i < objects.size(); i++)
      recordIndex[objects[i].object] = i;
}

plxPath::PathedObject* plxPath::findPathedObject(const plxSceneObject* object)
{
   if (!object)
      return nullptr;
   const auto found = recordIndex.find(object);
   if (found == recordIndex.end() || found->second >= objects.size())
      return nullptr;
   PathedObject& record = objects[found->second];
   // The map may still hold a deleted object's address, which a new object can be given. Comparing
   // with the record, whose pointer is null by then, keeps the new object from being taken for a
   // follower.
   return record.object == object ? &record : nullptr;
}

S32 plxPath::getAttachedObjectCount()
{
   // Records of deleted objects are dropped first, or they would be counted as followers.
   forgetGoneObjects();
   return S32(objects.size());
}

plxSceneObject* plxPath::getAttachedObject(S32 index)
{
   forgetGoneObjects();
   return index >= 0 && index < S32(objects.size()) ? objects[U32(index)].object.getObject() : nullptr;
}

F32 plxPath::getSpeed(const plxSceneObject* object)
{
   const PathedObject* record = findPathedObject(object);
   return record ? record->speed : 0.0f;
}

S32 plxPath::lastNodeOf(const PathedObject& record) const
{
   // With 5 nodes an end of -1 gives 4, and 5 once a sixth node is added.
   return record.endNode == -1 ? S32(nodes.size()) - 1 : record.endNode;
}

void plxPath::restartObject(PathedObject& record)
{
   plxSceneObject* object = record.object;
   if (!object || nodes.empty())
      return;
   const PathNode& start = getPathNode(record.startNode);
   object->setPositionVector(start.position);
   if (record.orient)
      object->setRotation(start.rotation);
   record.progress = 0.0f;
   record.loopCounter = 0;
   // As after attaching, the object stands on its own destination, so the next step treats the
   // start node as reached and picks the following one.
   record.sourceNode = record.destinationNode = record.startNode;
   record.direction = record.initialDirection;
   record.finished = false;
}

void plxPath::setStartNode(plxSceneObject* object, S32 node)
{
   PathedObject* record = findPathedObject(object);
   if (!record || !isValidNode(node))
      return;
   record->startNode = node;
   restartObject(*record);
}

void plxPath::setEndNode(plxSceneObject* object, S32 node)
{
   PathedObject* record = findPathedObject(object);
   if (!record || !isValidNode(node))
      return;
   record->endNode = node;
   restartObject(*record);
}

void plxPath::setSpeed(plxSceneObject* object, F32 speed)
{
   // A change of speed is not applied in mid-course: the restart puts the object back on its start
   // node with progress and loop count at zero. The setters below do the same.
   if (PathedObject* record = findPathedObject(object)) {
      record->speed = speed;
      restartObject(*record);
   }
}

void plxPath::setMoveForward(plxSceneObject* object, bool forward)
{
   if (PathedObject* record = findPathedObject(object)) {
      // The initial direction is the one to set, since restartObject copies it over the current
      // one.
      record->initialDirection = forward ? 1 : -1;
      restartObject(*record);
   }
}

void plxPath::setOrient(plxSceneObject* object, bool orient)
{
   if (PathedObject* record = findPathedObject(object)) {
      record->orient = orient;
      restartObject(*record);
   }
}

void plxPath::setRotationOffset(plxSceneObject* object, F32 offset)
{
   if (PathedObject* record = findPathedObject(object)) {
      record->rotationOffset = offset;
      restartObject(*record);
   }
}

void plxPath::setLoops(plxSceneObject* object, S32 loops)
{
   if (PathedObject* record = findPathedObject(object)) {
      // Zero or less means no limit, because moveObject checks the count only for values above
      // zero.
      record->loops = loops;
      restartObject(*record);
   }
}

void plxPath::setFollowMode(plxSceneObject* object, FollowMode mode)
{
   if (PathedObject* record = findPathedObject(object)) {
      record->followMode = mode;
      restartObject(*record);
   }
}

// ==========================================================================
// Moving
// ==========================================================================
void plxPath::preIntegrate(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   Parent::preIntegrate(sceneTime, elapsed, debugStats);
   forgetGoneObjects();
   // Callbacks may attach and detach objects of this path: the pass walks the
   // objects attached when it began and finds each one's record afresh.
   std::vector<SimObjectPtr<plxSceneObject>> pass;
   pass.reserve(objects.size());
   for (const PathedObject& record : objects)
      pass.push_back(record.object);
   // A callback run for an earlier object may have deleted this one, which then reads as null, or
   // removed the nodes, so both are checked on each turn. An object that was only detached is
   // caught in moveObject.
   for (const SimObjectPtr<plxSceneObject>& object : pass)
      if (object && !nodes.empty())
         moveObject(object, elapsed);
}

void plxPath::moveObject(plxSceneObject* object, F32 elapsed)
{
   PathedObject* record = findPathedObject(object);
   if (!record)
      return;
   char id[16], nodeText[16];
   const S32 count = S32(nodes.size());
   // Nodes may have been removed since the last step, so the index is brought back in range before
   // it is used.
   if (!isValidNode(record->destinationNode))
      record->destinationNode = wrapNode(record->destinationNode);
   const plxVector toDestination = nodes[U32(record->destinationNode)].position - object->getPosition();
   // A node counts as reached when it is nearer than one step, which keeps the object from
   // overshooting it: at speed 10 and 0.1 seconds, that is closer than 1 unit. The comparison is
   // strict, so speed 0 never arrives.
   if (toDestination.len() < record->speed * elapsed) {
      record->progress = 0.0f;
      const S32 reached = record->destinationNode;
      const char* endFlag = "0";
      if (reached == lastNodeOf(*record)) {
         // Counts arrivals at the last node, so a limit of 1 ends the trip at the first one. If
         // start and end are the same node, the arrival at the start already counts.
         record->loopCounter++;
         if (record->loops > 0 && record->loopCounter >= record->loops) {
            record->destinationNode = reached;
            object->setLinearVelocityVector(plxVector());
            // The stopped object passes the arrival test again on later steps; the flag keeps
            // onPathFinished to one call. The script may detach the object, so the record is not
            // touched after it.
            if (!record->finished) {
               record->finished = true;
               Str::format(nodeText, sizeof(nodeText), "%d", reached);
               Con::executefObject(this, 3, "onPathFinished", idText(object, id), nodeText);
            }
            return;
         }
         switch (record->followMode) {
         case REVERSE: {
            record->direction = -record->direction;
            // The end is resolved before endNode is overwritten, since it may be -1. On nodes 0 to
            // 3 going forward, reaching 3 makes the start 3, the end 0 and the direction -1, with
            // node 2 next; reaching 0 swaps them back.
            const S32 end = lastNodeOf(*record);
            record->endNode = record->startNode;
            record->startNode = end;
            record->sourceNode = reached;
            record->destinationNode = reached + record->direction;
            break;
         }
         case RESTART: {
            // The object jumps to the start node and heads for the one after it at once, so no
            // separate arrival at the start is reported.
            const PathNode& start = getPathNode(record->startNode);
            object->setPositionVector(start.position);
            if (record->orient)
               object->setRotation(start.rotation);
            record->sourceNode = record->startNode;
            record->destinationNode = record->startNode + record->direction;
            break;
         }
         // Travel goes on in the same direction, also past an end node in the middle: with 5 nodes
         // and end 2, node 3 is next.
         default:
            record->sourceNode = reached;
            record->destinationNode = reached + record->direction;
            break;
         }
         endFlag = "1";
      } else {
         record->sourceNode = reached;
         record->destinationNode = reached + record->direction;
      }
      record->finished = false;
      // The index has moved by a single step, so one comparison at each end is enough: with 4
      // nodes, 4 becomes 0 and -1 becomes 3.
      if (record->destinationNode >= count)
         record->destinationNode = 0;
      else if (record->destinationNode < 0)
         record->destinationNode = count - 1;
      // The node reported is the one the object now travels from. After a RESTART jump that is the
      // start node, with the end flag set to 1.
      Str::format(nodeText, sizeof(nodeText), "%d", record->sourceNode);
      Con::executefObject(this, 4, "onReachNode", idText(object, id), nodeText, endFlag);
      // The callback may have detached the object or changed the nodes.
      record = findPathedObject(object);
      if (!record || nodes.empty())
         return;
      if (!isValidNode(record->sourceNode) || !isValidNode(record->destinationNode))
         return;
   }

   const PathNode& source = nodes[U32(record->sourceNode)];
   const PathNode& destination = nodes[U32(record->destinationNode)];
   switch (pathType) {
   case LINEAR: {
      const plxVector position = object->getPosition();
      // The heading is taken afresh from the object's present position on each step, so one pushed
      // off the line still makes for the node.
      plxVector heading = destination.position - position;
      const F32 distance = heading.len();
      // Scales the heading to the wanted speed: (30, 40) has length 50, so speed 10 gives velocity
      // (6, 8). A distance of zero has no heading and would divide by zero, so the object stands
      // still.
      object->setLinearVelocityVector(distance > 0.0f ? heading * (record->speed / distance) : plxVector());
      if (record->orient)
         object->setRotation(-std::atan2(position.x - destination.position.x, position.y - destination.position.y) *
                                kDegrees -
                             record->rotationOffset);
      break;
   }
   case BEZIER:
   case CATMULL: {
      // Progress is the distance covered since the last node. At speed 10, a step of 0.1 seconds
      // adds 1, which on a segment of length 50 moves t by 0.02. The curve's points are not evenly
      // spaced in t, so the speed varies along the way, but the whole segment takes length / speed
      // seconds.
      record->progress += record->speed * elapsed;
      const bool forward = record->direction > 0;
      // Lengths lie with the node a segment starts from going forward. Going back from 3 to 2, the
      // length is therefore that of the destination, node 2.
      const F32 length = pathType == BEZIER ? (forward ? source.bezierLength : destination.bezierLength)
                                            : (forward ? source.catmullLength : destination.catmullLength);
      // A segment of no length is crossed at once.
      F32 t = length > 0.0f ? record->progress / length : 1.0f;
      // Written as a negation so that a t that is not a number also ends up as 1, since
      // comparisons with it are false.
      if (!(t < 1.0f))
         t = 1.0f;
      // Going backwards, the spline gets its nodes in reverse order: from 2 to 1 these are 3, 2, 1
      // and 0, which trace the same curve as the forward run from 1 to 2.
      plxVector point;
      if (pathType == BEZIER) {
         const S32 sign = (record->sourceNode % 2 == 0 ? 1 : -1) * record->direction;
         point = bezierPoint(record->sourceNode, record->destinationNode, sign, t);
      } else
         point = catmullPointOf(record->sourceNode - record->direction, record->sourceNode, record->destinationNode,
                                record->destinationNode + record->direction, t);
      // Must be taken before the object is placed, or the move would be zero and give no
      // direction. A move along positive x turns the object to 90 degrees and one along negative y
      // to 0, the same as in the LINEAR case.
      const plxVector move = point - object->getPosition();
      object->setPositionVector(point);
      if (record->orient)
         object->setRotation(-std::atan2(move.x, move.y) * kDegrees + 180.0f - record->rotationOffset);
      break;
   }
   // The script does the moving here and gets the positions of both nodes as text. Arrival is
   // still judged above, by the object's distance from the destination.
   case CUSTOM: {
      char from[64], to[64];
      Str::format(from, sizeof(from), "%f %f", F64(source.position.x), F64(source.position.y));
      Str::format(to, sizeof(to), "%f %f", F64(destination.position.x), F64(destination.position.y));
      // The callback may change the nodes, which would leave source and destination dangling;
      // their values are already text and neither is read afterwards.
      Con::executefObject(this, 4, "onUpdatePath", idText(object, id), from, to);
      break;
   }
   }
}

void plxPath::integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   // While the level is edited the objects wait at their start nodes.
   plxSceneGraph* scene = getSceneGraph();
   if (scene && scene->getEditCount() > 0) {
      forgetGoneObjects();
      for (PathedObject& record : objects)
         restartObject(record);
   }
   Parent::integrateObject(sceneTime, elapsed, debugStats);
}

// ==========================================================================
// Level files: nodes and attachments as dynamic fields
// ==========================================================================
void plxPath::writeFields(Stream& stream, U32 tabStop)
{
   // Must come first, because the rows below read through each record's object pointer.
   forgetGoneObjects();
   char text[512], index[16];
   const InternedString nodeField = StringTable->insert("node");
   const InternedString objectField = StringTable->insert("object");
   Str::format(text, sizeof(text), "%d", S32(nodes.size()));
   // The base writeFields further down writes out dynamic fields, so the path's data has to be set
   // as such before that call.
   setDataField(StringTable->insert("nodeCount"), nullptr, text);
   for (U32 i = 0; i < nodes.size(); i++) {
      Str::format(index, sizeof(index), "%u", i);
      Str::format(text, sizeof(text), "%f %f %f %f", F64(nodes[i].position.x), F64(nodes[i].position.y),
                  F64(nodes[i].rotation), F64(nodes[i].weight));
      setDataField(nodeField, index, text);
   }
   Str::format(text, sizeof(text), "%d", S32(objects.size()));
   setDataField(StringTable->insert("objectCount"), nullptr, text);
   for (U32 i = 0; i < objects.size(); i++) {
      const PathedObject& r = objects[i];
      Str::format(index, sizeof(index), "%u", i);
      // The object's mount id is whatever text a script gave it: kept whole.
      std::string row = r.object->getDataField(StringTable->insert("mountID"), nullptr);
      // With the mount id in front a row has nine elements, for example "7 0 -1 10.000000 1 0
      // 0.000000 0 WRAP". The order must match resolveMountLinks, which reads them by position.
      Str::format(text, sizeof(text), " %d %d %f %d %d %f %d %s", r.startNode, r.endNode, F64(r.speed),
                  r.initialDirection, r.orient ? 1 : 0, F64(r.rotationOffset), r.loops,
                  followModeToName(r.followMode));
      row += text;
      setDataField(objectField, index, row.c_str());
   }
   Parent::writeFields(stream, tabStop);
   // The entries describe the live path only while it is being written.
   setDataField(StringTable->insert("nodeCount"), nullptr, "");
   setDataField(StringTable->insert("objectCount"), nullptr, "");
   for (U32 i = 0; i < nodes.size(); i++) {
      Str::format(index, sizeof(index), "%u", i);
      setDataField(nodeField, index, "");
   }
   for (U32 i = 0; i < objects.size(); i++) {
      Str::format(index, sizeof(index), "%u", i);
      setDataField(objectField, index, "");
   }
}

void plxPath::resolveMountLinks()
{
   Parent::resolveMountLinks();
   const InternedString nodeCountField = StringTable->insert("nodeCount");
   const InternedString objectCountField = StringTable->insert("objectCount");
   const InternedString nodeField = StringTable->insert("node");
   const InternedString objectField = StringTable->insert("object");
   const InternedString mountIdField = StringTable->insert("mountID");
   char index[16];
   // The counts come from the file: the entries stop at the first one missing.
   const S32 nodeCount = Str::toInt(getDataField(nodeCountField, nullptr));
   // Nodes are read before any object, since attachObject refuses a path that has none.
   S32 nodesRead = 0;
   for (; nodesRead < nodeCount; nodesRead++) {
      Str::format(index, sizeof(index), "%d", nodesRead);
      const char* entry = getDataField(nodeField, index);
      // A field that is absent or has fewer than four numbers ends the reading, so a count that is
      // too high adds no made-up nodes.
      if (plxUtility::countStringElements(entry) < 4)
         break;
      addNode(plxVector(Str::toFloat(plxUtility::extractStringElement(entry, 0)),
                        Str::toFloat(plxUtility::extractStringElement(entry, 1))),
              Str::toFloat(plxUtility::extractStringElement(entry, 2)),
              Str::toFloat(plxUtility::extractStringElement(entry, 3)), -1);
      // Each entry is cleared once it has become a real node; the live path is the source for the
      // next save.
      setDataField(nodeField, index, "");
   }
   setDataField(nodeCountField, nullptr, "");

   const S32 objectCount = Str::toInt(getDataField(objectCountField, nullptr));
   // Each saved mount id to the first object in the scene's order that has
   // it, made once: the entries then cost what they are, not the scene's size.
   std::unordered_map<std::string, plxSceneObject*> byMountId;
   // The map is built only when there are entries to resolve. With try_emplace, the first object
   // that has an id keeps it and later ones with the same id are passed over.
   if (plxSceneGraph* scene = getSceneGraph(); scene && objectCount > 0) {
      Vector<plxSceneObject*> sceneObjects;
      scene->getSceneObjects(sceneObjects);
      for (plxSceneObject* candidate : sceneObjects)
         if (candidate != this)
            byMountId.try_emplace(candidate->getDataField(mountIdField, nullptr), candidate);
   }
   for (S32 i = 0; i < objectCount; i++) {
      Str::format(index, sizeof(index), "%d", i);
      // Works on a copy because the field is cleared below while its elements are still to be
      // read.
      char entry[512];
      Str::copyN(entry, getDataField(objectField, index), sizeof(entry) - 1);
      entry[sizeof(entry) - 1] = 0;
      const U32 elements = plxUtility::countStringElements(entry);
      // Nine elements make the present form and eight the older one. Any other number, as with a
      // missing field, ends the reading.
      if (elements != 8 && elements != 9)
         break;
      setDataField(objectField, index, "");
      auto element = [&](U32 n) { return plxUtility::extractStringElement(entry, n); };
      // The older form has no rotation offset before the loops.
      const bool withOffset = elements == 9;
      const char* mountId = element(0);
      const auto found = byMountId.find(mountId);
      // An id that no scene object has skips just this entry; the following ones are still
      // attached.
      if (found == byMountId.end())
         continue;
      plxSceneObject* object = found->second;
      const S32 start = Str::toInt(element(1));
      const S32 end = Str::toInt(element(2));
      const F32 speed = Str::toFloat(element(3));
      const S32 direction = Str::toInt(element(4));
      const bool orient = Str::toInt(element(5)) != 0;
      // From here on the positions differ: with nine elements offset, loops and mode are 6, 7 and
      // 8; with eight, loops and mode are 6 and 7.
      const F32 offset = withOffset ? Str::toFloat(element(6)) : 0.0f;
      const S32 loops = Str::toInt(element(withOffset ? 7 : 6));
      const FollowMode mode = followModeFromName(element(withOffset ? 8 : 7));
      // The object is put on its start node. The offset is no argument of attachObject, so it goes
      // into the new record directly, without the restart that setRotationOffset would add.
      if (attachObject(object, speed, direction, orient, start, end, mode, loops, true))
         if (PathedObject* record = findPathedObject(object))
            record->rotationOffset = offset;
   }
   setDataField(objectCountField, nullptr, "");
}

// ==========================================================================
// Debug drawing
// ==========================================================================
void plxPath::renderObject(const RectF&, const RectF&)
{
   plxSceneGraph* scene = getSceneGraph();
   // The drawing can be switched on for this path alone or for the whole scene; either mask having
   // the bit is enough.
   const U32 mask = getDebugMask() | (scene ? scene->getDebugMask() : 0);
   if (!(mask & 2) || nodes.empty())
      return;
   glDisable(GL_TEXTURE_2D);
   glColor4ub(0, 255, 255, 255);
   const S32 count = S32(nodes.size());
   if (pathType == BEZIER || pathType == CATMULL) {
      glBegin(GL_LINES);
      for (S32 a = 0; a < count; a++) {
         // The last node connects back to node 0, so the closing segment is drawn as well.
         const S32 b = wrapNode(a + 1);
         const S32 sign = a % 2 == 0 ? 1 : -1;
         auto at = [&](F32 t) { return pathType == BEZIER ? bezierPoint(a, b, sign, t) : catmullPointOf(a - 1, a, b, a + 2, t); };
         plxVector last = at(0.0f);
         // A hundred chords per segment are enough for the eye, against a thousand for measuring.
         // The limit again lies one step past 1 to allow for rounding.
         for (F32 t = 0.01f; t < 1.01f; t += 0.01f) {
            const plxVector point = at(t);
            glVertex2f(last.x, last.y);
            glVertex2f(point.x, point.y);
            last = point;
         }
      }
      glEnd();
   } else if (pathType == LINEAR) {
      glBegin(GL_LINES);
      for (S32 a = 0; a < count; a++) {
         const plxVector& from = nodes[U32(a)].position;
         const plxVector& to = nodes[U32(wrapNode(a + 1))].position;
         glVertex2f(from.x, from.y);
         glVertex2f(to.x, to.y);
      }
      glEnd();
   }
   // The markers are drawn for every path type; a CUSTOM path shows nothing else, as its course is
   // up to the script.
   const F32 h = nodeMarkerHalfSize;
   for (const PathNode& node : nodes) {
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glTranslatef(node.position.x, node.position.y, 0.0f);
      // Only Bezier curves are shaped by node rotation, so the marker shows it for that type
      // alone.
      if (pathType == BEZIER)
         glRotatef(node.rotation, 0.0f, 0.0f, 1.0f);
      glBegin(GL_LINE_LOOP);
      glVertex2f(-h, -h);
      glVertex2f(h, -h);
      glVertex2f(h, h);
      glVertex2f(-h, h);
      glEnd();
      glPopMatrix();
   }
   // The colour is GL state that outlasts this call, so it goes back to white to keep later
   // drawing from being tinted cyan.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
