// Script face of plxSceneGraph: membership, the constant force, pause, the
// physics rate, scene time, the object list, scene files, draw order, picks
// and debug modes.
#include "plx/core/plxMethodTable.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObjectSet.h"
#include "plx/util/plxUtility.h"
#include "base/str.h"

// Exposes a plxSceneGraph to scripts: a call arrives as text arguments, is turned into typed
// values, and is passed to the scene's own method. The rows of one table do this, directly or
// through the helpers above it where a call takes several argument forms. Picks share one path:
// the shape is parsed, the optional filters are read, the scene fills its pick list, and that list
// becomes a string of ids. The pick list belongs to the scene, so it has to be turned into text
// before another pick on the same scene replaces it.
DefineConsoleLibrary(plxSceneGraphFunctions)

namespace
{
typedef plxSceneGraph G;
typedef plxMethods<G> M;

// Serves both draw-order rows; `scene` selects the method and the name used in warnings. False
// comes back for bad arguments and also when the object was already as far as it could go.
bool drawOrder(G* g, const plxArgs& a, bool scene)
{
   const char* which = scene ? "setSceneDrawOrder" : "setLayerDrawOrder";
   // The cast gives null for an unknown name and for an object of another type, so one test covers
   // both.
   plxSceneObject* object = dynamic_cast<plxSceneObject*>(Sim::findObject(a[0]));
   if (!object) {
      Con::warnf("plxSceneGraph::%s - Couldn't find/Invalid object '%s'.", which, a[0]);
      return false;
   }
   // Turns the command word into its number before the scene is touched, so a misspelt word
   // changes nothing.
   const S32 command = G::drawOrderFromName(a[1]);
   if (command < 0) {
      Con::warnf("plxSceneGraph::%s - Invalid Draw-Order Command! '%s'.", which, a[1]);
      Con::checkEnumText(G::drawOrderTable(), a[1], "plxSceneGraph::%s()", which);
      return false;
   }
   return scene ? g->setSceneDrawOrder(object, command) : g->setLayerDrawOrder(object, command);
}

// Modes come either as one string, such as "0 2 5", or as separate arguments 0, 2, 5. Both forms
// give the mask 1 + 4 + 32 = 37.
void setDebugModes(G* g, const plxArgs& a, bool on)
{
   const char* which = on ? "setDebugOn" : "setDebugOff";
   // A first argument without elements refuses the whole call, whatever follows it.
   if (a.elements(0) == 0) {
      Con::warnf("plxSceneGraph::%s() - Invalid number of parameters!", which);
      return;
   }
   // A single argument is counted by its words; with several arguments each counts as one mode.
   const U32 count = a.count() == 1 ? a.elements(0) : U32(a.count());
   // The bits are gathered first and applied in one call after the loop.
   U32 mask = 0;
   for (U32 i = 0; i < count; i++) {
      const S32 mode = a.count() == 1 ? Str::toInt(plxUtility::extractStringElement(a[0], i)) : a.getInt(S32(i));
      // The range test also keeps the shift below valid. A bad mode is only skipped: "1 9 3" warns
      // about 9 and still applies 1 and 3, mask 10.
      if (mode < 0 || mode > 7)
         Con::warnf("plxSceneGraph::%s() - Invalid debug mode specified (%d); skipped!", which, mode);
      else
         mask |= 1u << mode;
   }
   if (on)
      g->enableDebugModes(mask);
   else
      g->disableDebugModes(mask);
}

/// The optional arguments of a pick from `index` on: group mask, layer
/// mask, invisible flag, excluded object. False (with the warning) when the
/// excluded object names no scene object.
struct PickOptions
{
   // With all bits set, a mask that is left out rules out no group or layer.
   U32 groupMask = ~0u;
   U32 layerMask = ~0u;
   bool includeInvisible = false;
   plxSceneObject* exclude = nullptr;

   // `index` is where the options start, which depends on how the shape was written. For pickRect
   // with two corner strings it is 2, so the group mask is argument 2, the layer mask 3, the flag
   // 4 and the excluded object 5.
   bool read(const plxArgs& a, S32 index, const char* method)
   {
      // The cast lets a script pass -1 for a mask with every bit set.
      if (a.has(index))
         groupMask = U32(a.getInt(index));
      if (a.has(index + 1))
         layerMask = U32(a.getInt(index + 1));
      includeInvisible = a.getBool(index + 2, false);
      // A named but unusable exclusion stops the pick; going on without it could return the very
      // object the script wanted left out.
      if (a.has(index + 3)) {
         exclude = dynamic_cast<plxSceneObject*>(Sim::findObject(a[index + 3]));
         if (!exclude) {
            Con::warnf("plxSceneGraph::%s() - Couldn't find/Invalid object '%s'.", method, a[index + 3]);
            return false;
         }
      }
      return true;
   }
};

/// The ids of the pick list for scripts; the lists are emptied.
const char* pickResult(G* g, const char* method)
{
   // This is a reference to the scene's own list, not a copy, so the lists may be cleared only
   // after the loop has read it.
   const Vector<plxSceneObject*>& list = g->getPickList();
   if (list.empty()) {
      // The per-layer lists are cleared too, so both exits leave the scene in the same state.
      g->clearPickLists();
      return "";
   }
   const U32 size = 4096;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 used = 0;
   for (plxSceneObject* object : list) {
      // Sixteen bytes hold the longest item: "-2147483648 " is 12 characters plus the terminator.
      char item[16];
      Str::format(item, sizeof(item), "%d ", S32(object->getId()));
      const U32 length = U32(Str::length(item));
      // Using >= keeps a byte for the terminator. With four-digit ids an item is 5 characters, so
      // 819 of them fill 4095 bytes and the next one is refused.
      if (used + length >= size) {
         Con::warnf("plxSceneGraph::%s() - Too many collisions to return to scripts!", method);
         // The ids already written are still returned, so a script gets a shortened list and not
         // an empty one.
         break;
      }
      // Writing at `used` appends without searching for the end of the text each time; each item
      // keeps its trailing space.
      Str::copy(buffer + used, item);
      used += length;
   }
   g->clearPickLists();
   return buffer;
}

/// Two corners in the forms pickLine and pickRect share; the index of the
/// first optional argument, or -1.
S32 readCorners(const plxArgs& a, plxVector& start, plxVector& end)
{
   // This form has to be tested first: "0 0 10 10" followed by three options is also four
   // arguments and would match the last form. Eight arguments are left to that last form, as only
   // four separate numbers plus four options reach that count.
   if (a.elements(0) == 4 && a.count() != 8) {
      start.set(Str::toFloat(plxUtility::extractStringElement(a[0], 0)),
                Str::toFloat(plxUtility::extractStringElement(a[0], 1)));
      end.set(Str::toFloat(plxUtility::extractStringElement(a[0], 2)),
              Str::toFloat(plxUtility::extractStringElement(a[0], 3)));
      return 1;
   }
   // Two corner strings, such as "0 0" and "10 10"; the options then start at argument 2.
   if (a.elements(0) == 2 && a.elements(1) == 2) {
      plxUtility::parseStringElementVector(start, a[0], 0);
      plxUtility::parseStringElementVector(end, a[1], 0);
      return 2;
   }
   // Four separate numbers; the options then start at argument 4.
   if (a.count() >= 4) {
      start.set(a.getFloat(0), a.getFloat(1));
      end.set(a.getFloat(2), a.getFloat(3));
      return 4;
   }
   // No form matched, and neither corner has been set.
   return -1;
}

const char* pickPoint(G* g, const plxArgs& a)
{
   plxVector point;
   S32 next;
   // The word count of the first argument decides the form. In ("10 20", 3) and in (10, 20, 3) the
   // 3 is the group mask, which is why `next` differs.
   if (a.elements(0) == 2) {
      plxUtility::parseStringElementVector(point, a[0], 0);
      next = 1;
   } else if (a.elements(0) == 1 && a.has(1)) {
      point.set(a.getFloat(0), a.getFloat(1));
      next = 2;
   } else {
      Con::warnf("plxSceneGraph::pickPoint() - Invalid number of parameters!");
      return "";
   }
   PickOptions o;
   if (!o.read(a, next, "pickPoint"))
      return "";
   // The last argument turns off the area-rectangle test, so the object's own isPointInObject
   // decides.
   g->pickPointObjects(point, o.groupMask, o.layerMask, o.includeInvisible, o.exclude, false);
   return pickResult(g, "pickPoint");
}

const char* pickLineOrRect(G* g, const plxArgs& a, bool line)
{
   const char* method = line ? "pickLine" : "pickRect";
   plxVector start, end;
   // `next` is both the success flag and the place where PickOptions starts reading.
   const S32 next = readCorners(a, start, end);
   if (next < 0) {
      Con::warnf("plxSceneGraph::%s() - Invalid number of parameters!", method);
      return "";
   }
   PickOptions o;
   if (!o.read(a, next, method))
      return "";
   if (line)
      g->pickLineObjects(start, end, o.groupMask, o.layerMask, o.includeInvisible, o.exclude);
   else
      g->pickAreaObjects(start, end, o.groupMask, o.layerMask, o.includeInvisible, o.exclude, false);
   // What the pick returns is not used here; the result is taken from the scene's pick list.
   return pickResult(g, method);
}

const char* pickRadius(G* g, const plxArgs& a)
{
   plxVector centre;
   F32 radius;
   S32 next;
   // The radius follows the centre, so it is argument 1 after "5 5" and argument 2 after 5, 5. The
   // options start one place later.
   if (a.elements(0) == 2) {
      plxUtility::parseStringElementVector(centre, a[0], 0);
      radius = a.getFloat(1);
      next = 2;
   } else if (a.elements(0) == 1 && a.count() >= 3) {
      centre.set(a.getFloat(0), a.getFloat(1));
      radius = a.getFloat(2);
      next = 3;
   } else {
      Con::warnf("plxSceneGraph::pickRadius() - Invalid number of parameters!");
      return "";
   }
   PickOptions o;
   if (!o.read(a, next, "pickRadius"))
      return "";
   // A radius the scene refuses leaves the pick lists empty, so the script then receives an empty
   // string.
   g->pickRadiusObjects(centre, radius, o.groupMask, o.layerMask, o.includeInvisible, o.exclude);
   return pickResult(g, "pickRadius");
}

// The two numbers ending a row are the least and the most arguments. For picks the most is the
// longest shape form plus four options: 2 + 4 for a point, 4 + 4 for a line or rectangle, 3 + 4
// for a circle.
const plxMethod kMethods[] = {
   M::row("getGlobalTileMap", [](G* g, const plxArgs&) {
      // A scene without a tile map answers 0, with no warning.
      return g->getGlobalTileMap() ? S32(g->getGlobalTileMap()->getId()) : 0;
   }, "() - Gets the scene's tile map.", 0, 0),
   M::row("initialise", [](G* g, const plxArgs& a) {
      // A negative bin count becomes 0 before the cast, which would otherwise turn -1 into
      // 4294967295.
      g->initialise(a.getFloat(0), U32(a.getInt(1) < 0 ? 0 : a.getInt(1)), a.getBool(2), a.getBool(3));
   }, "(containerBinSize, containerBinCount, useLayerSorting?, lastInFrontSorting?) - Initialise Scene Graph.", 4, 4),
   M::row("addToScene", [](G* g, const plxArgs& a) {
      // The name is looked up once and tried as a single object, then as a group. A failed lookup
      // is null, fails both casts and ends in the warning.
      SimObject* found = Sim::findObject(a[0]);
      if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(found))
         g->addToScene(object);
      else if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(found))
         g->addGroupToScene(group);
      else
         Con::warnf("plxSceneGraph::addToScene - Couldn't find/Invalid object '%s'.", a[0]);
   }, "(plxSceneObject) - Adds an object to the scene.", 1, 1),
   M::row("removeFromScene", [](G* g, const plxArgs& a) {
      // Works like addToScene, except that a failed lookup stays silent unless the preference
      // variable is set.
      SimObject* found = Sim::findObject(a[0]);
      if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(found))
         g->removeFromScene(object);
      else if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(found))
         g->removeGroupFromScene(group);
      else if (Con::getBoolVariable("$pref::PLX::warnSceneOccupancy"))
         Con::warnf("plxSceneGraph::removeFromScene() - Couldn't find/Invalid object '%s'.", a[0]);
   }, "(plxSceneObject) - Removes an object from the scene.", 1, 1),
   M::row("clearScene", [](G* g, const plxArgs& a) { g->clearSceneObjects(a.getBool(0, true)); },
          "([deleteObjects?]) - Removes every object from the scene.", 0, 1),
   M::row("setConstantForce", [](G* g, const plxArgs& a) {
      plxVector force;
      // Only the one-string form can ask for a gravitic force: two separate numbers already use up
      // the two arguments the row allows, so there it stays false.
      bool gravitic = false;
      if (a.elements(0) == 2) {
         plxUtility::parseStringElementVector(force, a[0], 0);
         gravitic = a.getBool(1, false);
      } else if (a.elements(0) == 1 && a.has(1))
         force.set(a.getFloat(0), a.getFloat(1));
      else {
         Con::warnf("plxSceneGraph::setConstantForce() - Invalid number of parameters!");
         return;
      }
      g->setConstantForceVector(force, gravitic);
   }, "(forceX / forceY, [gravitic?]) - Apply a continuous force.", 1, 2),
   M::row("setConstantForcePolar", [](G* g, const plxArgs& a) {
      // Angle and strength become an x/y vector first, so the polar form ends in the same setter
      // as the plain one.
      g->setConstantForceVector(plxMath::polarVector(a.getFloat(0), a.getFloat(1)), a.getBool(2, false));
   }, "(angle, force, [gravitic?]) - Apply a continuous polar force.", 2, 3),
   M::row("getConstantForce", [](G* g, const plxArgs&) { return plxResult::vector(g->getConstantForce()); },
          "() - Gets the constant force.", 0, 0),
   M::row("stopConstantForce", [](G* g, const plxArgs&) { g->setConstantForceVector(plxVector(), false); },
          "() - Stops the constant force.", 0, 0),
   M::row("setScenePause", [](G* g, const plxArgs& a) { g->setScenePause(a.getBool(0)); }, "(status?) - Pauses the scene.", 1, 1),
   M::row("getScenePause", [](G* g, const plxArgs&) { return g->getScenePause(); }, "() - Gets whether the scene is paused.", 0, 0),
   M::row("setScenePhysicsLimitFPS", [](G* g, const plxArgs& a) { g->setScenePhysicsLimitFPS(a.getFloat(0)); },
          "(fps) - Sets the rate below which fixed steps start.", 1, 1),
   M::row("getScenePhysicsLimitFPS", [](G* g, const plxArgs&) { return g->getScenePhysicsLimitFPS(); },
          "() - Gets the rate below which fixed steps start.", 0, 0),
   M::row("setScenePhysicsTargetFPS", [](G* g, const plxArgs& a) { g->setScenePhysicsTargetFPS(a.getFloat(0)); },
          "(fps) - Sets the rate of fixed steps.", 1, 1),
   M::row("getScenePhysicsTargetFPS", [](G* g, const plxArgs&) { return g->getScenePhysicsTargetFPS(); },
          "() - Gets the rate of fixed steps.", 0, 0),
   M::row("setScenePhysicsMaxIterations", [](G* g, const plxArgs& a) { g->setScenePhysicsMaxIterations(a.getInt(0)); },
          "(count) - Sets the most fixed steps per update.", 1, 1),
   M::row("getScenePhysicsMaxIterations", [](G* g, const plxArgs&) { return g->getScenePhysicsMaxIterations(); },
          "() - Gets the most fixed steps per update.", 0, 0),
   M::row("setScenePhysicsFPSActive", [](G* g, const plxArgs& a) { g->setScenePhysicsFPSActive(a.getBool(0)); },
          "(status?) - Sets whether the scene steps at a fixed rate.", 1, 1),
   M::row("getScenePhysicsFPSActive", [](G* g, const plxArgs&) { return g->getScenePhysicsFPSActive(); },
          "() - Gets whether the scene steps at a fixed rate.", 0, 0),
   M::row("getSceneTime", [](G* g, const plxArgs&) { return g->getSceneTime(); }, "() - Gets the scene time.", 0, 0),
   M::row("getSceneObjectCount", [](G* g, const plxArgs&) { return S32(g->getSceneObjectCount()); },
          "() - Gets the number of objects in the scene.", 0, 0),
   M::row("getSceneObject", [](G* g, const plxArgs& a) {
      const S32 index = a.getInt(0);
      // A negative index is stopped before the cast could make it a huge position; it then takes
      // the same warning path as an index with no object.
      plxSceneObject* object = index >= 0 ? g->getSceneObjectAt(U32(index)) : nullptr;
      if (!object) {
         Con::warnf("plxSceneGraph::getSceneObject() - Cannot retrieve specified object index (%d)!", index);
         return 0;
      }
      return S32(object->getId());
   }, "(index) - Gets the object at a position of the object list.", 1, 1),
   M::row("getSceneObjectList", [](G* g, const plxArgs&) -> const char* {
      // The lambda names its return type because it returns both a literal and a char buffer, from
      // which no single type could be deduced.
      Vector<plxSceneObject*> objects;
      g->getSceneObjects(objects);
      if (objects.empty())
         return "";
      // Twelve bytes per object are enough for positive ids: ten digits and a space take 11, and
      // the spare byte leaves room for the terminator.
      const U32 size = objects.size() * 12;
      char* buffer = Con::getReturnBuffer(size);
      buffer[0] = 0;
      U32 used = 0;
      for (plxSceneObject* object : objects) {
         char item[16];
         Str::format(item, sizeof(item), "%d ", S32(object->getId()));
         const U32 length = U32(Str::length(item));
         if (used + length >= size) {
            Con::warnf("plxSceneGraph::getSceneObjectList() - Not enough space to return all %d objects!",
                       S32(objects.size()));
            break;
         }
         Str::copy(buffer + used, item);
         used += length;
      }
      return buffer;
   }, "() - Gets the ids of every object of the scene.", 0, 0),
   M::row("loadScene", [](G* g, const plxArgs& a) { return g->loadScene(a[0]); },
          "(file$) - Loads a Scene from a Disk File.", 1, 1),
   M::row("saveScene", [](G* g, const plxArgs& a) { return g->saveScene(a[0]); },
          "(file$) - Saves a Scene to a Disk File.", 1, 1),
   M::row("performPostInit", [](G* g, const plxArgs&) { g->performPostInit(); },
          "() - Performs mount and other post initialization tasks", 0, 0),
   M::row("setLayerDrawOrder", [](G* g, const plxArgs& a) { return drawOrder(g, a, false); },
          "(plxSceneObject, orderCommand$ ) - Sets the Layer Draw Order for Specified Object.", 2, 2),
   M::row("setSceneDrawOrder", [](G* g, const plxArgs& a) { return drawOrder(g, a, true); },
          "(plxSceneObject, orderCommand$ ) - Sets the Scene Draw Order for Specified Object.", 2, 2),
   M::row("setDebugOn", [](G* g, const plxArgs& a) { setDebugModes(g, a, true); },
          "(debugMask) - Sets Debug On Mode(s).", 1, 8),
   M::row("getDebugOn", [](G* g, const plxArgs& a) { return g->getDebugOn(a.getInt(0)); },
          "(debug mode) - Gets the state of the debug mode", 1, 1),
   M::row("setDebugOff", [](G* g, const plxArgs& a) { setDebugModes(g, a, false); },
          "(debugMask) - Sets Debug Off Mode(s).", 1, 8),
   M::row("pickPoint", [](G* g, const plxArgs& a) { return pickPoint(g, a); },
          "(x / y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) - Picks objects intersecting point "
          "with optional group/layer masks.", 1, 6),
   M::row("pickLine", [](G* g, const plxArgs& a) { return pickLineOrRect(g, a, true); },
          "(start x / y, end x / y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) - Picks objects "
          "intersecting line with optional group/layer masks.", 1, 8),
   M::row("pickRect", [](G* g, const plxArgs& a) { return pickLineOrRect(g, a, false); },
          "(start x / y, end x / y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) - Picks objects "
          "intersecting rectangle with optional group/layer masks.", 1, 8),
   M::row("pickRadius", [](G* g, const plxArgs& a) { return pickRadius(g, a); },
          "(x / y, radius, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) - Picks objects "
          "intersecting circle with optional group/layer masks.", 2, 7),
};
}

// Statics in one source file are built in the order they are defined, so kMethods is filled before
// this table receives it. It must stay below the rows.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxSceneGraph", kMethods);
