// Script face of plxSceneGraph: membership, the constant force, pause, the
// physics rate, scene time, the object list and scene files.
#include "plx/core/plxMethodTable.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObjectSet.h"
#include "plx/util/plxUtility.h"
#include "base/str.h"

DefineConsoleLibrary(plxSceneGraphFunctions)

namespace
{
typedef plxSceneGraph G;
typedef plxMethods<G> M;

const plxMethod kMethods[] = {
   M::row("getGlobalTileMap", [](G* g, const plxArgs&) {
      return g->getGlobalTileMap() ? S32(g->getGlobalTileMap()->getId()) : 0;
   }, "() - Gets the scene's tile map.", 0, 0),
   M::row("initialise", [](G* g, const plxArgs& a) {
      g->initialise(a.getFloat(0), U32(a.getInt(1) < 0 ? 0 : a.getInt(1)), a.getBool(2), a.getBool(3));
   }, "(containerBinSize, containerBinCount, useLayerSorting?, lastInFrontSorting?) - Initialise Scene Graph.", 4, 4),
   M::row("addToScene", [](G* g, const plxArgs& a) {
      SimObject* found = Sim::findObject(a[0]);
      if (plxSceneObject* object = dynamic_cast<plxSceneObject*>(found))
         g->addToScene(object);
      else if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(found))
         g->addGroupToScene(group);
      else
         Con::warnf("plxSceneGraph::addToScene - Couldn't find/Invalid object '%s'.", a[0]);
   }, "(plxSceneObject) - Adds an object to the scene.", 1, 1),
   M::row("removeFromScene", [](G* g, const plxArgs& a) {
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
      plxSceneObject* object = index >= 0 ? g->getSceneObjectAt(U32(index)) : nullptr;
      if (!object) {
         Con::warnf("plxSceneGraph::getSceneObject() - Cannot retrieve specified object index (%d)!", index);
         return 0;
      }
      return S32(object->getId());
   }, "(index) - Gets the object at a position of the object list.", 1, 1),
   M::row("getSceneObjectList", [](G* g, const plxArgs&) -> const char* {
      Vector<plxSceneObject*> objects;
      g->getSceneObjects(objects);
      if (objects.empty())
         return "";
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
};
}

static plxMethodTable sMethodTable(sConsoleLibrary, "plxSceneGraph", kMethods);
