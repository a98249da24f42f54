// The "2DSO" record of a scene object (its settings, its physics record and
// its mount link) and the copies made through it: object to object, clones
// and copy files.
#include <cmath>
#include <cstring>
#include <vector>

#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "script/scriptFiles.h"
#include "core/fileStream.h"
#include "base/str.h"

namespace
{
/// A memory stream that grows as it is written; copies pass through it.
class GrowingStream : public Stream
{
public:
   // The reserve is only room set aside; the stream starts empty and its size is what has been
   // written.
   explicit GrowingStream(U32 reserve) { mBytes.reserve(reserve); setStatus(Ok); }

   bool hasCapability(Capability) const override { return true; }
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 position) override
   {
      // The end itself is a valid position, from which writing appends; anything past it is
      // refused, so no gap can arise.
      if (position > mBytes.size())
         return false;
      mPosition = position;
      // Clears an end of stream left by an earlier short read, so the stream can be read again.
      setStatus(Ok);
      return true;
   }
   U32 getStreamSize() override { return U32(mBytes.size()); }

protected:
   bool _read(U32 size, void* buffer) override
   {
      // Cannot wrap below zero: setPosition(), reading and writing all keep the position within
      // the bytes held.
      const U32 left = U32(mBytes.size()) - mPosition;
      const U32 count = size < left ? size : left;
      if (count)
         std::memcpy(buffer, mBytes.data() + mPosition, count);
      mPosition += count;
      // A short read still fills the whole buffer: with 3 bytes left and 4 asked for, 3 are
      // copied, the last is zeroed and the read fails.
      if (count < size) {
         std::memset(static_cast<U8*>(buffer) + count, 0, size - count);
         setStatus(EOS);
         return false;
      }
      return true;
   }
   bool _write(U32 size, const void* buffer) override
   {
      // Writing in the middle replaces bytes and leaves those behind them; the store grows only
      // when the write reaches past its end.
      if (mPosition + size > mBytes.size())
         mBytes.resize(mPosition + size);
      // An empty vector may give a null data pointer, which memcpy must not be handed even for no
      // bytes.
      if (size)
         std::memcpy(mBytes.data() + mPosition, buffer, size);
      mPosition += size;
      return true;
   }

private:
   std::vector<U8> mBytes;
   U32 mPosition = 0;
};

/// A colour channel as its byte: channel x 255 + 0.5, truncated, kept
/// within the byte (a channel outside 0..1 would otherwise not fit).
U8 channelByte(F32 channel)
{
   const F32 value = channel * 255.0f + 0.5f;
   // Put as a negation so that an undefined value lands here too, as every comparison with it is
   // false.
   if (!(value > 0.0f))
      return 0;
   // The limit is applied before the conversion, because converting a float too large for the byte
   // is undefined: a channel of 2 makes 510.5 and comes out as 255.
   return value >= 255.0f ? 255 : U8(value);
}
}

/// The bodies of the "2DSO" versions, one writer and one reader each.
struct plxSceneObjectStream
{
   typedef plxSceneObject O;

   /// The fields of a body up to the physics record, as read.
   struct Body
   {
      // The fields are gathered here first, so a record that breaks off or holds bad numbers is
      // refused before the object is touched. Fields an older version lacks stay at these
      // defaults, and load() does not apply them.
      bool integratedOnce = false, enabled = false, paused = false, visible = false;
      F32 mountRotation = 0.0f;
      bool flipX = false, flipY = false;
      plxVector sortPoint;
      S32 layer = 0, graphGroup = 0;
      F32 lifetime = 0.0f;
      U32 worldLimitMode = 0;
      plxVector worldLimitMin, worldLimitMax;
      bool worldLimitCallback = false;
      F32 autoMountRotation = 0.0f;
      bool activeSend = false, activeReceive = false, physicsSend = false, physicsReceive = false;
      U32 collisionLayers = 0, collisionGroups = 0;
      bool collisionCallback = false, collisionSuppress = false;
      bool blendingEnabled = false;
      U32 srcBlendFactor = 0, dstBlendFactor = 0;
      U8 colour[4] = {};
      S32 sceneOrderSerial = 0;
      bool useMouseEvents = false;
   };

   // The order and the types written here are the format, and read() and load() must follow them
   // step for step. Version 8 is the shortest form; 9 adds the mouse events and the mount's
   // rotation offset, 10 the pause and 11 the sort point.
   static bool write(O& o, Stream& s, U32 key, S32 id, U32 version)
   {
      const U8 colour[4] = {channelByte(o.blendColor.red), channelByte(o.blendColor.green),
                            channelByte(o.blendColor.blue), channelByte(o.blendColor.alpha)};
      // Each chain stops at the first write that fails, and ok carries the failure past the
      // version tests to the check below.
      bool ok = s.write(o.integratedOnce) && s.write(o.enabled);
      if (ok && version >= 10)
         ok = s.write(o.paused);
      ok = ok && s.write(o.visible) && s.write(o.mountRotation) && s.write(o.flipX) && s.write(o.flipY);
      if (ok && version >= 11)
         ok = s.write(o.sortPoint.x) && s.write(o.sortPoint.y);
      ok = ok && s.write(o.layer) && s.write(o.graphGroup) && s.write(o.lifetime) && s.write(U32(o.worldLimitMode)) &&
           s.write(o.worldLimitMin.x) && s.write(o.worldLimitMin.y) && s.write(o.worldLimitMax.x) &&
           s.write(o.worldLimitMax.y) && s.write(o.worldLimitCallback) && s.write(o.autoMountRotation) &&
           s.write(o.collisionActiveSend) && s.write(o.collisionActiveReceive) && s.write(o.collisionPhysicsSend) &&
           s.write(o.collisionPhysicsReceive) && s.write(o.collisionLayers) && s.write(o.collisionGroups) &&
           s.write(o.collisionCallback) && s.write(o.collisionSuppress) && s.write(o.blendingEnabled) &&
           s.write(U32(o.srcBlendFactor)) && s.write(U32(o.dstBlendFactor)) && s.write(4, colour) &&
           s.write(o.getSceneOrderSerial());
      if (ok && version >= 9)
         ok = s.write(o.useMouseEvents);
      // The physics record stands between the settings and the mount link, under the same key and
      // id, which is why load() reads it between the two as well.
      ok = ok && o.physics.saveStream(s, key, id);
      if (!ok)
         return false;
      plxSceneObject* parent = o.mountParent;
      // One byte says whether a mount link follows; for an object that is not mounted it ends the
      // record.
      if (!s.write(U8(parent ? 1 : 0)))
         return false;
      if (!parent)
         return true;
      // The parent is named by its stream id, not by its object id; load() looks for that id among
      // the objects loaded with it.
      ok = s.write(parent->serialiseID) && s.write(o.mountOffset.x) && s.write(o.mountOffset.y) &&
           s.write(o.mountForce) && s.write(o.mountTrackRotation);
      if (ok && version >= 9)
         ok = s.write(o.mountRotationOffset);
      return ok && s.write(o.mountOwned) && s.write(o.mountInheritAttributes);
   }

   static bool read(Stream& s, Body& b, U32 version)
   {
      bool ok = s.read(&b.integratedOnce) && s.read(&b.enabled);
      if (ok && version >= 10)
         ok = s.read(&b.paused);
      ok = ok && s.read(&b.visible) && s.read(&b.mountRotation) && s.read(&b.flipX) && s.read(&b.flipY);
      if (ok && version >= 11)
         ok = s.read(&b.sortPoint.x) && s.read(&b.sortPoint.y);
      ok = ok && s.read(&b.layer) && s.read(&b.graphGroup) && s.read(&b.lifetime) && s.read(&b.worldLimitMode) &&
           s.read(&b.worldLimitMin.x) && s.read(&b.worldLimitMin.y) && s.read(&b.worldLimitMax.x) &&
           s.read(&b.worldLimitMax.y) && s.read(&b.worldLimitCallback) && s.read(&b.autoMountRotation) &&
           s.read(&b.activeSend) && s.read(&b.activeReceive) && s.read(&b.physicsSend) && s.read(&b.physicsReceive) &&
           s.read(&b.collisionLayers) && s.read(&b.collisionGroups) && s.read(&b.collisionCallback) &&
           s.read(&b.collisionSuppress) && s.read(&b.blendingEnabled) && s.read(&b.srcBlendFactor) &&
           s.read(&b.dstBlendFactor) && s.read(4, b.colour) && s.read(&b.sceneOrderSerial);
      if (ok && version >= 9)
         ok = s.read(&b.useMouseEvents);
      return ok;
   }

   /// Numbers that no writer of ours produces: an undefined or infinite
   /// angle, point or time would spread into every placement made from it.
   static bool isSound(const Body& b)
   {
      // The floats of the mount link are not in the body; load() tests them once it has read them.
      const F32 values[] = {b.mountRotation,     b.sortPoint.x,       b.sortPoint.y,       b.lifetime,
                            b.worldLimitMin.x,   b.worldLimitMin.y,   b.worldLimitMax.x,   b.worldLimitMax.y,
                            b.autoMountRotation};
      for (F32 v : values)
         if (!std::isfinite(v))
            return false;
      return true;
   }

   static bool load(O& o, Stream& s, const plxLoadContext& context, U32 version)
   {
      Body b;
      // Nothing of the object changes until the whole body has been read and found sound.
      if (!read(s, b, version))
         return false;
      if (!isSound(b)) {
         Con::warnf("plxSceneObject::loadStream() - Invalid object record!");
         return false;
      }
      // From here on the object is being changed, so a failure further down returns false with new
      // settings already in place. loadStreamOrKeep() is the way in for a caller that needs the
      // old ones back.
      if (!o.physics.loadStream(s, context))
         return false;

      o.integratedOnce = b.integratedOnce;
      o.setEnabledFlag(b.enabled);
      // An older record says nothing of the pause, so the object keeps its own instead of taking
      // the default.
      if (version >= 10)
         o.paused = b.paused;
      o.visible = b.visible;
      o.setMountRotation(b.mountRotation);
      o.setFlip(b.flipX, b.flipY);
      if (version >= 11)
         o.setSortPointVector(b.sortPoint);
      o.setLayer(b.layer);
      o.setGroup(b.graphGroup);
      o.setLifetime(b.lifetime);
      // A mode past the table is as unknown as the invalid mode itself: the
      // setter refuses both and the limit stays as it was.
      const plxWorldLimitMode mode =
         b.worldLimitMode < U32(plxLimitInvalid) ? plxWorldLimitMode(b.worldLimitMode) : plxLimitInvalid;
      o.setWorldLimit(mode, b.worldLimitMin, b.worldLimitMax, b.worldLimitCallback);
      o.setAutoMountRotation(b.autoMountRotation);
      o.setCollisionActive(b.activeSend, b.activeReceive);
      o.setCollisionPhysics(b.physicsSend, b.physicsReceive);
      // The setter takes the groups first, while the record holds the layers first.
      o.setCollisionMasks(b.collisionGroups, b.collisionLayers);
      o.setCollisionCallback(b.collisionCallback);
      o.setCollisionSuppress(b.collisionSuppress);
      o.setBlending(b.blendingEnabled, S32(b.srcBlendFactor), S32(b.dstBlendFactor));
      // Bytes survive further saves unchanged: a channel of 0.5 is written as 128, read as about
      // 0.502 and written as 128 again.
      o.setBlendColour(ColorF(b.colour[0] / 255.0f, b.colour[1] / 255.0f, b.colour[2] / 255.0f, b.colour[3] / 255.0f));
      // A copy keeps the place in the scene's order that it has, so it does not share the
      // source's.
      if (!context.isCopy)
         o.setSceneOrderSerial(b.sceneOrderSerial);
      if (version >= 9)
         o.useMouseEvents = b.useMouseEvents;

      bool mounted = false;
      if (!s.read(&mounted))
         return false;
      if (!mounted) {
         o.updateSpatialConfig(true);
         return true;
      }
      S32 parentId = 0;
      plxVector offset;
      F32 force = 0.0f, rotationOffset = 0.0f;
      bool trackRotation = false, owned = false, inherit = false;
      bool ok = s.read(&parentId) && s.read(&offset.x) && s.read(&offset.y) && s.read(&force) && s.read(&trackRotation);
      if (ok && version >= 9)
         ok = s.read(&rotationOffset);
      // The link is read to its end whether or not a parent will be found, so the stream is left
      // standing just behind the record.
      if (!ok || !s.read(&owned) || !s.read(&inherit))
         return false;
      if (!offset.isFinite() || !std::isfinite(force) || !std::isfinite(rotationOffset)) {
         Con::warnf("plxSceneObject::loadStream() - Invalid object record!");
         return false;
      }
      plxSceneObject* parent = nullptr;
      // Copies pass an empty list and the restoring of a kept record passes none, so neither ever
      // mounts the object.
      if (context.loadedObjects)
         for (plxSceneObject* candidate : *context.loadedObjects)
            if (candidate->serialiseID == parentId) {
               parent = candidate;
               break;
            }
      // A parent that was not loaded along with the object is no error; the object just stays
      // unmounted.
      if (!parent)
         return true;
      // mount() takes no rotation offset among its arguments, so the angle is set on the object
      // before it is mounted.
      if (version >= 9)
         o.setRotation(rotationOffset);
      if (o.mount(parent, offset, force, trackRotation, false, owned, inherit) == -1)
         return false;
      o.updateSpatialConfig(true);
      return true;
   }

   // The version becomes part of the function, which gives every version a function of the plain
   // signature that the table's rows hold.
   template <U32 Version>
   static bool saveVersion(O& o, Stream& s, U32 key, S32 id)
   {
      return write(o, s, key, id, Version);
   }
   template <U32 Version>
   static bool loadVersion(O& o, Stream& s, const plxLoadContext& context)
   {
      return load(o, s, context, Version);
   }
};

const plxVersionTable<plxSceneObject>& plxSceneObject::streamVersionTable()
{
   typedef plxSceneObjectStream S;
   // A new version needs a row here, a higher row count in the table below, and its version tests
   // in both directions of the record.
   static const plxVersionHandler<plxSceneObject> rows[] = {
      {8, true, &S::loadVersion<8>, &S::saveVersion<8>},
      {9, false, &S::loadVersion<9>, &S::saveVersion<9>},
      {10, false, &S::loadVersion<10>, &S::saveVersion<10>},
      {11, false, &S::loadVersion<11>, &S::saveVersion<11>},
   };
   // The rows are static like the table, so they last as long as it does.
   static const plxVersionTable<plxSceneObject> table{"plxSceneObject", plxHeaderId("2DSO"), rows, 4};
   return table;
}

bool plxSceneObject::saveStream(Stream& stream, U32 serialiseKey, S32 id)
{
   // A key this object has already written under means it was saved earlier in the same pass.
   // Nothing is written then, and that counts as success.
   if (!plxStreamHeader::claimKey(lastSerialiseKey, serialiseKey))
      return true;
   serialiseID = id;
   // The id goes ahead of the versioned record, and loadStream() takes it off first.
   if (!stream.write(id))
      return false;
   return streamVersionTable().save(*this, stream, serialiseKey, id);
}

bool plxSceneObject::loadStream(Stream& stream, const plxLoadContext& context)
{
   // A record read over an object sets its members without the setters'
   // notices.
   noteStepChange();
   S32 id = 0;
   const bool ok = stream.read(&id);
   // Stored before the body is read, so that the mount links of objects loaded later can find this
   // one by it.
   serialiseID = id;
   if (!ok)
      return false;
   return streamVersionTable().load(*this, stream, context);
}

bool plxSceneObject::loadStreamOrKeep(Stream& stream, const plxLoadContext& context,
                                      const std::function<bool()>& rest)
{
   // Kept under a key that neither the object nor its physics last wrote
   // with, and their keys put back after: the keeping is no save pass.
   const U32 objectKey = lastSerialiseKey;
   const U32 physicsKey = physics.getSerialiseKey();
   U32 key = 0;
   // At most two keys are passed over: with 0 and 1 in use the object is kept under 2.
   while (key == objectKey || key == physicsKey)
      key++;
   // The kept record opens with the object's id, so reading it back restores that as well as the
   // settings.
   GrowingStream kept(1500);
   // Named by class, so that only this class's own record is kept and read back, whatever a
   // derived class adds to its stream.
   const bool haveKept = plxSceneObject::saveStream(kept, key, serialiseID);
   lastSerialiseKey = objectKey;
   physics.setSerialiseKey(physicsKey);
   // The rest runs only once this record has loaded, and its failure undoes the record just as a
   // failed load does.
   if (plxSceneObject::loadStream(stream, context) && rest())
      return true;
   // Read back without the loaded objects: a refused scene load, the one
   // that mounts, drops its objects whole.
   if (haveKept && kept.setPosition(0))
      plxSceneObject::loadStream(kept, plxLoadContext{context.sceneGraph, nullptr, false});
   return false;
}

// ==========================================================================
// Copies
// ==========================================================================
bool plxSceneObject::copy(plxSceneObject* source, bool copyDynamicFields)
{
   noteStepChange();
   // The two streams must match, as what the source's class writes is read back by this object's.
   if (Str::compare(source->getClassName(), getClassName())) {
      Con::warnf("plxSceneObject::copy() - Cannot Copy; Objects are not the same type! (%s)->(%s)",
                 source->getClassName(), getClassName());
      return false;
   }
   plxSceneGraph* scene = source->getSceneGraph();
   if (!scene) {
      Con::warnf("plxSceneObject::copy() - Cannot Copy Source Object (%d); not in a scene!", S32(source->getId()));
      return false;
   }
   // The object is brought into the source's scene before the record is read; one that is there
   // already stays.
   if (plxSceneGraph* own = getSceneGraph(); own && own != scene)
      own->removeFromScene(this);
   if (!getSceneGraph())
      scene->addToScene(this);

   GrowingStream stream(1500);
   // A fresh key makes sure the source really writes, as under a key it had used it would write
   // nothing. The id can be a plain 1, because no other record refers to it.
   if (!source->saveStream(stream, scene->nextSerialiseKey(), 1)) {
      Con::warnf("plxSceneObject::copy() - Error saving Copy-stream!");
      return false;
   }
   // Reading and writing share one position, which now stands at the end.
   stream.setPosition(0);
   // With no objects to look among, a mount link in the record is read but not made, so the copy
   // comes out unmounted.
   Vector<plxSceneObject*> none;
   if (!loadStream(stream, plxLoadContext{scene, &none, true})) {
      Con::warnf("plxSceneObject::copy() - Error loading Copy-stream!");
      return false;
   }
   // Only after the load has succeeded, so a refused record brings no fields over.
   if (copyDynamicFields)
      assignFieldsFrom(source);
   return true;
}

bool plxSceneObject::clone(bool copyDynamicFields, plxSceneObject*& newObject)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene) {
      Con::warnf("plxSceneObject::clone() - Cannot Clone Object (%d); not in a scene!", S32(getId()));
      return false;
   }
   // Made by class name, so the clone has the original's real class and not just this base.
   ConsoleObject* created = AbstractClassRep::create(getClassName());
   plxSceneObject* object = dynamic_cast<plxSceneObject*>(created);
   if (!object) {
      // Something may have been created that is no scene object; deleting null does no harm when
      // nothing was.
      delete created;
      Con::warnf("plxSceneGraph::clone() - Could not create Classname '%s'.", getClassName());
      return false;
   }
   object->setModStaticFields(true);
   object->setModDynamicFields(true);
   if (!object->getSceneGraph())
      scene->addToScene(object);

   GrowingStream stream(1500);
   if (!saveStream(stream, scene->nextSerialiseKey(), 1)) {
      Con::warnf("plxSceneObject::clone() - Error saving Clone-stream!");
      // The clone is not registered before the last step, so until then a plain delete disposes of
      // it.
      delete object;
      return false;
   }
   stream.setPosition(0);
   Vector<plxSceneObject*> none;
   if (!object->loadStream(stream, plxLoadContext{scene, &none, true})) {
      Con::warnf("plxSceneObject::clone() - Error loading Clone-stream!");
      delete object;
      return false;
   }
   if (copyDynamicFields)
      object->assignFieldsFrom(this);
   // Registered only now, so the steps that run on registration find the settings and the copied
   // fields in place.
   if (!object->registerObject()) {
      Con::warnf("plxSceneGraph::clone() - Could not register object '%s'", getClassName());
      delete object;
      return false;
   }
   // Owned where the original is, so the clone goes with that group.
   if (SimGroup* group = getGroup())
      group->addObject(object);
   // Set on success alone; after a failure the caller's pointer is as it was.
   newObject = object;
   return true;
}

bool plxSceneObject::saveCopy(const char* fileName)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene) {
      Con::warnf("plxSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!");
      return false;
   }
   // Asked before the file is opened, so a refusal does not touch a copy that is already there.
   if (!fitsStream("plxSceneObject::saveCopy()"))
      return false;
   // The expanded name serves only the warning here; the file is opened by the name as given.
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), fileName))
      Str::format(expanded, sizeof(expanded), "%s", fileName);
   // Copy files go where every script-named file goes: inside the game's folders.
   FileStream file;
   if (!ScriptFiles::openForWrite(file, fileName)) {
      Con::warnf("plxSceneObject::saveCopy() - Could not open File '%s' for Copy.", expanded);
      return false;
   }
   bool ok = saveStream(file, scene->nextSerialiseKey(), 1);
   // Kept only whole: a failed save leaves the file it was to replace.
   if (!ok)
      file.discard();
   else
      ok = file.close();
   // Reached with a failure from either side: a record that could not be written whole, or a close
   // that reported an error.
   if (!ok) {
      Con::warnf("plxSceneObject::saveCopy() - Error Saving Copy!");
      return false;
   }
   return true;
}

bool plxSceneObject::loadCopy(const char* fileName)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene) {
      Con::warnf("plxSceneObject::loadCopy() - Cannot Load a copy; not in a scene!");
      return false;
   }
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), fileName))
      Str::format(expanded, sizeof(expanded), "%s", fileName);
   // Unlike in saveCopy(), the expanded name is the one opened.
   Stream* file = ScriptFiles::open(expanded);
   if (!file) {
      Con::warnf("plxSceneObject::loadCopy() - Could not Open File '%s' for Copy.", expanded);
      return false;
   }
   Vector<plxSceneObject*> none;
   // Read as a copy: the order serial in the file is passed over and no mount is made.
   const bool ok = loadStream(*file, plxLoadContext{scene, &none, true});
   // Closed before the result is looked at, so neither way out leaves the file open.
   ScriptFiles::close(file);
   if (!ok) {
      Con::warnf("plxSceneObject::loadCopy() - Error Loading Copy!");
      return false;
   }
   return true;
}
