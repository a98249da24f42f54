// Script face of plxParticleEffect.
#include "plx/particles/plxGraphMethods.h"
#include "plx/particles/plxParticleEffect.h"
#include "plx/particles/plxParticleEmitter.h"
#include "script/console.h"

DefineConsoleLibrary(plxParticleEffectFunctions)

namespace
{
typedef plxParticleEffect O;
typedef plxMethods<O> M;

// Packs a search result into one text for script: 250 particles at time 1.5 read "true 250
// 1.500000". Failure is the bare word "false", without count or time, so a script must test the
// first word before it reads the others.
const char* peakResult(bool ok, U32 count, F32 time)
{
   return ok ? plxResult::format(64, "%s %d %f", "true", S32(count), time) : "false";
}

// The two numbers that close a row are the fewest and the most arguments script may pass. With 1,
// 2 removeEmitter needs the emitter id, while the delete flag may be left out and then counts as
// true.
const plxMethod kMethods[] = {
   M::row("addEmitter",
          [](O* o, const plxArgs& a) -> S32 {
             // An unknown name and an object of another class both end as null here, just like a
             // call without an argument, so addEmitter meets one case for all three.
             plxParticleEmitter* emitter =
                a.has(0) ? dynamic_cast<plxParticleEmitter*>(Sim::findObject(a[0])) : nullptr;
             return o->addEmitter(emitter);
          },
          "(emitter) - Adds an Emitter to the Effect creating a new one if necessary.", 0, 1),
   M::row("removeEmitter", [](O* o, const plxArgs& a) { o->removeEmitter(a.getInt(0), a.getBool(1, true)); },
          "(emitterObject, deleteEmitter) - Removes an Emitter from the Effect.", 1, 2),
   M::row("clearEmitters", [](O* o, const plxArgs&) { o->clearEmitters(); }, "Clear all Emitters from the Effect.", 0,
          0),
   M::row("getEmitterCount", [](O* o, const plxArgs&) { return S32(o->getEmitterCount()); },
          "Gets Emitter Count for Effect.", 0, 0),
   M::row("findEmitterObject", [](O* o, const plxArgs& a) { return o->findEmitterObject(a[0]); },
          "(emitterName$) - Finds Emitter Object by name from Effect.", 1, 1),
   M::row("getEmitterObject", [](O* o, const plxArgs& a) { return o->getEmitterId(a.getInt(0)); },
          "(emitterIndex) - Gets Emitter Object from Effect.", 1, 1),
   M::row("moveEmitter", [](O* o, const plxArgs& a) { o->moveEmitter(a.getInt(0), a.getInt(1)); },
          "(fromEmitterIndex, toEmitterIndex) - Moves the Emitter Object.", 2, 2),
   M::row("findParticlePeak",
          [](O* o, const plxArgs& a) -> const char* {
             // Both are out parameters of the search. They start at zero so that peakResult is
             // handed defined values even if the search fails before writing them.
             U32 count = 0;
             F32 time = 0.0f;
             const bool ok = o->findParticlePeak(a.getFloat(0), a.getFloat(1), U32(a.getInt(2)), count, time);
             return peakResult(ok, count, time);
          },
          "(searchTime, timeStep, peakLimit) - Find Particle Peak-Time.", 3, 3),
   M::row("moveEffectTo",
          [](O* o, const plxArgs& a) -> const char* {
             U32 count = 0;
             F32 time = 0.0f;
             const bool ok = o->moveEffectTo(a.getFloat(0), a.getFloat(1), count, time);
             return peakResult(ok, count, time);
          },
          "(moveTime, timeStep) - Move Effect-Time To.", 2, 2),
   M::row("playEffect", [](O* o, const plxArgs& a) { return o->playEffect(a.getBool(0, true)); },
          "(resetParticles?) - Plays the Particle Effect.", 0, 1),
   M::row("stopEffect", [](O* o, const plxArgs& a) { o->stopEffect(a.getBool(0, true), a.getBool(1, false)); },
          "([waitForParticles?, killEffect?]) - Stops the Particle Effect.", 0, 2),
   M::row("setEffectLifeMode",
          [](O* o, const plxArgs& a) {
             const O::LifeMode mode = O::lifeModeFromName(a[0]);
             // CYCLE and KILL are the modes that need a time. Both checks come before the effect
             // is touched, so a refused call leaves its mode and time as they were.
             if (mode == O::CYCLE || mode == O::KILL) {
                if (!a.has(1)) {
                   Con::warnf("plxParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!");
                   return;
                }
                // The negated comparison refuses NaN along with zero and negative times; a test
                // for <= 0 would let NaN through.
                if (!(a.getFloat(1) > 0.0f)) {
                   Con::warnf(
                      "plxParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!");
                   return;
                }
             }
             // STOP without a time stops at once, after the first tick.
             o->setEffectLifeMode(mode, a.getFloat(1, 0.0f));
          },
          "(lifeMode, [time]) - Sets the Effect Life Mode/Time.", 1, 2),
   M::row("getEffectLifeMode",
          [](O* o, const plxArgs&) -> const char* {
             // Mode and time share one string, such as "CYCLE 2.500000", in the order
             // setEffectLifeMode takes them.
             return plxResult::format(128, "%s %f", O::lifeModeToName(o->getEffectLifeMode()), o->getEffectTime());
          },
          "Gets the Effect Life Mode.", 0, 0),
   M::row("setEffectCollisionStatus", [](O* o, const plxArgs& a) { o->setEffectCollisionStatus(a.getBool(0)); },
          "Set the effect collision status.", 1, 1),
   M::row("getEffectCollisionStatus", [](O* o, const plxArgs&) { return o->getEffectCollisionStatus(); },
          "Get the effect collision status.", 0, 0),
   M::row("loadEffect", [](O* o, const plxArgs& a) { return o->loadEffect(a[0]); },
          "(effectFile$) - Loads a Particle Effect.", 1, 1),
   M::row("saveEffect", [](O* o, const plxArgs& a) { return o->saveEffect(a[0]); },
          "(effectFile$) - Saves a Particle Effect.", 1, 1),
};
}

// Statics in one file are initialised from top to bottom, so this stays below the library and
// kMethods, which it takes as arguments.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxParticleEffect", kMethods);
// A second table under the same class name, so script finds the graph methods beside those above.
static plxMethodTable sGraphMethodTable(sConsoleLibrary, "plxParticleEffect", plxGraphMethods<O, false>::rows);
