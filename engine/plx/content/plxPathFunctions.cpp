// Script face of plxPath.
#include "plx/content/plxPath.h"
#include "plx/core/plxMethodTable.h"
#include "plx/util/plxUtility.h"
#include "script/console.h"
#include "base/str.h"

// Lets scripts build and steer a path. A table pairs each script name with a small function that
// reads its arguments by position, turns object names into pointers and forwards to the path,
// which holds all the state; nothing is remembered here between calls. Settings of one follower
// are mostly read from its record in the path, with a fixed answer when the object is not
// attached. The table is handed over at the end of the file, under the class name scripts use.
DefineConsoleLibrary(plxPathFunctions)

namespace
{
typedef plxPath O;
typedef plxMethods<O> M;

// Null both when no object has that name and when the one found is of another class, since the
// cast of either gives null. Callers therefore need only one check.
plxSceneObject* sceneObjectOf(const char* name)
{
   return dynamic_cast<plxSceneObject*>(Sim::findObject(name));
}

// Arguments are taken by position, so a script that wants to give a later one, such as the loop
// count, must also give those before it. Only the object and the speed are read without a default.
void attach(O* o, const plxArgs& a)
{
   plxSceneObject* object = sceneObjectOf(a[0]);
   if (!object) {
      Con::warnf("Invalid plxSceneObject passed to Path::attachObject.");
      return;
   }
   const F32 speed = a.getFloat(1);
   // Only the sign counts: left out or positive means 1, zero or negative means -1. Reading it as
   // a float keeps 0.5 forward, where a whole number would cut it to 0 and turn it backward.
   const S32 direction = a.has(2) && a.getFloat(2) <= 0.0f ? -1 : 1;
   const S32 start = a.has(3) ? a.getInt(3) : 0;
   const S32 end = a.has(4) ? a.getInt(4) : 0;
   const plxPath::FollowMode mode = a.has(5) ? plxPath::followModeFromName(a[5]) : plxPath::WRAP;
   const S32 loops = a.has(6) ? a.getInt(6) : 0;
   // Orientation is always on at attachment; a script changes it afterwards with setOrient. Unless
   // asked for, the object is not sent to the start node.
   o->attachObject(object, speed, direction, true, start, end, mode, loops, a.getBool(7, false));
}

S32 addNode(O* o, const plxArgs& a)
{
   const plxVector position(Str::toFloat(plxUtility::extractStringElement(a[0], 0)),
                            Str::toFloat(plxUtility::extractStringElement(a[0], 1)));
   // No index is below zero, so -1 is out of range and makes the path append the node.
   const S32 index = a.has(1) ? a.getInt(1) : -1;
   const F32 weight = a.getFloat(2, 10.0f);
   const F32 rotation = a.getFloat(3, 0.0f);
   return o->addNode(position, rotation, weight, index);
}

const char* nodeText(O* o, S32 index)
{
   // getPathNode falls back to node 0 for a bad index and so needs at least one node. An empty
   // path is answered here instead, with four zeros so that scripts can still split the text the
   // same way.
   if (o->getNodeCount() == 0)
      return plxResult::format(64, "%f %f %f %f", 0.0, 0.0, 0.0, 0.0);
   const plxPath::PathNode& node = o->getPathNode(index);
   return plxResult::format(128, "%f %f %f %f", F64(node.position.x), F64(node.position.y), F64(node.rotation),
                            F64(node.weight));
}

/// The record of the object named by the first argument, or null.
plxPath::PathedObject* recordOf(O* o, const plxArgs& a)
{
   // The result points into the path's vector of records, so use it at once: attaching or
   // detaching an object may move the records and leave it dangling.
   return o->findPathedObject(sceneObjectOf(a[0]));
}

// The two numbers closing each row are the fewest and most arguments, not counting the path. With
// 2 and 8, attachObject can rely on a[0] and a[1] but must test for the rest.
const plxMethod kMethods[] = {
   M::row("setPathType", [](O* o, const plxArgs& a) { o->setPathType(plxPath::pathTypeFromName(a[0])); },
          "Sets the interpolation type for the path.", 1, 1),
   M::row("getPathType", [](O* o, const plxArgs&) { return plxPath::pathTypeToName(o->getPathType()); },
          "Gets the interpolation type.", 0, 0),
   M::row("attachObject", [](O* o, const plxArgs& a) { attach(o, a); },
          "%path.attachObject(%obj, %speed, %dir, %start, %end, %pathMode, %loops, %sendToStart);", 2, 8),
   M::row("getAttachedObjectCount", [](O* o, const plxArgs&) { return o->getAttachedObjectCount(); },
          "() Returns the number of objects attached to the path.", 0, 0),
   M::row("getAttachedObject",
          [](O* o, const plxArgs& a) {
             plxSceneObject* object = o->getAttachedObject(a.getInt(0));
             // Scripts get the object's id, or 0 when the path returns no object.
             return S32(object ? object->getId() : 0);
          },
          "(S32 index) Returns the object at the specified index.", 1, 1),
   M::row("detachObject",
          [](O* o, const plxArgs& a) {
             plxSceneObject* object = sceneObjectOf(a[0]);
             if (!object) {
                Con::warnf("Invalid object passed to plxPath::detachObject.");
                return;
             }
             o->detachObject(object);
          },
          "%path.detachObject(%object);", 1, 1),
   M::row("addNode", [](O* o, const plxArgs& a) { return addNode(o, a); },
          "%path.addNode(%position, %location, %rotation, %weight);", 1, 4),
   M::row("removeNode", [](O* o, const plxArgs& a) { return o->removeNode(a.getInt(0)); }, "%path.removeNode(%index);",
          1, 1),
   M::row("clear", [](O* o, const plxArgs&) { o->clear(); }, "%path.clear();", 0, 0),
   M::row("setStartNode", [](O* o, const plxArgs& a) { o->setStartNode(sceneObjectOf(a[0]), a.getInt(1)); },
          "(object, node)", 2, 2),
   M::row("setEndNode", [](O* o, const plxArgs& a) { o->setEndNode(sceneObjectOf(a[0]), a.getInt(1)); },
          "(object, node)", 2, 2),
   M::row("setSpeed", [](O* o, const plxArgs& a) { o->setSpeed(sceneObjectOf(a[0]), a.getFloat(1)); },
          "(object, speed)", 2, 2),
   M::row("setMoveForward", [](O* o, const plxArgs& a) { o->setMoveForward(sceneObjectOf(a[0]), a.getBool(1)); },
          "(object, forward)", 2, 2),
   M::row("setOrient", [](O* o, const plxArgs& a) { o->setOrient(sceneObjectOf(a[0]), a.getBool(1)); },
          "(object, orient)", 2, 2),
   M::row("setRotationOffset",
          [](O* o, const plxArgs& a) { o->setRotationOffset(sceneObjectOf(a[0]), a.getFloat(1)); },
          "(object, offset)", 2, 2),
   M::row("setLoops", [](O* o, const plxArgs& a) { o->setLoops(sceneObjectOf(a[0]), a.getInt(1)); },
          "(object, loops)", 2, 2),
   M::row("setFollowMode",
          [](O* o, const plxArgs& a) { o->setFollowMode(sceneObjectOf(a[0]), plxPath::followModeFromName(a[1])); },
          "(object, pathMode)", 2, 2),
   M::row("getStartNode",
          [](O* o, const plxArgs& a) {
             const plxPath::PathedObject* r = recordOf(o, a);
             // -1 marks an object that is not attached, as 0 is a real node.
             return r ? r->startNode : -1;
          },
          "(object)", 1, 1),
   M::row("getEndNode",
          [](O* o, const plxArgs& a) {
             const plxPath::PathedObject* r = recordOf(o, a);
             return r ? r->endNode : -1;
          },
          "(object)", 1, 1),
   M::row("getSpeed", [](O* o, const plxArgs& a) { return o->getSpeed(sceneObjectOf(a[0])); }, "(object)", 1, 1),
   M::row("getMoveForward",
          [](O* o, const plxArgs& a) {
             const plxPath::PathedObject* r = recordOf(o, a);
             // This is the current direction, not initialDirection. False means either moving
             // backward or not attached.
             return r && r->direction == 1;
          },
          "(object)", 1, 1),
   M::row("getOrient",
          [](O* o, const plxArgs& a) {
             const plxPath::PathedObject* r = recordOf(o, a);
             return r && r->orient;
          },
          "(object)", 1, 1),
   M::row("getRotationOffset",
          [](O* o, const plxArgs& a) {
             const plxPath::PathedObject* r = recordOf(o, a);
             // An unattached object reads as 0, the same as a follower with the default offset.
             return r ? r->rotationOffset : 0.0f;
          },
          "(object)", 1, 1),
   M::row("getLoops",
          [](O* o, const plxArgs& a) {
             const plxPath::PathedObject* r = recordOf(o, a);
             // -1 tells an unattached object from a follower whose loop count is the default 0.
             return r ? r->loops : -1;
          },
          "(object)", 1, 1),
   M::row("getFollowMode",
          [](O* o, const plxArgs& a) {
             const plxPath::PathedObject* r = recordOf(o, a);
             return plxPath::followModeToName(r ? r->followMode : plxPath::WRAP);
          },
          "(object)", 1, 1),
   M::row("getNodeCount", [](O* o, const plxArgs&) { return o->getNodeCount(); }, "()", 0, 0),
   M::row("getNode", [](O* o, const plxArgs& a) { return nodeText(o, a.getInt(0)); },
          "(Int index) - Gets the nodes position, rotation, and weight.", 1, 1),
};
}

// Must stay below kMethods: statics in one source file are initialised in the order they are
// defined, so the rows are ready when the table receives them.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxPath", kMethods);
