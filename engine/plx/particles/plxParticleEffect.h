#pragma once
// A scene object owning an ordered list of particle emitters and the
// effect-wide graphs that scale what each emitter does. It plays and stops
// them, ends itself by its life mode, and saves and loads itself with its
// emitters as an effect file.
#include "plx/core/plxSceneObject.h"
#include "plx/particles/plxGraphTable.h"

class plxParticleEmitter;

class plxParticleEffect : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   enum LifeMode : S32 { INFINITE = 0, CYCLE = 1, KILL = 2, STOP = 3 };
   enum Graph : U32
   {
      ParticleLifeScale, QuantityScale, SizeXScale, SizeYScale, SpeedScale, SpinScale, FixedForceScale,
      RandomMotionScale, VisibilityScale, EmissionForceBase, EmissionForceVar, EmissionAngleBase, EmissionAngleVar,
      EmissionArcBase, EmissionArcVar,
      GraphCount
   };
   /// The most emitters an effect's record holds: each is a Sim object of
   /// several KB made from as little as a hundred bytes of a file, so a read
   /// refuses more, and a save refuses an effect that has more.
   static constexpr U32 kMaxStreamEmitters = 4096;

   plxParticleEffect();
   ~plxParticleEffect() override;
   DECLARE_CONOBJECT(plxParticleEffect);
   static void declareFields();

   void resolveMountLinks() override;
   void safeDeleteObject() override;
   bool checkCollisionSend(F32 elapsed, plxCollisionStatus& status, plxDebugStats* debugStats) override;
   void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;
   bool fitsStream(const char* who) const override;

   bool playEffect(bool resetParticles);
   void stopEffect(bool waitForParticles, bool killEffect);
   /// The emitter's id, or 0 when a given emitter already belongs to an effect.
   S32 addEmitter(plxParticleEmitter* emitter);
   void removeEmitter(S32 emitterId, bool deleteEmitter);
   void clearEmitters();
   S32 findEmitterObject(const char* name) const;
   S32 getEmitterId(S32 index) const;
   U32 getEmitterCount() const { return mEmitters.size(); }
   plxParticleEmitter* getEmitter(U32 index) const;
   void moveEmitter(S32 from, S32 to);
   bool moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime);
   bool findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32& peakCount, F32& peakTime);
   void setEffectLifeMode(LifeMode mode, F32 time);
   LifeMode getEffectLifeMode() const { return mLifeMode; }
   F32 getEffectTime() const { return mEffectTime; }
   static LifeMode lifeModeFromName(const char* label);
   static const char* lifeModeToName(LifeMode mode);
   bool loadEffect(const char* file);
   bool saveEffect(const char* file);
   void setEffectCollisionStatus(bool on) { mUseEffectCollisions = on; }
   bool getEffectCollisionStatus() const { return mUseEffectCollisions; }

   plxGraphTable& graphs() { return mGraphTable; }
   const plxGraphField& graph(Graph g) const { return mGraphs[g]; }
   plxGraphField& graph(Graph g) { return mGraphs[g]; }
   F32 getEffectAge() const { return mEffectAge; }
   bool getPlaying() const { return mPlaying; }
   bool getWaiting() const { return mWaiting; }
   bool getKillWhenStopped() const { return mKillWhenStopped; }
   InternedString getEffectFile() const { return mEffectFile; }

private:
   struct EmitterEntry
   {
      S32 id;
      plxParticleEmitter* emitter;
   };
   plxParticleEmitter* lookUp(const EmitterEntry& entry) const;
   /// A new emitter of this effect, named with the next emitter number, not
   /// yet in its list.
   plxParticleEmitter* makeEmitter();
   void finishStop(bool killEffect);
   bool fastForward(const char* method, const char* timeName, F32 time, F32 timeStep, bool limited,
                    U32 peakLimit, U32& peakCount, F32& peakTime);
   static bool loadVersion(plxParticleEffect& o, Stream& s, bool hasCollisions);
   static bool loadVersion1(plxParticleEffect& o, Stream& s, const plxLoadContext&) { return loadVersion(o, s, false); }
   static bool loadVersion2(plxParticleEffect& o, Stream& s, const plxLoadContext&) { return loadVersion(o, s, true); }
   static bool saveVersion2(plxParticleEffect& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static const plxVersionTable<plxParticleEffect>& streamVersionTable();

   InternedString mEffectFile;
   Vector<EmitterEntry> mEmitters;
   bool mPlaying = false;
   F32 mEffectAge = 0.0f;
   F32 mEffectTime = 0.0f;
   bool mGraphsMade = false;
   bool mWaiting = false;
   bool mKillWhenStopped = false;
   bool mUseEffectCollisions = true;
   S32 mNextEmitterNumber = 1;
   plxGraphField mGraphs[GraphCount];
   plxGraphTable mGraphTable;
   LifeMode mLifeMode = INFINITE;
   U32 mSerialiseKey = 0;
};
