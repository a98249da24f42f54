/*
 * Keeps one emitter's settings, its live particles and the record that stores both. An effect
 * takes the emitter through attach, which also puts the settings back to their defaults, so
 * setters and loads belong after it. Setters that feed a derived value recompute it at once, and
 * several of them drop the live particles. Saving writes settings, look and particles in one fixed
 * sequence; loading reads that sequence into local copies and hands them over after the last read
 * has succeeded. The particles sit in blocks the emitter owns and are chained in a ring through
 * mHead.
 */
#include "plx/particles/plxParticleEmitter.h"

#include "base/log.h"
#include "base/str.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "plx/content/plxContentStream.h"
#include "plx/content/plxImageMapDatablock.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/particles/plxParticleEffect.h"
#include "math/mathIO.h"
#include "script/console.h"

IMPLEMENT_CONOBJECT(plxParticleEmitter);

namespace
{
// Row i belongs to mGraphs[i], because the constructor hands both arrays to mGraphTable with one
// count. A new graph therefore needs its row at the position of its enum value. A forgotten row
// still compiles and leaves a zeroed entry at the end.
const plxGraphTable::Bounds kEmitterGraphs[plxParticleEmitter::GraphCount] = {
   {"particlelife_base", 1000, 0, 1000, 2},     {"particlelife_var", 1000, 0, 2000, 0},
   {"quantity_base", 1000, 0, 1000, 10},        {"quantity_var", 1000, 0, 2000, 0},
   {"sizex_base", 1000, 0, 1000, 2},            {"sizex_var", 1000, 0, 2000, 0},
   {"sizex_life", 1, -100, 100, 1},             {"sizey_base", 1000, 0, 1000, 2},
   {"sizey_var", 1000, 0, 2000, 0},             {"sizey_life", 1, -100, 100, 1},
   {"speed_base", 1000, 0, 1000, 10},           {"speed_var", 1000, 0, 2000, 0},
   {"speed_life", 1, -100, 100, 1},             {"spin_base", 1000, -3600, 3600, 0},
   {"spin_var", 1000, 0, 2000, 0},              {"spin_life", 1, -100, 100, 1},
   {"fixedforce_base", 1000, -1000, 1000, 0},   {"fixedforce_var", 1000, 0, 2000, 0},
   {"fixedforce_life", 1, -100, 100, 1},        {"randommotion_base", 1000, 0, 1000, 0},
   {"randommotion_var", 1000, 0, 2000, 0},      {"randommotion_life", 1, -100, 100, 1},
   {"emissionforce_base", 1000, -1000, 1000, 5}, {"emissionforce_var", 1000, 0, 2000, 0},
   {"emissionangle_base", 1000, -3600, 3600, 0}, {"emissionangle_var", 1000, 0, 720, 0},
   {"emissionarc_base", 1000, 0, 360, 360},     {"emissionarc_var", 1000, 0, 720, 0},
   {"red_life", 1, 0, 1, 1},                    {"green_life", 1, 0, 1, 1},
   {"blue_life", 1, 0, 1, 1},                   {"visibility_life", 1, 0, 1, 1},
};

const F32 kDegToRad = F32(M_PI / 180.0);
}

plxParticleEmitter::plxParticleEmitter()
   : mEmitterName(StringTable->insert("")), mGraphTable("plxParticleEmitter", mGraphs, kEmitterGraphs, GraphCount),
     mImageMapName(StringTable->insert("")), mAnimationName(StringTable->insert(""))
{
   // An empty ring is the head pointing at itself. This must be set before anything walks or frees
   // the list, and it is why the loops below end at isHead.
   mHead.next = mHead.previous = &mHead;
   // Goes through the setter so that mPivotCorners is filled in too.
   setPivotPoint(plxVector(0.5f, 0.5f));
}

plxParticleEmitter::~plxParticleEmitter()
{
   // The list is emptied while its memory still exists. The particles are elements of the arrays
   // in mBlocks, so they are released a block at a time and must not be deleted singly.
   freeAllParticles();
   for (Particle* block : mBlocks)
      delete[] block;
}

// Restores the settings listed here and nothing else: the emitter's name, visibility, graphs,
// image name, frame and live particles stay as they are. The force angle and the pivot go through
// their setters because each has a derived value that must follow it.
void plxParticleEmitter::resetSettings()
{
   mFixedAspect = true;
   setFixedForceAngle(0.0f);
   mAlignAngleOffset = 0.0f;
   mAlignKeepAligned = false;
   mRandomAngleOffset = 0.0f;
   mRandomArc = 360.0f;
   mFixedAngleOffset = 0.0f;
   mOrientationMode = FIXED;
   mEmitterType = POINT;
   setPivotPoint(plxVector(0.5f, 0.5f));
   mUsingAnimation = false;
   mImageMap = nullptr;
   mUseEffectEmission = true;
   mLinkEmissionRotation = mIntenseParticles = mSingleParticle = false;
   mAttachPosition = mAttachRotation = mFirstInFrontOrder = false;
   mBlending = true;
   // 770 and 771 are SRC_ALPHA and ONE_MINUS_SRC_ALPHA, the same pair setBlending falls back to.
   mSrcBlendFactor = 770;
   mDstBlendFactor = 771;
}

// Stores the pointer that the load, save and attach-position code depends on. It does not add the
// emitter to the effect's list. Settings made before this call are lost to the reset.
void plxParticleEmitter::attach(plxParticleEffect* effect)
{
   mParentEffect = effect;
   mGraphTable.bound();
   resetSettings();
}

// ==========================================================================
// Settings
// ==========================================================================
void plxParticleEmitter::setVisible(bool on)
{
   mVisible = on;
   // Hiding throws the live particles away, so an emitter shown again starts without them.
   if (!on)
      freeAllParticles();
}

// Keeps the direction vector in step with the angle. Zero degrees gives (0, -1), 90 gives (1, 0)
// and 180 gives (0, 1), so the angle starts at negative y and turns towards positive x.
void plxParticleEmitter::setFixedForceAngle(F32 degrees)
{
   mFixedForceAngle = degrees;
   mFixedForceDirection.set(mSin(degrees * kDegToRad), -mCos(degrees * kDegToRad));
}

// Ignores case, and takes any label it does not know as FIXED without a warning.
plxParticleEmitter::OrientationMode plxParticleEmitter::orientationFromName(const char* label)
{
   if (!Str::compareNoCase(label, "ALIGNED"))
      return ALIGNED;
   if (!Str::compareNoCase(label, "RANDOM"))
      return RANDOM;
   return FIXED;
}

const char* plxParticleEmitter::orientationToName(OrientationMode mode)
{
   return mode == ALIGNED ? "ALIGNED" : (mode == RANDOM ? "RANDOM" : "FIXED");
}

// Ignores case; an unknown label silently becomes POINT.
plxParticleEmitter::EmitterType plxParticleEmitter::typeFromName(const char* label)
{
   if (!Str::compareNoCase(label, "LINEX"))
      return LINEX;
   if (!Str::compareNoCase(label, "LINEY"))
      return LINEY;
   if (!Str::compareNoCase(label, "AREA"))
      return AREA;
   return POINT;
}

const char* plxParticleEmitter::typeToName(EmitterType type)
{
   // Indexed by the enum's value, so the names must stay in the order of EmitterType.
   static const char* const names[] = {"POINT", "LINEX", "LINEY", "AREA"};
   // The cast turns a negative value into a very large one, so a single comparison guards both
   // ends of the array.
   return U32(type) < 4 ? names[type] : "POINT";
}

// Does all its checks before it changes anything, so a false result leaves the present look and
// particles alone. Success also ends animation use and drops the live particles.
bool plxParticleEmitter::setImageMap(const char* name, U32 frame)
{
   if (!name || !*name)
      return false;
   plxImageMapDatablock* map = plxImageMapDatablock::findValid(name, "plxParticleEmitter::setImageMap()");
   if (!map)
      return false;
   // Frames count from zero: a map with 4 frames accepts 0 to 3 and refuses 4.
   if (frame >= map->getImageMapFrameCount()) {
      Con::warnf("plxParticleEmitter::setImageMap() - Invalid Frame #%d for plxImageMapDatablock Datablock! (%s)",
                 S32(frame), name);
      return false;
   }
   mUsingAnimation = false;
   mImageMapName = StringTable->insert(name);
   mImageMap = map;
   mFrame = frame;
   freeAllParticles();
   return true;
}

// The emitter switches over to the animation after the controller has accepted it. If the
// controller refuses, the flag and the stored name keep their values.
bool plxParticleEmitter::setAnimationName(const char* name)
{
   const bool played = mAnimationController.playAnimation(name, false, -1, false);
   if (played) {
      mUsingAnimation = true;
      mAnimationName = StringTable->insert(name);
   }
   return played;
}

// The corners are a unit square moved so that the pivot lands on the origin. Pivot (0.5, 0.5)
// gives corners from (-0.5, -0.5) to (0.5, 0.5), and pivot (0, 0) gives (0, 0) to (1, 1). They run
// round the square in order, and the saved record stores them in that order.
void plxParticleEmitter::setPivotPoint(const plxVector& pivot)
{
   mPivotPoint = pivot;
   mPivotCorners[0].set(-pivot.x, -pivot.y);
   mPivotCorners[1].set(1.0f - pivot.x, -pivot.y);
   mPivotCorners[2].set(1.0f - pivot.x, 1.0f - pivot.y);
   mPivotCorners[3].set(-pivot.x, 1.0f - pivot.y);
}

// Drops the live particles even when the flag already had this value.
void plxParticleEmitter::setSingleParticle(bool on)
{
   mSingleParticle = on;
   freeAllParticles();
}

void plxParticleEmitter::setAttachPositionToEmitter(bool on)
{
   // Without this return, a repeated call would shift the particles a second time.
   if (on == mAttachPosition)
      return;
   mAttachPosition = on;
   if (!mParentEffect)
      return;
   // Positions are relative to the effect while attached and absolute otherwise, so live particles
   // are converted to stay in place. With the effect at (10, 5), a particle at (12, 5) becomes (2,
   // 0) when switched on and returns to (12, 5) when switched off.
   const plxVector offset = mParentEffect->getPosition();
   for (Particle* p = firstParticle(); p && !isHead(p); p = p->next) {
      if (on)
         p->position -= offset;
      else
         p->position += offset;
   }
}

// A null or empty name picks the default factor quietly, while an unknown name picks it with a
// warning. Both factors are settled in locals first, so the three members change together, and the
// call goes through whatever the names are.
void plxParticleEmitter::setBlending(bool on, const char* srcName, const char* dstName)
{
   S32 src = 770, dst = 771;
   if (srcName && *srcName) {
      src = plxSceneObject::srcBlendFactorFromName(srcName);
      if (src < 0) {
         Con::warnf("plxParticleEmitter::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!",
                    srcName);
         Con::checkEnumText(plxSceneObject::srcBlendTable(), srcName, "plxParticleEmitter::setBlending()");
         src = 770;
      }
   }
   if (dstName && *dstName) {
      dst = plxSceneObject::dstBlendFactorFromName(dstName);
      if (dst < 0) {
         Con::warnf(
            "plxParticleEmitter::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
            dstName);
         Con::checkEnumText(plxSceneObject::dstBlendTable(), dstName, "plxParticleEmitter::setBlending()");
         dst = 771;
      }
   }
   mBlending = on;
   mSrcBlendFactor = src;
   mDstBlendFactor = dst;
}

// ==========================================================================
// Play and stop
// ==========================================================================
void plxParticleEmitter::play(bool resetParticles)
{
   // Clears the carried emission time even when the live particles are kept, so a restart does not
   // begin with a leftover share of a particle.
   mEmissionTime = 0.0f;
   if (resetParticles)
      freeAllParticles();
   mEmissionStopped = false;
}

// Live particles are left in the list, except in single-particle mode, where they are removed at
// once.
void plxParticleEmitter::stopEmitting()
{
   mEmissionStopped = true;
   if (mSingleParticle)
      freeAllParticles();
}

// ==========================================================================
// Emitter files
// ==========================================================================
bool plxParticleEmitter::loadEmitter(const char* file)
{
   if (!mParentEffect) {
      Con::warnf("plxParticleEmitter::loadEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   char path[1024];
   // A path that cannot be expanded is used as given, cut to 1023 characters. The last byte is set
   // by hand so that the text is terminated even when the copy fills the buffer.
   if (!Con::expandScriptFilename(path, sizeof(path), file)) {
      Str::copyN(path, file, sizeof(path) - 1);
      path[sizeof(path) - 1] = 0;
   }
   Stream* stream = ResourceManager->openStream(path);
   if (!stream) {
      Con::warnf("plxParticleEmitter::loadEmitter() - Could not Open File '%s' for Emitter Load.", path);
      return false;
   }
   // The result is held rather than returned at once, so that the stream is closed after a failed
   // load as well.
   const bool loaded = loadStream(*stream, plxLoadContext{mParentEffect->getSceneGraph(), nullptr, false});
   if (!loaded)
      Con::warnf("plxParticleEmitter::loadEmitter() - Error Loading Emitter!");
   ResourceManager->closeStream(stream);
   return loaded;
}

bool plxParticleEmitter::saveEmitter(const char* file)
{
   // Saving needs the scene's serialise key: an emitter outside a scene is refused.
   if (!mParentEffect || !mParentEffect->getSceneGraph()) {
      Con::warnf("plxParticleEmitter::saveEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), file)) {
      Str::copyN(path, file, sizeof(path) - 1);
      path[sizeof(path) - 1] = 0;
   }
   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, path)) {
      Con::warnf("plxParticleEmitter::saveEmitter() - Could not open File '%s' for Emitter Save.", path);
      return false;
   }
   // Stops the whole parent effect, not just this emitter, and does so once the file is open: a
   // path that cannot be written leaves the effect playing.
   mParentEffect->stopEffect(false, false);
   // Each save takes a new key, because saveStream writes nothing for a key that claimKey turns
   // down.
   bool saved = saveStream(stream, mParentEffect->getSceneGraph()->nextSerialiseKey(), 0);
   // Kept only whole: a failed save leaves the file it was to replace.
   if (!saved)
      stream.discard();
   else
      saved = stream.close();
   // Also reached when all the writes went through but closing the file failed.
   if (!saved)
      Con::warnf("plxParticleEmitter::saveEmitter() - Error Saving Emitter!");
   return saved;
}

// ==========================================================================
// The "2DPE" stream
// ==========================================================================
const plxVersionTable<plxParticleEmitter>& plxParticleEmitter::streamVersionTable()
{
   // Versions 1 and 2 can be read but have no save handler, so saves go out as version 3. A new
   // format needs its own row here and a higher row count in the table below.
   static const plxVersionHandler<plxParticleEmitter> rows[] = {
      {1, true, &plxParticleEmitter::loadVersion1, nullptr},
      {2, false, &plxParticleEmitter::loadVersion2, nullptr},
      {3, false, &plxParticleEmitter::loadVersion3, &plxParticleEmitter::saveVersion3},
   };
   static const plxVersionTable<plxParticleEmitter> table{"plxParticleEmitter", plxHeaderId("2DPE"), rows, 3};
   return table;
}

bool plxParticleEmitter::saveStream(Stream& stream, U32 key, S32 id)
{
   // A key that is turned down counts as success with nothing written, so the caller's save
   // carries on.
   if (!plxStreamHeader::claimKey(mSerialiseKey, key))
      return true;
   return streamVersionTable().save(*this, stream, key, id);
}

bool plxParticleEmitter::loadStream(Stream& stream, const plxLoadContext& context)
{
   return streamVersionTable().load(*this, stream, context);
}

// The order of the writes is the format: loadVersion reads the same fields in the same sequence,
// and a field added or moved on one side alone would shift all that follow. Writing stops at the
// first failure.
bool plxParticleEmitter::saveVersion3(plxParticleEmitter& o, Stream& s, U32 key, S32)
{
   bool ok = o.mGraphTable.write(s, key) && s.writeString(o.mEmitterName);
   for (U32 i = 0; ok && i < 4; i++)
      ok = s.write(o.mPivotCorners[i].x) && s.write(o.mPivotCorners[i].y);
   // mEmissionStopped goes out twice in this chain and is read twice, the second value winning.
   // Both copies have to stay, or the later fields no longer line up. The enumerations are written
   // as S32 because the loader reads them into S32 variables.
   ok = ok && s.write(o.mEmissionTime) && s.write(o.mEmissionStopped) && s.write(o.mFixedAspect) &&
        s.write(o.mFixedForceDirection.x) && s.write(o.mFixedForceDirection.y) && s.write(o.mFixedForceAngle) &&
        s.write(S32(o.mOrientationMode)) && s.write(o.mAlignAngleOffset) && s.write(o.mAlignKeepAligned) &&
        s.write(o.mRandomAngleOffset) && s.write(o.mRandomArc) && s.write(o.mFixedAngleOffset) &&
        s.write(S32(o.mEmitterType)) && s.write(o.mPivotPoint.x) && s.write(o.mPivotPoint.y) &&
        s.write(o.mUseEffectEmission) && s.write(o.mLinkEmissionRotation) && s.write(o.mIntenseParticles) &&
        s.write(o.mSingleParticle) && s.write(o.mAttachPosition) && s.write(o.mAttachRotation) &&
        s.write(o.mFirstInFrontOrder) && s.write(o.mEmissionStopped) && s.write(o.mBlending) &&
        s.write(o.mSrcBlendFactor) && s.write(o.mDstBlendFactor) && s.write(o.mCollisionStatus) &&
        s.write(o.mUsingAnimation);
   if (!ok)
      return false;
   if (o.mUsingAnimation)
      ok = o.mAnimationController.saveStream(s, key, 0) && s.writeString(o.mAnimationName);
   else
      ok = s.writeString(o.mImageMapName) && s.write(o.mFrame);
   // The loader reads exactly this many particles, so mParticleCount must match the length of the
   // list walked below.
   if (!ok || !s.write(o.mParticleCount))
      return false;
   for (Particle* p = o.firstParticle(); p && !o.isHead(p); p = p->next) {
      // These 33 values are matched by position to StoredParticle::f and to the unpacking at the
      // end of loadVersion, so a change here must be made in both places.
      const F32 first[] = {p->lifetime, p->age, p->position.x, p->position.y, p->velocity.x, p->velocity.y,
                           p->rotation, p->corners[0].x, p->corners[0].y, p->corners[1].x, p->corners[1].y,
                           p->corners[2].x, p->corners[2].y, p->corners[3].x, p->corners[3].y, p->transform[0],
                           p->transform[1], p->transform[2], p->transform[3], p->previousSize.x, p->previousSize.y,
                           p->size.x, p->size.y, p->speed, p->spin, p->fixedForce, p->randomMotion, p->baseSizeX,
                           p->baseSizeY, p->baseSpeed, p->baseSpin, p->baseFixedForce, p->baseRandomMotion};
      for (F32 f : first)
         if (!s.write(f))
            return false;
      if (!writeColor(s, p->colour))
         return false;
      if (o.mUsingAnimation && !p->animation.saveStream(s, key, 0))
         return false;
   }
   return true;
}

bool plxParticleEmitter::loadVersion(plxParticleEmitter& o, Stream& s, U32 version)
{
   // The whole record is read aside before the emitter takes any of it: a
   // record refused part-way leaves the emitter, its graphs and its
   // particles as they were.
   plxGraphField graphs[GraphCount];
   // Built from the emitter's own table but filling the local graphs, so a failed read does not
   // reach mGraphs.
   plxGraphTable table(o.mGraphTable, graphs);
   if (!table.read(s))
      return false;
   char emitterName[256];
   if (!plxContentStream::readName(s, emitterName))
      return false;
   // Starting from the current settings means that a field the record lacks keeps its value: a
   // version 1 or 2 record leaves mCollisionStatus as it was.
   plxParticleEmitterSettings in = o;
   for (U32 i = 0; i < 4; i++)
      if (!s.read(&in.mPivotCorners[i].x) || !s.read(&in.mPivotCorners[i].y))
         return false;
   S32 orientation = 0, type = 0;
   if (!s.read(&in.mEmissionTime) || !s.read(&in.mEmissionStopped) || !s.read(&in.mFixedAspect) ||
       !s.read(&in.mFixedForceDirection.x) || !s.read(&in.mFixedForceDirection.y) || !s.read(&in.mFixedForceAngle) ||
       !s.read(&orientation) || !s.read(&in.mAlignAngleOffset) || !s.read(&in.mAlignKeepAligned) ||
       !s.read(&in.mRandomAngleOffset) || !s.read(&in.mRandomArc) || !s.read(&in.mFixedAngleOffset) ||
       !s.read(&type) || !s.read(&in.mPivotPoint.x) || !s.read(&in.mPivotPoint.y) || !s.read(&in.mUseEffectEmission) ||
       !s.read(&in.mLinkEmissionRotation) || !s.read(&in.mIntenseParticles) || !s.read(&in.mSingleParticle) ||
       !s.read(&in.mAttachPosition) || !s.read(&in.mAttachRotation) || !s.read(&in.mFirstInFrontOrder) ||
       !s.read(&in.mEmissionStopped))
      return false;
   // A carried emission time is below one particle's worth; a larger one from
   // a file would be paid out as one enormous burst.
   if (!(in.mEmissionTime >= 0.0f))
      in.mEmissionTime = 0.0f;
   else if (in.mEmissionTime > 1.0f)
      in.mEmissionTime = 1.0f;
   // Enumerations from a file are kept to their known values.
   in.mOrientationMode = (orientation >= ALIGNED && orientation <= RANDOM) ? OrientationMode(orientation) : FIXED;
   in.mEmitterType = (type >= POINT && type <= AREA) ? EmitterType(type) : POINT;
   bool blending = true;
   S32 src = 770, dst = 771;
   // Blending came with version 2 and the collision status with version 3. The defaults above are
   // not applied to a version 1 record, which leaves the emitter's own blending in place.
   if (version >= 2 && (!s.read(&blending) || !s.read(&src) || !s.read(&dst)))
      return false;
   if (version >= 3 && !s.read(&in.mCollisionStatus))
      return false;

   bool usingAnimation = false;
   if (!s.read(&usingAnimation))
      return false;
   plxAnimationController animation = o.mAnimationController;
   char lookName[256];
   U32 frame = 0;
   // Each branch is true on failure and mirrors the saver: the animation followed by its name, or
   // the image name followed by its frame.
   if (usingAnimation ? !animation.loadStream(s, plxLoadContext{}) || !plxContentStream::readName(s, lookName)
                      : !plxContentStream::readName(s, lookName) || !s.read(&frame))
      return false;

   struct StoredParticle
   {
      F32 f[33];
      ColorF colour;
   };
   // The count is checked before any array is sized by it, so a false count cannot cause a huge
   // allocation. At 33 * 4 + 4 = 136 bytes each, 1000 particles need 136000 bytes in the stream.
   U32 count = 0;
   // Each particle is 33 floats and a colour of four bytes (and its animation).
   if (!s.read(&count) || count > kMaxParticles || !s.canHold(count, 33 * 4 + 4))
      return false;
   // Particles are made by the parent effect's graphs.
   if (count && !o.mParentEffect)
      return false;
   Vector<StoredParticle> particles;
   Vector<plxAnimationController> animations;
   particles.setSize(count);
   if (usingAnimation)
      animations.setSize(count);
   for (U32 i = 0; i < count; i++) {
      for (F32& v : particles[i].f)
         if (!s.read(&v))
            return false;
      if (!readColor(s, &particles[i].colour))
         return false;
      if (usingAnimation && !animations[i].loadStream(s, plxLoadContext{}))
         return false;
   }

   // All of it was read: the emitter takes it.
   o.freeAllParticles();
   o.mGraphTable.assign(table);
   o.setEmitterName(emitterName);
   // Replaces the settings directly instead of through the setters. Switching mAttachPosition this
   // way needs no conversion of positions, because the old particles are already gone.
   static_cast<plxParticleEmitterSettings&>(o) = in;
   // The stored numbers travel through names, so the members end up with factors setBlending can
   // look up, or with its defaults.
   if (version >= 2)
      o.setBlending(blending, plxSceneObject::srcBlendFactorToName(src), plxSceneObject::dstBlendFactorToName(dst));
   if (usingAnimation) {
      o.mAnimationController = animation;
      o.mAnimationName = StringTable->insert(lookName);
      o.mUsingAnimation = true;
   } else {
      o.mUsingAnimation = false;
      // Name and frame are stored before setImageMap is tried, so they survive if it refuses the
      // image and a later save still writes them.
      o.mImageMapName = StringTable->insert(lookName);
      o.mFrame = frame;
      // Must come before the particles are made: on success setImageMap frees all particles and
      // would discard the loaded ones.
      if (*lookName)
         o.setImageMap(lookName, frame);
   }
   for (U32 i = 0; i < count; i++) {
      Particle* p = o.allocateParticle();
      if (usingAnimation)
         p->animation = animations[i];
      const F32* f = particles[i].f;
      // k walks the array in the saver's order: lifetime is f[0], position f[2] and f[3], the
      // corners f[7] to f[14], the transform f[15] to f[18], and baseRandomMotion the last, f[32].
      U32 k = 0;
      p->lifetime = f[k++];
      p->age = f[k++];
      p->position.set(f[0 + k], f[1 + k]);
      k += 2;
      p->velocity.set(f[0 + k], f[1 + k]);
      k += 2;
      p->rotation = f[k++];
      for (U32 c = 0; c < 4; c++, k += 2)
         p->corners[c].set(f[k], f[k + 1]);
      for (U32 t = 0; t < 4; t++)
         p->transform[t] = f[k++];
      p->previousSize.set(f[k], f[k + 1]);
      k += 2;
      p->size.set(f[k], f[k + 1]);
      k += 2;
      p->speed = f[k++];
      p->spin = f[k++];
      p->fixedForce = f[k++];
      p->randomMotion = f[k++];
      p->baseSizeX = f[k++];
      p->baseSizeY = f[k++];
      p->baseSpeed = f[k++];
      p->baseSpin = f[k++];
      p->baseFixedForce = f[k++];
      p->baseRandomMotion = f[k++];
      p->colour = particles[i].colour;
   }
   return true;
}
