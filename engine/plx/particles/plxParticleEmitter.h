#pragma once
// One source of particles inside a particle effect: where they appear, how
// many per second, what they look like and how they move over their lives,
// each quantity a graph. It owns its particles in a pool of 16-record blocks
// that is never given back while the emitter lives.
#include "plx/content/plxAnimationController.h"
#include "plx/content/plxImageMapHandle.h"
#include "math/mColor.h"
#include "plx/core/plxDebugStats.h"
#include "plx/util/plxMath.h"
#include "plx/particles/plxGraphTable.h"
#include "plx/particles/plxParticleEmitterSettings.h"
#include "sim/simObject.h"

class plxParticleEffect;

class plxParticleEmitter : public SimObject, public plxParticleEmitterSettings
{
   typedef SimObject Parent;

public:
   enum Graph : U32
   {
      ParticleLifeBase, ParticleLifeVar, QuantityBase, QuantityVar,
      SizeXBase, SizeXVar, SizeXLife, SizeYBase, SizeYVar, SizeYLife,
      SpeedBase, SpeedVar, SpeedLife, SpinBase, SpinVar, SpinLife,
      FixedForceBase, FixedForceVar, FixedForceLife,
      RandomMotionBase, RandomMotionVar, RandomMotionLife,
      EmissionForceBase, EmissionForceVar, EmissionAngleBase, EmissionAngleVar, EmissionArcBase, EmissionArcVar,
      RedLife, GreenLife, BlueLife, VisibilityLife,
      GraphCount
   };
   /// Live particles an emitter holds at most: what the rate owes beyond
   /// them is not made, and a record carrying more fails the read.
   static constexpr U32 kMaxParticles = 1u << 16;
   /// No emitter record is shorter: its header, the counts, names and
   /// settings every version holds, with no graphs and no particles.
   static constexpr U32 kLeastStreamRecord = 8 + 4 + 1 + 1 + 32 + 4 + 2 + 8 + 4 + 4 + 4 + 1 + 12 + 4 + 8 + 8 + 1 + 4;

   struct Particle
   {
      Particle* next;
      Particle* previous;
      bool collided;
      F32 lifetime, age;
      plxVector position, velocity;
      F32 rotation;
      plxVector corners[4];
      F32 transform[4];
      plxAnimationController animation;
      plxVector previousSize, size;
      F32 speed, spin, fixedForce, randomMotion;
      F32 baseSizeX, baseSizeY, baseSpeed, baseSpin, baseFixedForce, baseRandomMotion;
      ColorF colour;
   };

   plxParticleEmitter();
   ~plxParticleEmitter() override;
   DECLARE_CONOBJECT(plxParticleEmitter);

   /// Joins `effect`: names and bounds the graphs and restores the settings.
   void attach(plxParticleEffect* effect);
   plxParticleEffect* getParentEffect() const { return mParentEffect; }

   virtual bool loadStream(Stream& stream, const plxLoadContext& context);
   virtual bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID);
   /// False, after a warning naming `who`, when a graph has more keys than
   /// its record holds.
   bool fitsStream(const char* who) const { return mGraphTable.fitsStream(who); }

   // Driven by the effect.
   void play(bool resetParticles);
   void stopEmitting();
   void freeAllParticles();
   void integrate(F32 time, F32 elapsed, plxDebugStats* stats);
   void render();
   bool checkParticleCollisions(plxParticleEffect* effect, F32 elapsed);

   // Settings.
   plxGraphTable& graphs() { return mGraphTable; }
   plxGraphField& graph(Graph g) { return mGraphs[g]; }
   void setVisible(bool on);
   bool getVisible() const { return mVisible; }
   void setEmitterName(const char* name) { mEmitterName = StringTable->insert(name ? name : ""); }
   InternedString getEmitterName() const { return mEmitterName; }
   void setFixedAspect(bool on) { mFixedAspect = on; }
   bool getFixedAspect() const { return mFixedAspect; }
   void setFixedForceAngle(F32 degrees);
   F32 getFixedForceAngle() const { return mFixedForceAngle; }
   void setParticleOrientationMode(OrientationMode mode) { mOrientationMode = mode; }
   OrientationMode getParticleOrientationMode() const { return mOrientationMode; }
   static OrientationMode orientationFromName(const char* label);
   static const char* orientationToName(OrientationMode mode);
   void setAlignAngleOffset(F32 v) { mAlignAngleOffset = v; }
   F32 getAlignAngleOffset() const { return mAlignAngleOffset; }
   void setAlignKeepAligned(bool on) { mAlignKeepAligned = on; }
   bool getAlignKeepAligned() const { return mAlignKeepAligned; }
   void setRandomAngleOffset(F32 v) { mRandomAngleOffset = v; }
   F32 getRandomAngleOffset() const { return mRandomAngleOffset; }
   void setRandomArc(F32 v) { mRandomArc = v; }
   F32 getRandomArc() const { return mRandomArc; }
   void setFixedAngleOffset(F32 v) { mFixedAngleOffset = v; }
   F32 getFixedAngleOffset() const { return mFixedAngleOffset; }
   void setEmitterType(EmitterType type) { mEmitterType = type; }
   EmitterType getEmitterType() const { return mEmitterType; }
   static EmitterType typeFromName(const char* label);
   static const char* typeToName(EmitterType type);
   bool setImageMap(const char* name, U32 frame);
   InternedString getImageMapName() const { return mImageMapName; }
   U32 getFrame() const { return mFrame; }
   bool setAnimationName(const char* name);
   InternedString getAnimationName() const { return mAnimationName; }
   bool getUsingAnimation() const { return mUsingAnimation; }
   void setPivotPoint(const plxVector& pivot);
   const plxVector& getPivotPoint() const { return mPivotPoint; }
   const plxVector* getPivotCorners() const { return mPivotCorners; }
   void setUseEffectEmission(bool on) { mUseEffectEmission = on; }
   bool getUseEffectEmission() const { return mUseEffectEmission; }
   void setLinkEmissionRotation(bool on) { mLinkEmissionRotation = on; }
   bool getLinkEmissionRotation() const { return mLinkEmissionRotation; }
   void setIntenseParticles(bool on) { mIntenseParticles = on; }
   bool getIntenseParticles() const { return mIntenseParticles; }
   void setSingleParticle(bool on);
   bool getSingleParticle() const { return mSingleParticle; }
   void setAttachPositionToEmitter(bool on);
   bool getAttachPositionToEmitter() const { return mAttachPosition; }
   void setAttachRotationToEmitter(bool on) { mAttachRotation = on; }
   bool getAttachRotationToEmitter() const { return mAttachRotation; }
   void setFirstInFrontOrder(bool on) { mFirstInFrontOrder = on; }
   bool getFirstInFrontOrder() const { return mFirstInFrontOrder; }
   /// Unknown factor names warn and fall back to alpha blending's factors.
   void setBlending(bool on, const char* srcName, const char* dstName);
   bool getBlending() const { return mBlending; }
   S32 getSrcBlendFactor() const { return mSrcBlendFactor; }
   S32 getDstBlendFactor() const { return mDstBlendFactor; }
   void setCollisionStatus(bool on) { mCollisionStatus = on; }
   bool getCollisionStatus() const { return mCollisionStatus; }
   bool loadEmitter(const char* file);
   bool saveEmitter(const char* file);

   F32 getEmissionTime() const { return mEmissionTime; }
   bool getEmissionStopped() const { return mEmissionStopped; }
   U32 getParticleCount() const { return mParticleCount; }
   U32 getPoolCapacity() const { return mBlocks.size() * kBlockSize; }
   /// The oldest live particle, or null; `next` runs to the newer ones until it
   /// comes back to the list head.
   Particle* firstParticle() { return mParticleCount ? mHead.next : nullptr; }
   bool isHead(const Particle* p) const { return p == &mHead; }

private:
   static constexpr U32 kBlockSize = 16;
   void resetSettings();
   Particle* allocateParticle();
   void createParticle(Particle& p);
   void freeParticle(Particle* p);
   void updateParticle(Particle& p, F32 lifeFraction, F32 elapsed);
   void computeCorners(Particle& p);
   static bool loadVersion(plxParticleEmitter& o, Stream& s, U32 version);
   static bool loadVersion1(plxParticleEmitter& o, Stream& s, const plxLoadContext&) { return loadVersion(o, s, 1); }
   static bool loadVersion2(plxParticleEmitter& o, Stream& s, const plxLoadContext&) { return loadVersion(o, s, 2); }
   static bool loadVersion3(plxParticleEmitter& o, Stream& s, const plxLoadContext&) { return loadVersion(o, s, 3); }
   static bool saveVersion3(plxParticleEmitter& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static const plxVersionTable<plxParticleEmitter>& streamVersionTable();

   InternedString mEmitterName;
   // Clears itself when the effect is deleted first.
   SimObjectPtr<plxParticleEffect> mParentEffect;
   bool mVisible = true;
   plxGraphField mGraphs[GraphCount];
   plxGraphTable mGraphTable;
   plxAnimationController mAnimationController;
   plxImageMapHandle mImageMap;
   U32 mFrame = 0;
   InternedString mImageMapName;
   InternedString mAnimationName;
   bool mUsingAnimation = false;
   U32 mSerialiseKey = 0;

   Vector<Particle*> mBlocks;
   Particle* mFreeList = nullptr;
   Particle mHead;
   U32 mParticleCount = 0;
};
