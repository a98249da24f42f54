// Scene files: the scene's settings and every object's own record in one
// "2DSG" record; the script-text form of a scene with its mount links; and
// the "config" datablock a scene takes its container and rate settings from.
#include <cmath>

#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneGraphDatablock.h"
#include "script/scriptFiles.h"
#include "core/fileStream.h"
#include "base/str.h"

namespace
{
/// The process-wide serialise key counter; the first save uses 3.
U32& serialiseKeyCounter()
{
   static U32 counter = 2;
   return counter;
}

AbstractClassRep* sceneObjectClass(const char* className)
{
   // A scene file comes from mods and downloads: it may name only classes
   // of scene objects, and anything else is refused before it is created.
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   for (AbstractClassRep* walk = rep; walk; walk = walk->getParentClass())
      if (walk == plxSceneObject::getStaticClassRep())
         return rep;
   return nullptr;
}
}

U32 plxSceneGraph::nextSerialiseKey()
{
   return ++serialiseKeyCounter();
}

void plxSceneGraph::applyConfigDatablock()
{
   plxSceneGraphDatablock* datablock = dynamic_cast<plxSceneGraphDatablock*>(config.getObject());
   if (!datablock || !datablock->getIsAdded())
      return;
   initialise(datablock->containerBinSize, U32(datablock->containerBinCount < 0 ? 0 : datablock->containerBinCount),
              datablock->useLayerSorting, datablock->lastInFrontSorting);
   setScenePhysicsLimitFPS(datablock->scenePhysicsLimitFPS);
   setScenePhysicsTargetFPS(datablock->scenePhysicsTargetFPS);
   setScenePhysicsMaxIterations(datablock->scenePhysicsMaxIterations);
   setScenePhysicsFPSActive(datablock->scenePhysicsFPSActive);
}

// ==========================================================================
// The "2DSG" record
// ==========================================================================
const plxVersionTable<plxSceneGraph>& plxSceneGraph::streamVersionTable()
{
   static const plxVersionHandler<plxSceneGraph> rows[] = {
      {2, false, &plxSceneGraph::loadVersion2, &plxSceneGraph::saveVersion2},
   };
   static const plxVersionTable<plxSceneGraph> table{"plxSceneGraph", plxHeaderId("2DSG"), rows, 1};
   return table;
}

bool plxSceneGraph::saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID)
{
   if (!plxStreamHeader::claimKey(lastSerialiseKey, serialiseKey))
      return true;
   return streamVersionTable().save(*this, stream, serialiseKey, serialiseID);
}

bool plxSceneGraph::loadStream(Stream& stream, const plxLoadContext& context)
{
   return streamVersionTable().load(*this, stream, context);
}

bool plxSceneGraph::saveVersion2(plxSceneGraph& g, Stream& s, U32 key, S32)
{
   Vector<plxSceneObject*> objects;
   g.getSceneObjects(objects);
   // Every object is numbered before any is written, in writing order, so
   // a mount link always names its parent by the parent's number in this
   // file; an object that is not written has none.
   U32 count = 0;
   for (plxSceneObject* object : objects)
      object->setSerialiseID(object->ownerManaged ? 0 : S32(++count));

   bool ok = s.write(g.container.getBinSize()) && s.write(g.container.getBinCount()) && s.write(g.useLayerSorting) &&
             s.write(g.lastInFrontSorting) && s.write(g.sceneOrderCounter) && s.write(g.sceneTime) &&
             s.write(g.scenePaused) && s.write(g.constantForce.x) && s.write(g.constantForce.y) &&
             s.write(g.constantForceGravitic) && s.write(g.scenePhysicsLimitFPS) && s.write(g.scenePhysicsTargetFPS) &&
             s.write(g.scenePhysicsMaxIterations) && s.write(count);
   if (!ok)
      return false;
   S32 id = 1;
   for (plxSceneObject* object : objects) {
      if (object->ownerManaged)
         continue;
      if (!s.writeString(object->getClassName()) || !object->saveStream(s, key, id)) {
         Con::warnf("plxSceneGraph::saveScene() - Could not Write Object Class '%s'(%d) to File for Scene-Save.",
                    object->getClassName(), S32(object->getId()));
         return false;
      }
      id++;
   }
   return true;
}

bool plxSceneGraph::loadVersion2(plxSceneGraph& g, Stream& s, const plxLoadContext& context)
{
   F32 binSize = 0.0f, sceneTime = 0.0f, limitFPS = 0.0f, targetFPS = 0.0f;
   U32 binCount = 0;
   bool layerSorting = false, lastInFront = false, paused = false, gravitic = false;
   S32 orderCounter = 0, maxIterations = 0;
   plxVector force;
   if (!s.read(&binSize) || !s.read(&binCount) || !s.read(&layerSorting) || !s.read(&lastInFront) ||
       !s.read(&orderCounter) || !s.read(&sceneTime) || !s.read(&paused) || !s.read(&force.x) || !s.read(&force.y) ||
       !s.read(&gravitic) || !s.read(&limitFPS) || !s.read(&targetFPS) || !s.read(&maxIterations))
      return false;
   // Settings no scene of ours can hold mean the file is damaged: the
   // container would have no usable grid, time and force no value, the
   // step no bound.
   if (!plxSceneContainer::isValidLayout(binSize, binCount) || !std::isfinite(sceneTime) || !force.isFinite() ||
       !std::isfinite(limitFPS) || limitFPS <= 0.0f || !std::isfinite(targetFPS) || targetFPS <= 0.0f ||
       maxIterations < 0) {
      Con::warnf("plxSceneGraph::loadStream() - Invalid scene settings!");
      return false;
   }
   g.sceneOrderCounter = orderCounter;
   g.sceneTime = sceneTime;
   if (!g.initialise(binSize, binCount, layerSorting, lastInFront))
      return false;
   g.setScenePause(paused);
   g.setConstantForceVector(force, gravitic);
   g.scenePhysicsLimitFPS = limitFPS;
   g.scenePhysicsTargetFPS = targetFPS;
   g.scenePhysicsMaxIterations = maxIterations;

   U32 count = 0;
   // Every object is at least its class name's length byte, its serialise ID
   // and a header.
   if (!s.read(&count) || !s.canHold(count, 1 + 4 + 8))
      return false;
   // Mount parents are looked up among the objects read so far.
   Vector<plxSceneObject*> own;
   plxLoadContext objects = context;
   if (!objects.loadedObjects)
      objects.loadedObjects = &own;
   for (U32 i = 0; i < count; i++)
      if (!g.loadObject(s, objects))
         return false;
   return true;
}

bool plxSceneGraph::loadObject(Stream& s, const plxLoadContext& context)
{
   char className[256];
   U8 length = 0;
   if (!s.read(&length) || (length && !s.read(length, className)))
      return false;
   className[length] = 0;

   AbstractClassRep* rep = sceneObjectClass(className);
   plxSceneObject* object = rep ? dynamic_cast<plxSceneObject*>(rep->create()) : nullptr;
   if (!object) {
      if (!rep)
         Con::warnf("plxSceneGraph::loadScene() - Classname '%s' is not a scene object class!", className);
      Con::warnf("plxSceneGraph::loadScene() - Could not create Classname '%s' for Scene-Load.", className);
      clearSceneObjects(true);
      return false;
   }
   if (!object->registerObject()) {
      Con::warnf("plxSceneGraph::loadScene() - Could not register object-class '%s' for Scene Load.", className);
      delete object;
      clearSceneObjects(true);
      return false;
   }
   // The object's "onAdd" runs script, which may delete it or this scene;
   // either ends the load (deletion waits for the load's end).
   if (isRemoved()) {
      object->deleteObject();
      return false;
   }
   if (object->isRemoved()) {
      Con::warnf("plxSceneGraph::loadScene() - Could not register object-class '%s' for Scene Load.", className);
      clearSceneObjects(true);
      return false;
   }
   addToScene(object);
   context.loadedObjects->push_back(object);
   if (!object->loadStream(s, context)) {
      Con::warnf("plxSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.", className);
      if (s.getStatus() == Stream::EOS)
         Con::warnf("plxSceneGraph::loadScene() - The file ends early: its %u bytes stop inside the record of this "
                    "'%s', so it was cut short.",
                    s.getStreamSize(), className);
      object->deleteObject();
      clearSceneObjects(true);
      return false;
   }
   return true;
}

// ==========================================================================
// Loading and saving scene files
// ==========================================================================
bool plxSceneGraph::saveScene(const char* fileName)
{
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), fileName))
      Str::format(expanded, sizeof(expanded), "%s", fileName);
   {
      Vector<plxSceneObject*> objects;
      getSceneObjects(objects);
      for (plxSceneObject* object : objects)
         if (!object->getIsChild() && !object->fitsStream("plxSceneGraph::saveScene()"))
            return false;
   }
   // Scene files go where every script-named file goes: inside the game's folders.
   FileStream file;
   if (!ScriptFiles::openForWrite(file, fileName)) {
      Con::warnf("plxSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.", expanded);
      return false;
   }
   // "onSafeDelete" runs script; whatever it deletes is freed after the save.
   Sim::DeleteGuard guard;
   processDeleteRequests(true);
   bool ok = !isRemoved() && saveStream(file, nextSerialiseKey(), 1);
   // Kept only whole: a failed save leaves the file it was to replace.
   if (!ok)
      file.discard();
   else
      ok = file.close();
   if (!ok) {
      Con::warnf("plxSceneGraph::saveScene() - Could not write SceneGraph contents to file '%s' for Scene-Save.",
                 expanded);
      return false;
   }
   return true;
}

bool plxSceneGraph::loadScene(const char* fileName)
{
   loadingScene = true;
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), fileName))
      Str::format(expanded, sizeof(expanded), "%s", fileName);
   Stream* file = ScriptFiles::open(expanded);
   if (!file) {
      Con::warnf("plxSceneGraph::loadScene() - Could not Open File '%s' for Scene-Load.", expanded);
      loadingScene = false;
      return false;
   }
   // The objects' "onAdd" callbacks run script: nothing they delete is
   // freed while the load still holds it.
   Sim::DeleteGuard guard;
   Vector<plxSceneObject*> loaded;
   const bool ok = loadStream(*file, plxLoadContext{this, &loaded, false});
   ScriptFiles::close(file);
   if (!ok) {
      Con::warnf("plxSceneGraph::loadScene() - Could not read SceneGraph contents from file '%s' for Scene-Load.",
                 expanded);
      if (!isRemoved())
         clearSceneObjects(true);
   }
   loadingScene = false;
   return ok;
}

// ==========================================================================
// Scenes as script text
// ==========================================================================
SimObject::WriteShape plxSceneGraph::writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject* parent)
{
   // The scene's own tile map is made by the scene itself, never by script.
   SimObject* map = tileMap.getObject();
   tileMapOutForWrite = map && isMember(map);
   if (tileMapOutForWrite)
      Parent::removeObject(map);

   Vector<plxSceneObject*> objects;
   getSceneObjects(objects);
   const InternedString mountId = StringTable->insert("mountID");
   for (U32 i = 0; i < objects.size(); i++) {
      char number[16];
      Str::format(number, sizeof(number), "%d", S32(i + 1));
      objects[i]->setDataField(mountId, nullptr, number);
   }
   return Parent::writeOpen(stream, tabStop, flags, parent);
}

void plxSceneGraph::writeClose(Stream& stream, U32 tabStop, WriteShape shape)
{
   Parent::writeClose(stream, tabStop, shape);
   Vector<plxSceneObject*> objects;
   getSceneObjects(objects);
   const InternedString mountId = StringTable->insert("mountID");
   const InternedString mountToId = StringTable->insert("mountToID");
   for (plxSceneObject* object : objects) {
      object->setDataField(mountId, nullptr, "");
      object->setDataField(mountToId, nullptr, "");
   }
   if (tileMapOutForWrite) {
      tileMapOutForWrite = false;
      if (SimObject* map = tileMap.getObject())
         Parent::addObject(map);
   }
}

void plxSceneGraph::performPostInit()
{
   // Mounting reorders the list, so the walk goes over a copy.
   Vector<plxSceneObject*> objects;
   getSceneObjects(objects);
   for (plxSceneObject* object : objects)
      object->resolveMountLinks();
   const InternedString mountId = StringTable->insert("mountID");
   const InternedString mountToId = StringTable->insert("mountToID");
   getSceneObjects(objects);
   for (plxSceneObject* object : objects) {
      object->setDataField(mountId, nullptr, "");
      object->setDataField(mountToId, nullptr, "");
   }
   setLastAddedSceneGraph(nullptr);
}
