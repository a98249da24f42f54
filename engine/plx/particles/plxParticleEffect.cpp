/*
 * Runs a particle effect: an ordered list of emitters that are played, advanced, drawn, collided
 * and saved together, plus graphs that belong to the effect as a whole. playEffect starts the
 * emitters, and integrateObject then advances them each tick and applies the life mode once the
 * effect's time is up. A stop either frees the particles at once or sets mWaiting and lets the
 * tick finish it when none are left. Emitters are held by object id and looked up on every use, so
 * each loop has to cope with one that has gone. Loading builds a complete second set before it
 * replaces the current one.
 */
#include "plx/particles/plxParticleEffect.h"

#include "base/log.h"
#include "base/str.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/profiler.h"
#include "plx/content/plxContentStream.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/particles/plxParticleEmitter.h"
#include "script/console.h"
#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(plxParticleEffect);

namespace
{
// Each row gives name, longest time, lowest value, highest value and default: emissionforce_base
// runs to time 1000, stays within -1000 to 1000 and defaults to 5. The names are written into
// effect files and a read refuses unknown ones, so renaming a row makes older files fail to load.
// A missing row would be filled with zeros and leave a null name for the lookup to compare.
const plxGraphTable::Bounds kEffectGraphs[plxParticleEffect::GraphCount] = {
   {"particlelife_scale", 1000, 0, 100, 1},      {"quantity_scale", 1000, 0, 100, 1},
   {"sizex_scale", 1000, 0, 100, 1},             {"sizey_scale", 1000, 0, 100, 1},
   {"speed_scale", 1000, 0, 100, 1},             {"spin_scale", 1000, -100, 100, 1},
   {"fixedforce_scale", 1000, -100, 100, 1},     {"randommotion_scale", 1000, 0, 100, 1},
   {"visibility_scale", 1000, 0, 100, 1},        {"emissionforce_base", 1000, -1000, 1000, 5},
   {"emissionforce_var", 1000, 0, 2000, 0},      {"emissionangle_base", 1000, -3600, 3600, 0},
   {"emissionangle_var", 1000, 0, 720, 0},       {"emissionarc_base", 1000, 0, 360, 360},
   {"emissionarc_var", 1000, 0, 720, 0},
};

// Goes through SimObject because a void pointer must first return to the type it was made from;
// casting straight to the effect would give a wrong address if the SimObject part did not sit at
// its start.
plxParticleEffect* self(void* object)
{
   return static_cast<plxParticleEffect*>(static_cast<SimObject*>(object));
}

// When the script path cannot be expanded the name is used as given, cut to 1023 characters. The
// last byte is set by hand so that a cut name still ends.
void expandName(char (&path)[1024], const char* file)
{
   if (!Con::expandScriptFilename(path, sizeof(path), file)) {
      Str::copyN(path, file, sizeof(path) - 1);
      path[sizeof(path) - 1] = 0;
   }
}

// The position of a name is its LifeMode value, which is also the number saved in effect files, so
// the order here must follow the enum.
const char* const kLifeModeNames[] = {"INFINITE", "CYCLE", "KILL", "STOP"};
}

plxParticleEffect::plxParticleEffect()
   : mEffectFile(StringTable->insert("")), mGraphTable("plxParticleEffect", mGraphs, kEffectGraphs, GraphCount)
{
   // Particles leave the effect's area: it is drawn and found without a bounds test.
   alwaysInScope = true;
   mGraphTable.bound();
   stopEffect(false, false);
   // Set last, because finishStop calls the script's onStopEffect only when this is true; a stop
   // during construction stays silent.
   mGraphsMade = true;
}

plxParticleEffect::~plxParticleEffect()
{
   // Being destroyed is not a stop the scripts hear of.
   mPlaying = false;
   // With mPlaying false the stop inside clearEmitters returns at once, so no onStopEffect is
   // called, while the emitters are still deleted.
   clearEmitters();
}

void plxParticleEffect::declareFields()
{
   static EnumTable::Enums modes[] = {{INFINITE, "INFINITE"}, {CYCLE, "CYCLE"}, {KILL, "KILL"}, {STOP, "STOP"}};
   static EnumTable modeTable(4, modes);
   typedef plxParticleEffect O;
   const AbstractClassRep::GetDataNotify get = &AbstractClassRep::defaultGetNotify;
   addAccessorField("effectFile", TypeString, Offset(mEffectFile, O),
                    [](void* o, const char* d) {
                       plxParticleEffect* e = self(o);
                       // Loading needs a scene, so an effect outside one first joins the default
                       // scene. If there is none, only the file name is kept and nothing is
                       // loaded.
                       if (!e->getSceneGraph()) {
                          plxSceneGraph* scene = plxSceneGraph::getDefaultSceneGraph();
                          if (!scene) {
                             e->mEffectFile = fieldText(d);
                             return false;
                          }
                          scene->addToScene(e);
                       }
                       e->loadEffect(d);
                       return false;
                    },
                    get);
   addAccessorField("useEffectCollisions", TypeBool, Offset(mUseEffectCollisions, O),
                    [](void* o, const char* d) {
                       self(o)->mUseEffectCollisions = Str::toBool(d);
                       return false;
                    },
                    get);
   addAccessorField("effectMode", TypeEnum, Offset(mLifeMode, O),
                    [](void* o, const char* d) {
                       // Text that matches no mode name sets INFINITE.
                       self(o)->mLifeMode = lifeModeFromName(d);
                       return false;
                    },
                    get, 1, &modeTable);
   addAccessorField("effectTime", TypeF32, Offset(mEffectTime, O),
                    [](void* o, const char* d) {
                       // Negative times become 0, and so does text that does not start with a
                       // number, since atof returns 0 for it.
                       self(o)->mEffectTime = plxMath::getMax(F32(atof(d)), 0.0f);
                       return false;
                    },
                    get);
   Parent::declareFields();
}

plxParticleEffect::LifeMode plxParticleEffect::lifeModeFromName(const char* label)
{
   // Case is ignored, so "cycle" gives CYCLE.
   for (S32 i = 0; i < 4; i++)
      if (!Str::compareNoCase(label, kLifeModeNames[i]))
         return LifeMode(i);
   return INFINITE;
}

const char* plxParticleEffect::lifeModeToName(LifeMode mode)
{
   // The unsigned cast turns a negative mode into a large number, so one comparison catches values
   // below and above the range.
   return U32(mode) < 4 ? kLifeModeNames[mode] : "INFINITE";
}

// The cast also gives null when the id belongs to an object of another class. Callers must test
// the result each time and not keep it.
plxParticleEmitter* plxParticleEffect::lookUp(const EmitterEntry& entry) const
{
   // By id: an emitter deleted behind the effect's back is skipped, not touched.
   return dynamic_cast<plxParticleEmitter*>(Sim::findObject(entry.id));
}

plxParticleEmitter* plxParticleEffect::getEmitter(U32 index) const
{
   return index < mEmitters.size() ? lookUp(mEmitters[index]) : nullptr;
}

// ==========================================================================
// Play and stop
// ==========================================================================
bool plxParticleEffect::playEffect(bool resetParticles)
{
   if (mEmitters.empty()) {
      Con::warnf("plxParticleEffect::playEffect() - Cannot Play; no emitters!");
      return false;
   }
   if (!getSceneGraph()) {
      Con::warnf("plxParticleEffect::playEffect() - Cannot Play; not in a scene!");
      return false;
   }
   // Starting the age again is what makes CYCLE work: the tick calls this method each time the
   // effect's time runs out.
   mEffectAge = 0.0f;
   for (const EmitterEntry& entry : mEmitters)
      if (plxParticleEmitter* emitter = lookUp(entry))
         emitter->play(resetParticles);
   // Playing again also cancels a stop that was waiting for particles, along with any deletion
   // that was to follow it.
   mWaiting = mKillWhenStopped = false;
   mPlaying = true;
   // Holds off safe deletion while particles are alive; finishStop sets it back to true.
   setSafeDeleteReady(false);
   return true;
}

void plxParticleEffect::stopEffect(bool waitForParticles, bool killEffect)
{
   // A request to kill goes on even when nothing is playing, so a stopped effect can still be
   // deleted this way.
   if (!mPlaying && !killEffect)
      return;
   // The emitters stop making particles but the living ones carry on. The effect still counts as
   // playing, so integrateObject keeps advancing it and calls back without the wait once the count
   // is 0.
   if (waitForParticles) {
      for (const EmitterEntry& entry : mEmitters)
         if (plxParticleEmitter* emitter = lookUp(entry))
            emitter->stopEmitting();
      mWaiting = true;
      // Only ever set here, not cleared: a later waiting stop without killEffect leaves an earlier
      // request to delete standing.
      if (killEffect)
         mKillWhenStopped = true;
      return;
   }
   finishStop(killEffect);
}

void plxParticleEffect::finishStop(bool killEffect)
{
   for (const EmitterEntry& entry : mEmitters)
      if (plxParticleEmitter* emitter = lookUp(entry))
         emitter->freeAllParticles();
   mEffectAge = 0.0f;
   // The flags must be cleared before the two calls below. onStopEffect then finds a stopped
   // effect that it may start again, and safeDeleteObject would return without doing anything if
   // mKillWhenStopped were still set.
   mWaiting = mKillWhenStopped = mPlaying = false;
   setSafeDeleteReady(true);
   if (mGraphsMade && isProperlyAdded() && hasMethod("onStopEffect"))
      Con::executefObject(this, 1, "onStopEffect");
   if (killEffect)
      safeDeleteObject();
}

void plxParticleEffect::safeDeleteObject()
{
   // Deletion is already due when the particles run out, so a repeated request changes nothing.
   if (mKillWhenStopped)
      return;
   if (mPlaying) {
      stopEffect(true, true);
      // Still playing: the tick deletes it once the last particle has gone.
   }
   Parent::safeDeleteObject();
}

void plxParticleEffect::resolveMountLinks()
{
   // Starts from age 0 with particles reset, which replaces any playing state that was loaded.
   // Without emitters or a scene it only warns, and that state stays.
   playEffect(true);
   Parent::resolveMountLinks();
}

// ==========================================================================
// Tick, drawing and collisions
// ==========================================================================
void plxParticleEffect::integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   Parent::integrateObject(sceneTime, elapsed, debugStats);
   if (!mPlaying)
      return;
   mEffectAge += elapsed;
   U32 particles = 0;
   for (U32 i = 0; i < mEmitters.size(); i++) {
      plxParticleEmitter* emitter = lookUp(mEmitters[i]);
      // A hidden emitter is neither advanced nor counted. A waiting effect whose last particles
      // belong to hidden emitters therefore ends at once, and finishStop frees them.
      if (emitter && emitter->getVisible()) {
         emitter->integrate(sceneTime, elapsed, debugStats);
         particles += emitter->getParticleCount();
      }
   }
   // The time is tested once per tick and the excess is dropped: with an effect time of 1 and
   // ticks of 0.3, the ages are 0.3, 0.6, 0.9 and 1.2, so CYCLE restarts at 1.2 with age 0. A
   // waiting effect is left out, or its mode would act again on every tick.
   if (!mWaiting && mEffectTime <= mEffectAge) {
      switch (mLifeMode) {
      case CYCLE:
         playEffect(true);
         break;
      case KILL: {
         // While a level-builder window shows the scene the effect is being
         // edited: it stops but stays.
         plxSceneGraph* scene = getSceneGraph();
         stopEffect(true, !(scene && scene->getEditCount() > 0));
         break;
      }
      case STOP:
         stopEffect(true, false);
         break;
      default:
         break;
      }
   }
   // Comes after the switch, so an effect whose time is up with no particle alive ends in this
   // same tick. The flag is passed by value, which keeps the request to delete when finishStop
   // clears the field.
   if (mWaiting && particles == 0)
      stopEffect(false, mKillWhenStopped);
}

void plxParticleEffect::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   if (!mPlaying)
      return;
   // Goes from last to first, so emitter 0 is drawn last; moveEmitter therefore also changes the
   // drawing order.
   for (U32 i = mEmitters.size(); i-- > 0;) {
      plxParticleEmitter* emitter = lookUp(mEmitters[i]);
      if (emitter && emitter->getVisible())
         emitter->render();
   }
   Parent::renderObject(viewPort, viewIntersection);
}

bool plxParticleEffect::checkCollisionSend(F32 elapsed, plxCollisionStatus& status, plxDebugStats* debugStats)
{
   // The effect collides either as one object, through the parent, or particle by particle below.
   // In the second case status is left untouched and the result is false, so hits are made known
   // only through the script call.
   if (mUseEffectCollisions)
      return Parent::checkCollisionSend(elapsed, status, debugStats);
   PROFILE_SCOPE(PLX_plxParticleEffect_checkCollisionSend);
   bool any = false;
   for (U32 i = 0; i < mEmitters.size(); i++) {
      plxParticleEmitter* emitter = lookUp(mEmitters[i]);
      // The |= runs the check for every visible emitter with collisions on, even after a hit; a
      // short-circuiting || would skip the rest. Scripts get one call however many particles hit.
      if (emitter && emitter->getVisible() && emitter->getCollisionStatus())
         any |= emitter->checkParticleCollisions(this, elapsed);
   }
   if (any && hasMethod("onParticleCollision"))
      Con::executefObject(this, 1, "onParticleCollision");
   return false;
}

// ==========================================================================
// Emitter list
// ==========================================================================
S32 plxParticleEffect::addEmitter(plxParticleEmitter* emitter)
{
   if (emitter) {
      // One owner per emitter: a second effect would delete it a second time.
      if (emitter->getParentEffect()) {
         Con::warnf("plxParticleEffect::addEmitter() - Emitter already belongs to an Effect! (%d)",
                    S32(emitter->getId()));
         return 0;
      }
   }
   // The list changes only while stopped, since a newcomer would not have been started with the
   // others. The stop is immediate and frees all living particles.
   if (mPlaying)
      stopEffect(false, false);
   if (!emitter)
      emitter = makeEmitter();
   else {
      // An emitter made by script has no parent and no bounded graphs yet.
      emitter->attach(this);
   }
   mEmitters.push_back(EmitterEntry{S32(emitter->getId()), emitter});
   return S32(emitter->getId());
}

// Makes a registered, attached and named emitter but does not put it in mEmitters. The caller does
// that, which lets loadVersion build emitters beside the current ones and drop them if the read
// fails.
plxParticleEmitter* plxParticleEffect::makeEmitter()
{
   plxParticleEmitter* emitter = new plxParticleEmitter;
   emitter->registerObject();
   char name[32];
   // The number goes up with each emitter made and is not given back on removal: after Emitter_0
   // and Emitter_1, removing the second and adding another gives Emitter_2.
   Str::format(name, sizeof(name), "Emitter_%d", mNextEmitterNumber++);
   emitter->attach(this);
   emitter->setEmitterName(name);
   return emitter;
}

void plxParticleEffect::removeEmitter(S32 emitterId, bool deleteEmitter)
{
   for (U32 i = 0; i < mEmitters.size(); i++) {
      if (mEmitters[i].id != emitterId)
         continue;
      if (mPlaying)
         stopEffect(false, false);
      plxParticleEmitter* emitter = lookUp(mEmitters[i]);
      // The entry goes before the emitter does, so the list does not name an object that is being
      // deleted. An entry whose emitter has already gone can be removed in the same way.
      mEmitters.erase(i);
      if (emitter && deleteEmitter)
         emitter->deleteObject();
      return;
   }
   Con::warnf("plxParticleEffect::removeEmitter() - Invalid Emitter Id! (%d)", emitterId);
}

void plxParticleEffect::clearEmitters()
{
   stopEffect(false, false);
   Vector<EmitterEntry> entries;
   // The entries move to a local list first, so anything that reaches this effect while an emitter
   // is being deleted finds an empty list and not one that is being walked.
   entries.swap(mEmitters);
   for (const EmitterEntry& entry : entries)
      if (plxParticleEmitter* emitter = lookUp(entry))
         emitter->deleteObject();
}

S32 plxParticleEffect::findEmitterObject(const char* name) const
{
   // Names are interned, so equal names share one address and the loop can compare pointers.
   InternedString wanted = StringTable->insert(name);
   for (const EmitterEntry& entry : mEmitters) {
      plxParticleEmitter* emitter = lookUp(entry);
      if (emitter && emitter->getEmitterName() == wanted)
         return entry.id;
   }
   // Not found is -1 here, while getEmitterId answers a bad index with 0.
   return -1;
}

S32 plxParticleEffect::getEmitterId(S32 index) const
{
   if (index < 0 || index >= S32(mEmitters.size())) {
      Con::warnf("plxParticleEffect::getEmitterId() - Invalid Emitter Index (%d)", index);
      return 0;
   }
   return mEmitters[index].id;
}

void plxParticleEffect::moveEmitter(S32 from, S32 to)
{
   if (from < 0 || from >= S32(mEmitters.size())) {
      Con::warnf("plxParticleEffect::moveEmitter() - Invalid From-Emitter-Index (%d)", from);
      return;
   }
   if (to < 0 || to >= S32(mEmitters.size())) {
      Con::warnf("plxParticleEffect::moveEmitter() - Invalid To-Emitter-Index (%d)", to);
      return;
   }
   const EmitterEntry entry = mEmitters[from];
   mEmitters.erase(U32(from));
   // The target is the position after the move. With A, B, C, D, moving 0 to 2 first leaves B, C,
   // D and then gives B, C, A, D. Moving to the last index appends, because the list is one
   // shorter by then.
   mEmitters.insert(U32(to), entry);
}

// ==========================================================================
// Fast-forward
// ==========================================================================
bool plxParticleEffect::fastForward(const char* method, const char* timeName, F32 time, F32 timeStep, bool limited,
                                    U32 peakLimit, U32& peakCount, F32& peakTime)
{
   if (mEmitters.empty()) {
      Con::warnf("plxParticleEffect::%s() - Cannot Play; no emitters!", method);
      return false;
   }
   if (!getSceneGraph()) {
      Con::warnf("plxParticleEffect::%s() - Cannot Play; not in a scene!", method);
      return false;
   }
   if (time < 0.0f || !plxMath::isFinite(time)) {
      Con::warnf("plxParticleEffect::%s() - %s is invalid!", method, timeName);
      return false;
   }
   if (plxMath::isNearZero(timeStep) || timeStep > time || !plxMath::isFinite(timeStep)) {
      Con::warnf("plxParticleEffect::%s() - Time-Step is invalid!", method);
      return false;
   }
   // Starts as playEffect does, but only after all the checks, so a refused call leaves a running
   // effect alone and its warnings carry the calling method's name.
   mEffectAge = 0.0f;
   for (const EmitterEntry& entry : mEmitters)
      if (plxParticleEmitter* emitter = lookUp(entry))
         emitter->play(true);
   mWaiting = mKillWhenStopped = false;
   mPlaying = true;
   setSafeDeleteReady(false);

   // The time is split into whole steps and a rest: time 1 with step 0.3 gives 3 steps and a rest
   // of about 0.1. The loop runs once more than steps to cover that rest, which is close to 0 when
   // the division is even.
   const U32 steps = U32(std::floor(time / timeStep));
   const F32 rest = time - timeStep * F32(steps);
   plxDebugStats& stats = getSceneGraph()->getDebugStats();
   stats.reset();
   peakCount = 0;
   peakTime = 0.0f;
   F32 t = 0.0f;
   for (U32 i = 0; i <= steps; i++) {
      const F32 step = i < steps ? timeStep : rest;
      t += step;
      U32 total = 0;
      for (const EmitterEntry& entry : mEmitters)
         if (plxParticleEmitter* emitter = lookUp(entry)) {
            // Hidden emitters are advanced and counted too, unlike in integrateObject. The life
            // mode is not looked at and mEffectAge stays 0, so the effect's own time starts with
            // the next tick.
            emitter->integrate(t, step, &stats);
            total += emitter->getParticleCount();
         }
      if (total > peakCount) {
         // Going over the limit in a whole step ends the search with the peak found so far: with a
         // limit of 100 and counts of 40, 90 and 130, the result is 90 at the second step's time.
         // In the final rest step the count is just not recorded.
         if (limited && total > peakLimit) {
            if (i < steps) {
               stopEffect(false, false);
               return true;
            }
            continue;
         }
         peakCount = total;
         peakTime = t;
      }
   }
   // A peak search leaves the effect stopped with its particles freed, while moveEffectTo leaves
   // it playing at the point reached.
   if (limited)
      stopEffect(false, false);
   return true;
}

bool plxParticleEffect::moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime)
{
   // The peak limit of 0 is not used, because the false before it turns the limit off.
   return fastForward("MoveEffectTo", "Move-Time", moveTime, timeStep, false, 0, peakCount, peakTime);
}

bool plxParticleEffect::findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32& peakCount, F32& peakTime)
{
   return fastForward("findParticlePeak", "Search-Time", searchTime, timeStep, true, peakLimit, peakCount, peakTime);
}

void plxParticleEffect::setEffectLifeMode(LifeMode mode, F32 time)
{
   mLifeMode = mode;
   // INFINITE does not use a time, so 0 is stored whatever was passed.
   mEffectTime = mode == INFINITE ? 0.0f : time;
}

// ==========================================================================
// Effect files
// ==========================================================================
bool plxParticleEffect::loadEffect(const char* file)
{
   if (!getSceneGraph()) {
      Con::warnf("plxParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!");
      return false;
   }
   char path[1024];
   expandName(path, file);
   Stream* stream = ResourceManager->openStream(path);
   if (!stream) {
      Con::warnf("plxParticleEffect::loadEffect() - Could not Open File '%s' for Effect Load.", path);
      return false;
   }
   const bool loaded = loadStream(*stream, plxLoadContext{getSceneGraph(), nullptr, false});
   // Closed before the result is tested, so a failed load releases the stream as well.
   ResourceManager->closeStream(stream);
   if (!loaded) {
      Con::warnf("plxParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!");
      return false;
   }
   setLifetime(0.0f);
   // Set only after a successful load, and to the expanded path; a failed load keeps the earlier
   // name.
   mEffectFile = fieldText(path);
   return true;
}

bool plxParticleEffect::saveEffect(const char* file)
{
   if (!getSceneGraph()) {
      Con::warnf("plxParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!");
      return false;
   }
   // Checked before the file is opened or the effect stopped, so a refusal disturbs neither.
   if (!fitsStream("plxParticleEffect::saveEffect()"))
      return false;
   char path[1024];
   expandName(path, file);
   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, path)) {
      Con::warnf("plxParticleEffect::saveEffect() - Could not open File '%s' for Effect Save.", path);
      return false;
   }
   // The playing state is part of the record, so an effect that is playing is stopped first and
   // the file describes one at rest. This waits until the file is open, so a path that cannot be
   // written does not interrupt the effect.
   stopEffect(false, false);
   bool saved = saveStream(stream, getSceneGraph()->nextSerialiseKey(), 0);
   // Kept only whole: a failed save leaves the file it was to replace.
   if (!saved)
      stream.discard();
   else
      saved = stream.close();
   // Closing can fail too, so its result counts as part of the save.
   if (!saved) {
      Con::warnf("plxParticleEffect::saveEffect() - Error Saving Effect/Emitter(s)!");
      return false;
   }
   if (hasMethod("onEffectSaved"))
      Con::executefObject(this, 1, "onEffectSaved");
   return true;
}

// ==========================================================================
// The "2DPF" stream
// ==========================================================================
const plxVersionTable<plxParticleEffect>& plxParticleEffect::streamVersionTable()
{
   // Version 1 has no save function, so it can still be read but new records are written as
   // version 2, which adds the collision flag. A new version needs its own row here and a higher
   // row count in the table below.
   static const plxVersionHandler<plxParticleEffect> rows[] = {
      {1, false, &plxParticleEffect::loadVersion1, nullptr},
      {2, false, &plxParticleEffect::loadVersion2, &plxParticleEffect::saveVersion2},
   };
   static const plxVersionTable<plxParticleEffect> table{"plxParticleEffect", plxHeaderId("2DPF"), rows, 2};
   return table;
}

bool plxParticleEffect::saveStream(Stream& stream, U32 key, S32 id)
{
   // When the key cannot be claimed nothing is written, and that counts as success.
   if (!plxStreamHeader::claimKey(mSerialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxParticleEffect::loadStream(Stream& stream, const plxLoadContext& context)
{
   return loadStreamOrKeep(stream, context, [&] { return streamVersionTable().load(*this, stream, context); });
}

bool plxParticleEffect::fitsStream(const char* who) const
{
   // Only emitters that still exist are counted, because saveVersion2 writes only those.
   U32 live = 0;
   for (const EmitterEntry& entry : mEmitters)
      if (lookUp(entry))
         live++;
   if (live > kMaxStreamEmitters) {
      Con::warnf("%s - Cannot save %u emitters: an effect file holds at most %u emitters!", who, live,
                 kMaxStreamEmitters);
      return false;
   }
   if (!mGraphTable.fitsStream(who))
      return false;
   for (const EmitterEntry& entry : mEmitters)
      if (plxParticleEmitter* emitter = lookUp(entry))
         if (!emitter->fitsStream(who))
            return false;
   return true;
}

bool plxParticleEffect::saveVersion2(plxParticleEffect& o, Stream& s, U32 key, S32)
{
   Vector<plxParticleEmitter*> live;
   for (const EmitterEntry& entry : o.mEmitters)
      if (plxParticleEmitter* emitter = o.lookUp(entry))
         live.push_back(emitter);
   // Tested again here because saveStream can be called without going through saveEffect and its
   // check.
   if (live.size() > kMaxStreamEmitters) {
      Con::warnf("plxParticleEffect::saveStream() - Cannot save %u emitters: an effect file holds at most %u emitters!",
                 live.size(), kMaxStreamEmitters);
      return false;
   }
   // The order is graphs, collision flag, emitter count, emitters, then playing state. loadVersion
   // reads in this order, so the two must change together.
   if (!o.mGraphTable.write(s, key) || !s.write(o.mUseEffectCollisions))
      return false;
   // The count matches the records that follow, so a reader never runs short.
   if (!s.write(U32(live.size())))
      return false;
   for (plxParticleEmitter* emitter : live)
      if (!emitter->saveStream(s, key, 0))
         return false;
   return s.write(o.mPlaying) && s.write(o.mEffectAge) && s.write(o.mWaiting) && s.write(o.mKillWhenStopped) &&
          s.write(S32(o.mLifeMode)) && s.write(o.mEffectTime);
}

bool plxParticleEffect::loadVersion(plxParticleEffect& o, Stream& s, bool hasCollisions)
{
   // The whole record is read aside before the effect takes any of it: its
   // emitters are made and read beside the effect's own, so a record refused
   // part-way leaves the emitters, the graphs and the settings as they were.
   plxGraphField graphs[GraphCount];
   // The spare graphs start as copies of the effect's own, so a graph the record does not name
   // keeps its present keys.
   plxGraphTable table(o.mGraphTable, graphs);
   if (!table.read(s))
      return false;
   bool useCollisions = o.mUseEffectCollisions;
   if (hasCollisions && !s.read(&useCollisions))
      return false;
   U32 count = 0;
   // The count is held to the limit and to the bytes left before any emitter is made, so a damaged
   // count fails here and not after a long run of useless work.
   if (!s.read(&count) || count > kMaxStreamEmitters || !s.canHold(count, plxParticleEmitter::kLeastStreamRecord))
      return false;
   const S32 firstNumber = o.mNextEmitterNumber;
   Vector<plxParticleEmitter*> made;
   bool ok = true;
   for (U32 i = 0; ok && i < count; i++) {
      plxParticleEmitter* emitter = o.makeEmitter();
      // Listed before it is read, so the failure path below also deletes the emitter that failed.
      made.push_back(emitter);
      if (!emitter->isProperlyAdded()) {
         Con::warnf("plxParticleEmitter::loadStream - Unable to properly add emitter from disk");
         ok = false;
      } else if (!emitter->loadStream(s, plxLoadContext{}))
         ok = false;
      else if (!*emitter->getEmitterName()) {
         // An emitter saved without a name is named after its place in the record, so the third
         // one becomes Emitter_2. This replaces the running number that makeEmitter gave it.
         char name[32];
         Str::format(name, sizeof(name), "Emitter_%d", S32(i));
         emitter->setEmitterName(name);
      }
   }
   bool playing = false, waiting = false, killWhenStopped = false;
   F32 age = 0.0f, effectTime = 0.0f;
   S32 mode = 0;
   // Reading stops at the first failure, and an earlier failed emitter skips these fields
   // altogether.
   ok = ok && s.read(&playing) && s.read(&age) && s.read(&waiting) && s.read(&killWhenStopped) && s.read(&mode) &&
        s.read(&effectTime);
   if (!ok) {
      for (plxParticleEmitter* emitter : made)
         emitter->deleteObject();
      // makeEmitter moved the number on, so a failed load puts it back: from 5, three new emitters
      // make it 8, and it returns to 5.
      o.mNextEmitterNumber = firstNumber;
      return false;
   }

   // All of it was read: the effect takes it.
   o.clearEmitters();
   // clearEmitters has to come before this and before the fields below: it would delete the new
   // emitters, and its stop would reset the playing state just loaded.
   for (plxParticleEmitter* emitter : made)
      o.mEmitters.push_back(EmitterEntry{S32(emitter->getId()), emitter});
   // Copies the graphs and points the selection into the effect's own array, since the spare
   // graphs end with this function.
   o.mGraphTable.assign(table);
   o.mUseEffectCollisions = useCollisions;
   o.mPlaying = playing;
   o.mEffectAge = age;
   o.mWaiting = waiting;
   o.mKillWhenStopped = killWhenStopped;
   // A stored number outside the enum, such as 7, becomes INFINITE.
   o.mLifeMode = (mode >= INFINITE && mode <= STOP) ? LifeMode(mode) : INFINITE;
   o.mEffectTime = effectTime;
   // Keeps the rule of playEffect and finishStop: the effect is ready for safe deletion exactly
   // when it is not playing.
   o.setSafeDeleteReady(!o.mPlaying);
   return true;
}
