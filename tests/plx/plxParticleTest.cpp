// Particle effects and their emitters: the emitter list, life modes tick by
// tick, emission counts, the pool, effect records and drawn particles.
#include "plx/particles/plxParticleEffect.h"
#include "plx/particles/plxParticleEmitter.h"
#include "plx/plxSpriteFixture.h"
#include "plx/plxStreamFixture.h"

namespace
{
// Shared fixture: a scene, effects already placed in it, and a clock driven by hand. Nothing moves
// between calls to tick(), so the counts in the tests follow from rate, step and lifetime alone.
// An untouched emitter gives 10 particles a second that live 2 seconds.
class ParticleTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      scene = makeScene();
   }
   // The effect joins the scene here because playEffect() refuses to start outside one. It has no
   // emitter yet, which is the other thing playEffect() insists on, so tests add one before
   // playing.
   plxParticleEffect* makeEffect()
   {
      plxParticleEffect* effect = make<plxParticleEffect>(nullptr, Sim::getRootGroup());
      scene->addToScene(effect);
      return effect;
   }
   plxParticleEmitter* emitterOf(plxParticleEffect* effect, U32 index = 0) { return effect->getEmitter(index); }
   // Steps this one effect without running scene->updateScene(). A deletion that an effect asks
   // for therefore stays pending until a test updates the scene itself.
   static void tick(plxParticleEffect* effect, F32 elapsed) { effect->integrateObject(0.0f, elapsed, nullptr); }
   plxSceneGraph* scene = nullptr;
};

TEST_F(ParticleTest, EmitsTheRateWithFractionsCarriedOver)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   ASSERT_TRUE(effect->playEffect(true));
   // 10 a second in steps of 0.05: a particle every second step.
   U32 counts[6];
   // Each step owes 10 x 0.05 = 0.5 of a particle. The first step yields none and keeps the half,
   // the second completes one, and so on to 3 after 0.3 seconds. Dropping the fraction at each
   // step would leave the count at 0 for good.
   for (U32& count : counts) {
      tick(effect, 0.05f);
      count = emitter->getParticleCount();
   }
   EXPECT_EQ((std::vector<U32>{0, 1, 1, 2, 2, 3}), std::vector<U32>(counts, counts + 6));

   // Half the rate through the preference.
   Con::setVariable("$pref::PLX::particleEngineQuantityScale", "0.5");
   // Playing again with true clears the three particles from the first run, so the count below
   // starts from 0: 20 steps of 0.05 at 5 a second make 5, all younger than 2 seconds.
   effect->playEffect(true);
   for (U32 i = 0; i < 20; i++)
      tick(effect, 0.05f);
   // The preference is a global console variable that outlives the effect, so it is cleared here
   // and not left halving the rate for whatever plays next.
   Con::setVariable("$pref::PLX::particleEngineQuantityScale", "");
   EXPECT_EQ(5u, emitter->getParticleCount());
}

TEST_F(ParticleTest, ARateOfZeroOwesNoBurstLater)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   effect->graph(plxParticleEffect::QuantityScale).setDataKeyValue(0, 0.0f);
   ASSERT_TRUE(effect->playEffect(true));
   // Ten seconds pass at a rate of 0. If the unspent time were saved up, the first step after the
   // scale returns to 1 would release about 100 particles at once. The emission time must stay at
   // 0, so that step gives only its own 10 x 0.1 = 1.
   for (U32 i = 0; i < 100; i++)
      tick(effect, 0.1f);
   EXPECT_EQ(0u, emitter->getParticleCount());
   EXPECT_FLOAT_EQ(0.0f, emitter->getEmissionTime());
   effect->graph(plxParticleEffect::QuantityScale).setDataKeyValue(0, 1.0f);
   tick(effect, 0.1f);
   EXPECT_EQ(1u, emitter->getParticleCount());
}

TEST_F(ParticleTest, ParticlesDieAfterTheirLifeAndWithoutOne)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   emitter->graph(plxParticleEmitter::QuantityBase).setDataKeyValue(0, 1.0f);
   ASSERT_TRUE(effect->playEffect(true));
   // A particle is born at the end of the step that emits it, with age 0. After stopEmitting() the
   // next two steps bring it to ages 1 and 2, and it dies only once its age exceeds the lifetime,
   // at 2.01.
   tick(effect, 1.0f);
   ASSERT_EQ(1u, emitter->getParticleCount());
   emitter->stopEmitting();
   tick(effect, 1.0f);
   EXPECT_EQ(1u, emitter->getParticleCount()) << "age 1 of 2";
   tick(effect, 1.0f);
   EXPECT_EQ(1u, emitter->getParticleCount()) << "age 2 is not past 2";
   tick(effect, 0.01f);
   EXPECT_EQ(0u, emitter->getParticleCount());

   // A lifetime of 0 has no life fraction: such particles are freed, not sampled.
   emitter->graph(plxParticleEmitter::ParticleLifeBase).setDataKeyValue(0, 0.0f);
   effect->playEffect(true);
   tick(effect, 1.0f);
   // A step of zero length emits nothing more but still runs over the live particles, which is
   // where one with no lifetime must be freed before an age / lifetime division is made for it.
   tick(effect, 0.0f);
   EXPECT_EQ(0u, emitter->getParticleCount());
}

TEST_F(ParticleTest, PoolGrowsInBlocksAndKeepsThem)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   emitter->graph(plxParticleEmitter::QuantityBase).setDataKeyValue(0, 17.0f);
   ASSERT_TRUE(effect->playEffect(true));
   // 17 particles in one step need one more than 16, and the pool ends at 32 slots, not 17. The
   // spare slots are kept for later emission.
   tick(effect, 1.0f);
   EXPECT_EQ(17u, emitter->getParticleCount());
   EXPECT_EQ(32u, emitter->getPoolCapacity());
   plxDebugStats stats;
   // A zero step gathers statistics without ageing or emitting. particlesFree reports the whole
   // pool of 32 with the used ones included, not the 15 idle slots.
   effect->integrateObject(0.0f, 0.0f, &stats);
   EXPECT_EQ(32u, stats.particlesFree);
   EXPECT_EQ(17u, stats.particlesUsed);
   // Freeing hands the particles back to the pool but does not shrink it, so the capacity stays 32
   // with no particle alive.
   emitter->freeAllParticles();
   EXPECT_EQ(0u, emitter->getParticleCount());
   EXPECT_EQ(32u, emitter->getPoolCapacity());
}

TEST_F(ParticleTest, AnEmitterHoldsAtMostItsCapOfLiveParticles)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   // The built-in maximum rate, a thousand a second, each living 70 seconds.
   emitter->graph(plxParticleEmitter::QuantityBase).setDataKeyValue(0, 1000.0f);
   emitter->graph(plxParticleEmitter::ParticleLifeBase).setDataKeyValue(0, 70.0f);
   ASSERT_TRUE(effect->playEffect(true));
   // One step asks for 100 x 1000 = 100000 particles and the emitter stops at its cap. As all are
   // born in the same step they share one age, which makes the later mass death exact.
   tick(effect, 100.0f);
   EXPECT_EQ(plxParticleEmitter::kMaxParticles, emitter->getParticleCount());
   // At age 69 of 70 all still live, so the emitter is full and the 69000 particles due in this
   // step find no room.
   tick(effect, 69.0f);
   EXPECT_EQ(plxParticleEmitter::kMaxParticles, emitter->getParticleCount());
   // All of them die together; what the cap left out before is not owed.
   tick(effect, 2.0f);
   EXPECT_EQ(2000u, emitter->getParticleCount());
}

TEST_F(ParticleTest, LifeModesTickByTick)
{
   // CYCLE restarts with its particles reset each time the age reaches the time.
   plxParticleEffect* cycle = makeEffect();
   cycle->addEmitter(nullptr);
   cycle->setEffectLifeMode(plxParticleEffect::CYCLE, 2.0f);
   ASSERT_TRUE(cycle->playEffect(true));
   tick(cycle, 1.0f);
   EXPECT_FLOAT_EQ(1.0f, cycle->getEffectAge());
   EXPECT_EQ(10u, emitterOf(cycle)->getParticleCount());
   tick(cycle, 1.0f);
   EXPECT_FLOAT_EQ(0.0f, cycle->getEffectAge());
   EXPECT_EQ(0u, emitterOf(cycle)->getParticleCount());
   EXPECT_TRUE(cycle->getPlaying());

   // STOP stops emitting, waits for the last particle and then stops.
   plxParticleEffect* stop = makeEffect();
   stop->addEmitter(nullptr);
   stop->setEffectLifeMode(plxParticleEffect::STOP, 1.0f);
   ASSERT_TRUE(stop->playEffect(true));
   // The step that reaches the effect time still emits its 10 particles and only then goes into
   // waiting. They are 1.5 seconds old after the next step, so the effect plays on, and 2.5 after
   // the one following, when the last dies and the effect stops.
   tick(stop, 1.0f);
   EXPECT_TRUE(stop->getWaiting());
   EXPECT_EQ(10u, emitterOf(stop)->getParticleCount());
   tick(stop, 1.5f);
   EXPECT_TRUE(stop->getPlaying());
   tick(stop, 1.0f);
   EXPECT_FALSE(stop->getPlaying());
   EXPECT_NE(nullptr, Sim::findObject(stop->getId()));

   // KILL does the same and then deletes the effect through its scene.
   Con::evaluate("function KillMe::onStopEffect(%this) { $stopped = %this.getId(); }");
   plxParticleEffect* kill = make<plxParticleEffect>("KillMe", Sim::getRootGroup());
   scene->addToScene(kill);
   // The id is copied now because the scene update below deletes the effect, after which the
   // pointer must not be used.
   const S32 id = S32(kill->getId());
   kill->addEmitter(nullptr);
   kill->setEffectLifeMode(plxParticleEffect::KILL, 1.0f);
   ASSERT_TRUE(kill->playEffect(true));
   tick(kill, 1.0f);
   EXPECT_TRUE(kill->getKillWhenStopped());
   tick(kill, 3.0f);
   EXPECT_EQ(id, Con::getIntVariable("$stopped"));
   // Stopping only marks the effect for deletion; the scene update carries it out. This way the
   // effect is not destroyed inside its own integrateObject() call.
   scene->updateScene(0.01f);
   EXPECT_EQ(nullptr, Sim::findObject(id));

   // In a scene a level-builder window shows, KILL only stops.
   scene->setEditCount(1);
   plxParticleEffect* edited = makeEffect();
   edited->addEmitter(nullptr);
   edited->setEffectLifeMode(plxParticleEffect::KILL, 1.0f);
   ASSERT_TRUE(edited->playEffect(true));
   tick(edited, 1.0f);
   EXPECT_FALSE(edited->getKillWhenStopped());
   tick(edited, 3.0f);
   EXPECT_FALSE(edited->getPlaying());
   scene->setEditCount(0);
   // With the edit count back at 0, this is the same kind of update that deleted the KILL effect
   // above. The effect survives because the choice not to delete was made when its time ran out,
   // not here.
   scene->updateScene(0.01f);
   EXPECT_NE(nullptr, Sim::findObject(edited->getId()));
}

TEST_F(ParticleTest, StopWithoutWaitingIsImmediate)
{
   Con::evaluate("function StopNow::onStopEffect(%this) { $stopNow++; }");
   Con::setIntVariable("$stopNow", 0);
   plxParticleEffect* effect = make<plxParticleEffect>("StopNow", Sim::getRootGroup());
   scene->addToScene(effect);
   effect->addEmitter(nullptr);
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 1.0f);
   // The first argument asks to wait for live particles, the second to delete the effect
   // afterwards. While it waits onStopEffect is not called; the second call, without waiting,
   // frees the ten particles and calls it exactly once.
   effect->stopEffect(true, false);
   EXPECT_EQ(0, Con::getIntVariable("$stopNow")) << "waiting is not stopping";
   effect->stopEffect(false, false);
   EXPECT_EQ(1, Con::getIntVariable("$stopNow"));
   EXPECT_EQ(0u, emitterOf(effect)->getParticleCount());
}

// Each refusal is provoked alone: the first effect is in a scene but has no emitter, the second
// has an emitter but no scene. The later calls fail on their time arguments, so count and time may
// stay uninitialised.
TEST_F(ParticleTest, RefusesToPlayWithoutEmittersOrScene)
{
   plxParticleEffect* effect = makeEffect();
   EXPECT_FALSE(effect->playEffect(true));
   EXPECT_TRUE(wasPrinted("plxParticleEffect::playEffect() - Cannot Play; no emitters!"));
   plxParticleEffect* loose = make<plxParticleEffect>(nullptr, Sim::getRootGroup());
   loose->addEmitter(nullptr);
   EXPECT_FALSE(loose->playEffect(true));
   EXPECT_TRUE(wasPrinted("plxParticleEffect::playEffect() - Cannot Play; not in a scene!"));
   U32 count;
   F32 time;
   effect->addEmitter(nullptr);
   // A step of 2 is longer than the 1 second to be covered, so the call is refused before anything
   // is simulated.
   EXPECT_FALSE(effect->moveEffectTo(1.0f, 2.0f, count, time));
   EXPECT_TRUE(wasPrinted("plxParticleEffect::MoveEffectTo() - Time-Step is invalid!"));
   EXPECT_FALSE(effect->findParticlePeak(-1.0f, 0.5f, 10, count, time));
   EXPECT_TRUE(wasPrinted("plxParticleEffect::findParticlePeak() - Search-Time is invalid!"));
}

TEST_F(ParticleTest, FastForwardFindsThePeak)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   U32 count = 0;
   F32 time = 0;
   // Six steps of 0.5 and one of 0: 10 a second, living 2 seconds.
   ASSERT_TRUE(effect->moveEffectTo(3.0f, 0.5f, count, time));
   EXPECT_EQ(25u, count) << "the first five live until their age passes 2";
   EXPECT_FLOAT_EQ(2.5f, time);
   EXPECT_TRUE(effect->getPlaying());
   EXPECT_FLOAT_EQ(0.0f, effect->getEffectAge());

   // The limit of 12 ends the search early: the count is 10 at 1.0 second and would be 15 at 1.5,
   // so the last count within the limit is returned. Unlike moveEffectTo(), this leaves the effect
   // stopped.
   ASSERT_TRUE(effect->findParticlePeak(3.0f, 0.5f, 12, count, time));
   EXPECT_EQ(10u, count);
   EXPECT_FLOAT_EQ(1.0f, time);
   EXPECT_FALSE(effect->getPlaying());
}

TEST_F(ParticleTest, KeepsTheEmitterList)
{
   plxParticleEffect* effect = makeEffect();
   // Passing null makes the effect create an emitter and return its object id. New emitters are
   // named by number, so the second one is found as Emitter_2.
   const S32 a = effect->addEmitter(nullptr), b = effect->addEmitter(nullptr), c = effect->addEmitter(nullptr);
   EXPECT_EQ(b, effect->findEmitterObject("Emitter_2"));
   EXPECT_EQ(-1, effect->findEmitterObject("Emitter_9"));
   // The emitter is taken out and put back at the target index, and those between shift by one: a,
   // b, c becomes b, c, a. The indices stop at 2 here, so a target of 3 is refused and the order
   // stays as it was.
   effect->moveEmitter(0, 2);
   EXPECT_EQ((std::vector<S32>{b, c, a}),
             (std::vector<S32>{effect->getEmitterId(0), effect->getEmitterId(1), effect->getEmitterId(2)}));
   effect->moveEmitter(2, 0);
   EXPECT_EQ(a, effect->getEmitterId(0));
   effect->moveEmitter(0, 3);
   EXPECT_TRUE(wasPrinted("plxParticleEffect::moveEmitter() - Invalid To-Emitter-Index (3)"));
   // A bad index gives id 0, while a name that is not found gives -1, so callers must test for
   // different values.
   EXPECT_EQ(0, effect->getEmitterId(5));
   EXPECT_TRUE(wasPrinted("plxParticleEffect::getEmitterId() - Invalid Emitter Index (5)"));

   // An emitter already in an effect is not listed twice: it would be deleted twice.
   plxParticleEffect* other = makeEffect();
   EXPECT_EQ(0, other->addEmitter(effect->getEmitter(1)));
   EXPECT_EQ(0u, other->getEmitterCount());

   // The true argument deletes the emitter object as well as unlisting it. Removing the same id
   // again only prints a warning, since it is no longer in the list.
   effect->removeEmitter(b, true);
   EXPECT_EQ(nullptr, Sim::findObject(b));
   effect->removeEmitter(b, true);
   EXPECT_TRUE(wasPrinted(std::string("plxParticleEffect::removeEmitter() - Invalid Emitter Id! (") +
                          std::to_string(b) + ")"));
   // An emitter deleted behind the effect's back is skipped.
   Sim::findObject(c)->deleteObject();
   // The list still has an entry for the deleted emitter. Playing, ticking and clearing all have
   // to look past it and go on with the one that is left.
   EXPECT_TRUE(effect->playEffect(true));
   tick(effect, 0.5f);
   effect->clearEmitters();
   EXPECT_EQ(0u, effect->getEmitterCount());
   EXPECT_EQ(nullptr, Sim::findObject(a));
}

TEST_F(ParticleTest, EmitterSettings)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   emitter->setPivotPoint(plxVector(0, 1));
   // Each corner is a unit square corner minus the pivot. With pivot (0, 1), x runs from 0 to 1
   // and y from -1 to 0, listed from (0, 0) - (0, 1) = (0, -1) around the square.
   const plxVector* c = emitter->getPivotCorners();
   EXPECT_VEC_NEAR(c[0], 0, -1);
   EXPECT_VEC_NEAR(c[1], 1, -1);
   EXPECT_VEC_NEAR(c[2], 1, 0);
   EXPECT_VEC_NEAR(c[3], 0, 0);
   // An unknown name falls back to a default, FIXED for the orientation and POINT for the type,
   // and gives no error to the caller.
   EXPECT_EQ(plxParticleEmitter::FIXED, plxParticleEmitter::orientationFromName("sideways"));
   EXPECT_EQ(plxParticleEmitter::ALIGNED, plxParticleEmitter::orientationFromName("aligned"));
   EXPECT_EQ(plxParticleEmitter::POINT, plxParticleEmitter::typeFromName("circle"));
   EXPECT_EQ(plxParticleEmitter::AREA, plxParticleEmitter::typeFromName("Area"));
   // Both factors fall back separately: the unknown source name prints a warning and becomes 770,
   // the null destination name becomes 771.
   emitter->setBlending(true, "NOT_A_FACTOR", nullptr);
   EXPECT_TRUE(wasPrinted("plxParticleEmitter::setBlending() - Invalid srcBlendFactor 'NOT_A_FACTOR', defaulting to "
                          "SRC_ALPHA!"));
   EXPECT_EQ(770, emitter->getSrcBlendFactor());
   EXPECT_EQ(771, emitter->getDstBlendFactor());
}

TEST_F(ParticleTest, LineEmittersPlaceParticlesAlongTheEffect)
{
   plxParticleEffect* effect = makeEffect();
   effect->setSizeVector(plxVector(10, 2));
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   emitter->setEmitterType(plxParticleEmitter::LINEX);
   emitter->graph(plxParticleEmitter::QuantityBase).setDataKeyValue(0, 50.0f);
   // With no speed the particles stay where they were emitted, so their positions show the
   // emitter's shape alone. An effect 10 wide at the origin spans -5 to 5 along x, and a LINEX
   // emitter keeps y at 0.
   emitter->graph(plxParticleEmitter::SpeedBase).setDataKeyValue(0, 0.0f);
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 1.0f);
   ASSERT_EQ(50u, emitter->getParticleCount());
   // The live particles form a ring closed by a head node that is not a particle, so the walk ends
   // at isHead() and not at null.
   for (auto* p = emitter->firstParticle(); !emitter->isHead(p); p = p->next) {
      EXPECT_GE(p->position.x, -5.0f);
      EXPECT_LE(p->position.x, 5.0f);
      EXPECT_NEAR(0.0f, p->position.y, 1e-4);
   }
}

TEST_F(ParticleTest, SingleParticleLivesOnUntilStopped)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   emitter->setSingleParticle(true);
   ASSERT_TRUE(effect->playEffect(true));
   for (U32 i = 0; i < 10; i++)
      tick(effect, 1.0f);
   EXPECT_EQ(1u, emitter->getParticleCount());
   // Ten seconds have not aged the single particle away, so waiting for it to die would never end.
   // Stopping therefore frees it at once, even when asked to wait.
   effect->stopEffect(true, false);
   EXPECT_EQ(0u, emitter->getParticleCount());
}

// ==========================================================================
// Records
// ==========================================================================
class ParticleRecordTest : public ParticleTest
{
protected:
   // Two emitters with edited graphs and settings, in CYCLE mode.
   plxParticleEffect* sampleEffect()
   {
      plxParticleEffect* effect = makeEffect();
      effect->addEmitter(nullptr);
      effect->addEmitter(nullptr);
      effect->setEffectLifeMode(plxParticleEffect::CYCLE, 3.0f);
      effect->graph(plxParticleEffect::SpeedScale).addDataKey(500.0f, 2.0f);
      effect->graphs().selectGraph("speed_scale");
      plxParticleEmitter* second = emitterOf(effect, 1);
      second->setEmitterName("Sparks");
      second->setEmitterType(plxParticleEmitter::AREA);
      second->graph(plxParticleEmitter::RedLife).addDataKey(0.5f, 0.25f);
      second->setBlending(false, "ONE", "ZERO");
      return effect;
   }
   static std::string recordOf(plxSceneObject* object, U32 key)
   {
      return written([&](Stream& s) { return object->saveStream(s, key, 1); });
   }
   bool loadInto(plxSceneObject* object, const std::string& bytes)
   {
      Reader in(bytes);
      return object->loadStream(in.stream, plxLoadContext{scene, nullptr, false});
   }
};

TEST_F(ParticleRecordTest, AnEffectReadsBackAsItWasWritten)
{
   plxParticleEffect* effect = sampleEffect();
   ASSERT_TRUE(effect->playEffect(true));
   // Half a second puts five live particles into each emitter, so the record holds particles as
   // well as settings.
   tick(effect, 0.5f);
   const std::string bytes = recordOf(effect, 7);

   plxParticleEffect* back = makeEffect();
   ASSERT_TRUE(loadInto(back, bytes));
   ASSERT_EQ(2u, back->getEmitterCount());
   EXPECT_EQ(plxParticleEffect::CYCLE, back->getEffectLifeMode());
   EXPECT_FLOAT_EQ(3.0f, back->getEffectTime());
   EXPECT_STREQ("Sparks", emitterOf(back, 1)->getEmitterName());
   EXPECT_EQ(emitterOf(effect)->getParticleCount(), emitterOf(back)->getParticleCount());
   EXPECT_FLOAT_EQ(2.0f, back->graph(plxParticleEffect::SpeedScale).getGraphValue(500.0f));
   EXPECT_STREQ("speed_scale", back->graphs().getSelectedName());
   EXPECT_FALSE(emitterOf(back, 1)->getBlending());
   // Written again, the record is the same byte for byte.
   EXPECT_EQ(bytes, recordOf(back, 8));
}

TEST_F(ParticleRecordTest, DamagedEffectRecordsFail)
{
   plxParticleEffect* effect = sampleEffect();
   const std::string bytes = recordOf(effect, 7);
   for (size_t cut : {bytes.size() - 1, bytes.size() / 2, bytes.size() - 40}) {
      plxParticleEffect* back = makeEffect();
      EXPECT_FALSE(loadInto(back, bytes.substr(0, cut))) << cut;
   }
   // A file claiming more emitters than can be sensible is refused before any is made.
   const size_t base = written([&](Stream& s) { return effect->plxSceneObject::saveStream(s, 9, 1); }).size();
   std::string huge = bytes;
   // The emitter count follows the graphs, the selection and the collision flag.
   const std::string graphs = written([&](Stream& s) { return effect->graphs().write(s, 10); });
   patch(huge, base + 8 + graphs.size() + 1, U32(1000000));
   plxParticleEffect* back = makeEffect();
   // Counted after the new effect has joined the group, so any emitter created before the refusal
   // would raise the number.
   const U32 before = Sim::getRootGroup()->size();
   EXPECT_FALSE(loadInto(back, huge));
   EXPECT_EQ(before, Sim::getRootGroup()->size());
}

TEST_F(ParticleRecordTest, ARefusedEmitterRecordChangesNothing)
{
   plxParticleEffect* effect = sampleEffect();
   ASSERT_TRUE(effect->playEffect(true));
   // Both emitters need live particles: the target so that losing them would be noticed, the other
   // so that its record ends in particle data that can be cut.
   tick(effect, 0.5f);
   plxParticleEmitter* target = emitterOf(effect, 1);
   ASSERT_GT(target->getParticleCount(), 0u);
   U32 key = 20;
   const std::string before = written([&](Stream& s) { return target->saveStream(s, key++, 0); });

   // The other emitter's record, with a graph of its own, cut in its
   // selection (after every graph), in its settings and in its particles.
   plxParticleEmitter* other = emitterOf(effect, 0);
   other->graph(plxParticleEmitter::QuantityBase).addDataKey(1.0f, 500.0f);
   ASSERT_GT(other->getParticleCount(), 0u);
   const std::string record = written([&](Stream& s) { return other->saveStream(s, key++, 0); });
   const size_t graphs = written([&](Stream& s) { return other->graphs().write(s, key++); }).size();
   // The three cuts fall in the last byte of the graph block, 20 bytes into what follows it, and
   // one byte before the end. A loader that applied values as it read them would already have
   // replaced the target's graphs in each case.
   for (size_t cut : {8 + graphs - 1, 8 + graphs + 20, record.size() - 1}) {
      Reader in(record.substr(0, cut));
      EXPECT_FALSE(target->loadStream(in.stream, plxLoadContext{})) << cut;
      const std::string after = written([&](Stream& s) { return target->saveStream(s, key++, 0); });
      EXPECT_TRUE(after == before) << "the record cut at " << cut << " changed the emitter";
   }
}

TEST_F(ParticleRecordTest, ReadsEmitterRecordsOfTheOlderVersions)
{
   plxParticleEffect* effect = makeEffect();
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   // Blending and collisions are both set to the opposite of what a new emitter has, so a value
   // read from the record can be told from a default.
   emitter->setEmitterName("Old");
   emitter->setCollisionStatus(false);
   emitter->setBlending(false, "ONE", "ZERO");
   const std::string v3 = written([&](Stream& s) { return emitter->saveStream(s, 11, 0); });
   const size_t graphs = written([&](Stream& s) { return emitter->graphs().write(s, 12); }).size();
   // Header, graphs, the name, then 91 bytes of settings before the blending fields.
   const size_t blending = 8 + graphs + 1 + 3 + 91;
   ASSERT_EQ(0, v3[blending]) << "blending off";

   std::string v2 = v3;
   // Version 3 ends its settings with nine bytes of blending fields and one for the collision
   // status. Version 2 lacks that last byte and version 1 all ten. The version number sits at
   // offset 4 and is patched to match the shortened data.
   v2.erase(blending + 9, 1);
   patch(v2, 4, U32(2));
   std::string v1 = v3;
   v1.erase(blending, 10);
   patch(v1, 4, U32(1));
   struct
   {
      const std::string& bytes;
      bool blending, collisions;
   } cases[] = {{v3, false, false}, {v2, false, true}, {v1, true, true}};
   // Every record goes into a newly added emitter, so what a version leaves out shows the default,
   // which is on for both. The version 2 record thus keeps its blending off but gets collisions
   // on.
   for (auto& c : cases) {
      effect->addEmitter(nullptr);
      plxParticleEmitter* back = effect->getEmitter(effect->getEmitterCount() - 1);
      Reader in(c.bytes);
      ASSERT_TRUE(back->loadStream(in.stream, plxLoadContext{}));
      EXPECT_STREQ("Old", back->getEmitterName());
      EXPECT_EQ(c.blending, back->getBlending());
      EXPECT_EQ(c.collisions, back->getCollisionStatus());
   }
}

TEST_F(ParticleTest, ParticlesCollideOneByOne)
{
   Con::evaluate("function Hits::onParticleCollision(%this) { $particleHits++; }");
   Con::setIntVariable("$particleHits", 0);
   plxParticleEffect* effect = make<plxParticleEffect>("Hits", Sim::getRootGroup());
   scene->addToScene(effect);
   // Collisions of the effect as a whole are switched off, so what is detected below comes from
   // its particles.
   effect->setEffectCollisionStatus(false);
   effect->getPhysics().setCollisionResponse(plxResponseKill);
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = emitterOf(effect);
   emitter->setSingleParticle(false);
   // Straight up (angle 0, no arc) at 5 x 10 units a second into a wall.
   effect->graph(plxParticleEffect::EmissionArcBase).setDataKeyValue(0, 0.0f);
   plxSceneObject* wall = makeObject(scene);
   wall->setSizeVector(plxVector(20, 2));
   // The wall covers y from -4 to -2, up being negative. At 50 units a second the particle moves
   // 0.5 in the first check of 0.01 seconds and falls short; the check of 0.1 would carry it 5
   // units, through the near edge.
   wall->setPositionVector(plxVector(0, -3));
   wall->updateSpatialConfig(true);
   ASSERT_TRUE(effect->playEffect(true));
   tick(effect, 0.1f);
   ASSERT_EQ(1u, emitter->getParticleCount());
   plxCollisionStatus status;
   EXPECT_FALSE(effect->checkCollisionSend(0.01f, status, nullptr));
   EXPECT_EQ(1u, emitter->getParticleCount()) << "not there yet";
   // The result stays false even when a particle hits. The hit shows only in the freed particle
   // and in the single onParticleCollision call.
   EXPECT_FALSE(effect->checkCollisionSend(0.1f, status, nullptr));
   EXPECT_EQ(0u, emitter->getParticleCount()) << "freed by the KILL response";
   EXPECT_EQ(1, Con::getIntVariable("$particleHits"));
}

class ParticleFileTest : public PlxFileTest
{
};

TEST_F(ParticleFileTest, EffectFilesRoundTrip)
{
   Con::evaluate("function SavedFx::onEffectSaved(%this) { $savedFx = 1; }");
   plxSceneGraph* scene = makeScene();
   plxParticleEffect* effect = make<plxParticleEffect>("SavedFx", Sim::getRootGroup());
   scene->addToScene(effect);
   effect->addEmitter(nullptr);
   effect->addEmitter(nullptr);
   effect->setEffectLifeMode(plxParticleEffect::KILL, 2.0f);
   ASSERT_TRUE(effect->saveEffect("effects/fx.eff")) << (printed().empty() ? "" : printed().back().text);
   EXPECT_EQ(1, Con::getIntVariable("$savedFx"));
   plxParticleEffect* back = make<plxParticleEffect>(nullptr, Sim::getRootGroup());
   // The file is good but the effect has no scene yet, so loading is refused. The same call
   // succeeds once the effect has been added to one.
   EXPECT_FALSE(back->loadEffect("effects/fx.eff"));
   EXPECT_TRUE(wasPrinted("plxParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!"));
   scene->addToScene(back);
   ASSERT_TRUE(back->loadEffect("effects/fx.eff"));
   EXPECT_EQ(2u, back->getEmitterCount());
   EXPECT_EQ(plxParticleEffect::KILL, back->getEffectLifeMode());
   EXPECT_FALSE(back->loadEffect("missing.eff"));
}
}

// ==========================================================================
// Drawing
// ==========================================================================
namespace
{
class ParticleDrawTest : public SpriteTest
{
};

TEST_F(ParticleDrawTest, DrawsEachParticleAsATexturedQuad)
{
   plxParticleEffect* effect = makeKind<plxParticleEffect>();
   effect->setPositionVector(plxVector(10, 10));
   effect->addEmitter(nullptr);
   plxParticleEmitter* emitter = effect->getEmitter(0);
   ASSERT_TRUE(emitter->setImageMap("FourCells", 0));
   emitter->setSingleParticle(true);
   emitter->graph(plxParticleEmitter::SizeXBase).setDataKeyValue(0, 8.0f);
   // The life graph scales the texture's blue to nothing. Blue would also be 0 on the black
   // background, so the check below that red and green are not both 0 is what proves the quad was
   // drawn.
   emitter->graph(plxParticleEmitter::BlueLife).setDataKeyValue(0, 0.0f);
   worldView(0, 0, 0.1f);
   draw(effect);
   EXPECT_EQ(ColorI(0, 0, 0, 255), pixelAt(10, 10)) << "a stopped effect draws nothing";
   ASSERT_TRUE(effect->playEffect(true));
   // Playing alone creates no particle; this step emits the one that is drawn. Its quad is centred
   // on (10, 10) and reaches from 6 to 14, which leaves (15, 15) as background.
   effect->integrateObject(0.0f, 0.1f, nullptr);
   ASSERT_EQ(1u, emitter->getParticleCount());
   draw(effect);
   const ColorI inside = pixelAt(10.5f, 10.5f);
   EXPECT_GT(U32(inside.red) + inside.green, 0u) << "the particle's texels";
   EXPECT_EQ(0, inside.blue) << "tinted by the blue life graph";
   EXPECT_EQ(ColorI(0, 0, 0, 255), pixelAt(15, 15)) << "outside the 8 x 8 quad";
}
}
