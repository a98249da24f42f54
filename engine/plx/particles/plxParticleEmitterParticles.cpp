// The particles of an emitter: the pool, emission, the per-particle update,
// the collision pass and drawing.
#include <cmath>

#include "platform/platformGL.h"
#include "plx/content/plxContentDraw.h"
#include "plx/content/plxImageMapDatablock.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/particles/plxParticleEffect.h"
#include "plx/particles/plxParticleEmitter.h"
#include "script/console.h"

namespace
{
// Runs an emitter's particles from birth to drawing. Live ones sit in a ring closed by mHead, the
// oldest at its next and the newest at its previous, while unused records wait on a free list.
// integrate ages and frees particles, then emits new ones through allocateParticle, which has
// createParticle fill the record and updateParticle give it its first shape.
// checkParticleCollisions has to run before integrate with the same elapsed time, because it moves
// a particle to its contact point and flags it so that updateParticle does not move it again.
// render only draws the corners updateParticle left.
typedef plxParticleEmitter Em;
typedef plxParticleEffect Fx;

// Limits a computed value to the range of the graph passed in, which callers choose as the graph
// that defines the quantity, not the scale applied to it.
F32 clampTo(const plxGraphField& g, F32 v)
{
   return v < g.getMinValue() ? g.getMinValue() : (v > g.getMaxValue() ? g.getMaxValue() : v);
}

// Accepts its bounds in either order, so a negative arc still works: bounds of 45 and -45 draw
// from -45 to 45. Equal bounds return that value without using up a random number.
F32 randomBetween(F32 a, F32 b)
{
   if (a == b)
      return a;
   return a < b ? plxMath::getRandomF(a, b) : plxMath::getRandomF(b, a);
}

// Multiplies by the matrix with m[0] and m[1] as its first row.
plxVector turn(const plxMatrix2& m, const plxVector& v)
{
   return plxVector(m.m[0] * v.x + m.m[1] * v.y, m.m[2] * v.x + m.m[3] * v.y);
}

const F32 kDegToRad = F32(M_PI / 180.0);
}

// ==========================================================================
// Pool
// ==========================================================================
Em::Particle* Em::allocateParticle()
{
   // createParticle dereferences the effect without a test of its own, so this check guards it.
   if (!mParentEffect)
      return nullptr;
   if (!mFreeList) {
      // A block's records join the free list in order, in front of what was free.
      Particle* block = new Particle[kBlockSize];
      mBlocks.push_back(block);
      // Running backwards leaves record 0 at the front of the free list. The list is linked
      // through previous alone. Blocks are added only when it is empty, so 17 live particles mean
      // a capacity of 32.
      for (U32 i = kBlockSize; i-- > 0;) {
         block[i].previous = mFreeList;
         mFreeList = &block[i];
      }
   }
   Particle* p = mFreeList;
   mFreeList = p->previous;
   // Links the record in just before mHead, making it the newest. mHead is part of the ring, so an
   // empty list needs no special case.
   p->previous = mHead.previous;
   p->next = &mHead;
   mHead.previous->next = p;
   mHead.previous = p;
   mParticleCount++;
   createParticle(*p);
   return p;
}

// Unlinks a live particle and puts its record at the front of the free list. This overwrites
// previous, so a caller walking the ring must read its neighbour first. Calling it on a record
// that is already free would follow a null next.
void Em::freeParticle(Particle* p)
{
   p->previous->next = p->next;
   p->next->previous = p->previous;
   p->next = nullptr;
   p->previous = mFreeList;
   mFreeList = p;
   mParticleCount--;
}

// Relies on an empty ring being mHead linked to itself. The blocks stay allocated for reuse.
void Em::freeAllParticles()
{
   while (mHead.previous != &mHead)
      freeParticle(mHead.previous);
}

// ==========================================================================
// Creation and update
// ==========================================================================
void Em::createParticle(Particle& p)
{
   // Records are recycled, so whatever a later step reads must be set again here or in the
   // updateParticle call at the end.
   Fx& e = *mParentEffect;
   const F32 a = e.getEffectAge();
   p.collided = false;
   p.age = 0.0f;

   // An attached particle is stored relative to the effect, because render moves the drawing to
   // the effect's position. An unattached one is stored in scene coordinates.
   if (mSingleParticle || mEmitterType == POINT) {
      p.position = mAttachPosition ? plxVector(0.0f, 0.0f) : e.getPosition();
   } else {
      // Corners 0 and 1 span the x range, and corners 0 and 3 the y range. LINEX and LINEY keep
      // the other coordinate midway, and the remaining types fill the whole box.
      const std::array<plxVector, 4> c = e.getLocalCorners();
      plxVector local;
      if (mEmitterType == LINEX)
         local.set(randomBetween(c[0].x, c[1].x), (c[0].y + c[3].y) * 0.5f);
      else if (mEmitterType == LINEY)
         local.set((c[0].x + c[1].x) * 0.5f, randomBetween(c[0].y, c[3].y));
      else
         local.set(randomBetween(c[0].x, c[1].x), randomBetween(c[0].y, c[3].y));
      // render applies the effect's rotation only when both attach flags are set. In the other
      // cases the offset is turned here, once, and later turns of the effect do not carry it
      // along.
      if (!(mAttachPosition && mAttachRotation))
         local = turn(e.getPhysics().getRotationMatrix(), local);
      p.position = mAttachPosition ? local : local + e.getPosition();
   }

   p.lifetime = plxGraphField::calculateBaseVariationEffect(mGraphs[ParticleLifeBase], mGraphs[ParticleLifeVar],
                                                            e.graph(Fx::ParticleLifeScale), a);
   p.baseSizeX = plxGraphField::calculateBaseVariationEffect(mGraphs[SizeXBase], mGraphs[SizeXVar],
                                                             e.graph(Fx::SizeXScale), a);
   p.baseSizeY = mFixedAspect ? p.baseSizeX
                              : plxGraphField::calculateBaseVariationEffect(mGraphs[SizeYBase], mGraphs[SizeYVar],
                                                                            e.graph(Fx::SizeYScale), a);
   // Differs from any ordinary size, so the first updateParticle builds the transform instead of
   // keeping the one left by the record's last use.
   p.previousSize.set(-1.0f, -1.0f);
   p.baseSpeed = 0.0f;
   p.baseRandomMotion = 0.0f;
   // A single particle does not travel, so these stay 0 and no random values are drawn for them.
   if (!mSingleParticle) {
      p.baseSpeed = plxGraphField::calculateBaseVariationEffect(mGraphs[SpeedBase], mGraphs[SpeedVar],
                                                                e.graph(Fx::SpeedScale), a);
      p.baseRandomMotion = plxGraphField::calculateBaseVariationEffect(
         mGraphs[RandomMotionBase], mGraphs[RandomMotionVar], e.graph(Fx::RandomMotionScale), a);
   }
   p.baseSpin = plxGraphField::calculateBaseVariationEffect(mGraphs[SpinBase], mGraphs[SpinVar],
                                                            e.graph(Fx::SpinScale), a);
   p.baseFixedForce = plxGraphField::calculateBaseVariationEffect(mGraphs[FixedForceBase], mGraphs[FixedForceVar],
                                                                  e.graph(Fx::FixedForceScale), a);

   // A single particle is not launched: it stays where it was made.
   F32 emissionAngle = 0.0f;
   p.velocity.set(0.0f, 0.0f);
   if (!mSingleParticle) {
      F32 force, angle, arc;
      // Force, angle and arc are taken together from either the effect or the emitter, never
      // mixed.
      if (mUseEffectEmission) {
         force = plxGraphField::calculateBaseVariation(e.graph(Fx::EmissionForceBase), e.graph(Fx::EmissionForceVar), a);
         angle = plxGraphField::calculateBaseVariation(e.graph(Fx::EmissionAngleBase), e.graph(Fx::EmissionAngleVar), a);
         arc = plxGraphField::calculateBaseVariation(e.graph(Fx::EmissionArcBase), e.graph(Fx::EmissionArcVar), a);
      } else {
         force = plxGraphField::calculateBaseVariation(mGraphs[EmissionForceBase], mGraphs[EmissionForceVar], a);
         angle = plxGraphField::calculateBaseVariation(mGraphs[EmissionAngleBase], mGraphs[EmissionAngleVar], a);
         arc = plxGraphField::calculateBaseVariation(mGraphs[EmissionArcBase], mGraphs[EmissionArcVar], a);
      }
      const F32 halfArc = arc * 0.5f;
      if (mLinkEmissionRotation)
         angle += e.getRotation();
      // The arc is centred on the angle: an angle of 90 with an arc of 60 gives directions from 60
      // to 120 degrees.
      emissionAngle = plxMath::fmodWrap(randomBetween(angle - halfArc, angle + halfArc), 360.0f);
      const F32 radians = emissionAngle * kDegToRad;
      // Angle 0 points along negative y and 90 along positive x, so a force of 5 gives (0, -5) and
      // (5, 0).
      p.velocity.set(std::sin(radians) * force, -std::cos(radians) * force);
   }

   switch (mOrientationMode) {
   case ALIGNED:
      // For a single particle emissionAngle is still 0, so only the offset counts.
      p.rotation = plxMath::fmodWrap(emissionAngle - mAlignAngleOffset, 360.0f);
      break;
   case RANDOM:
      p.rotation = plxMath::fmodWrap(
         randomBetween(mRandomAngleOffset - mRandomArc * 0.5f, mRandomAngleOffset + mRandomArc * 0.5f), 360.0f);
      break;
   default:
      p.rotation = plxMath::fmodWrap(mFixedAngleOffset, 360.0f);
      break;
   }

   p.colour.red = clampTo(mGraphs[RedLife], mGraphs[RedLife].getGraphValue(0.0f));
   p.colour.green = clampTo(mGraphs[GreenLife], mGraphs[GreenLife].getGraphValue(0.0f));
   p.colour.blue = clampTo(mGraphs[BlueLife], mGraphs[BlueLife].getGraphValue(0.0f));
   // The effect's scale is multiplied in before clamping, so it cannot take alpha outside the
   // range of VisibilityLife.
   p.colour.alpha = clampTo(mGraphs[VisibilityLife], mGraphs[VisibilityLife].getGraphValue(0.0f) *
                                                        e.graph(Fx::VisibilityScale).getGraphValue(0.0f));
   if (mUsingAnimation)
      p.animation.playAnimation(mAnimationName, false, -1, false);
   // A step of zero time moves nothing but fills in size, transform and corners, so the particle
   // can be drawn before its first tick.
   updateParticle(p, 0.0f, 0.0f);
}

// Recomputes a particle for life fraction f, from 0 at birth to 1 at the end, then moves it by the
// time step s. Most quantities are the value drawn at birth times a life graph, clamped to the
// base graph's range: a base size of 10 at a life value of 0.5 gives 5. Spin is not clamped.
void Em::updateParticle(Particle& p, F32 f, F32 s)
{
   const Fx& e = *mParentEffect;
   p.size.x = clampTo(mGraphs[SizeXBase], mGraphs[SizeXLife].getGraphValue(f) * p.baseSizeX);
   p.size.y = mFixedAspect ? p.size.x : clampTo(mGraphs[SizeYBase], mGraphs[SizeYLife].getGraphValue(f) * p.baseSizeY);
   p.speed = clampTo(mGraphs[SpeedBase], mGraphs[SpeedLife].getGraphValue(f) * p.baseSpeed);
   // In this mode the rotation follows the velocity, so spin is neither computed nor applied.
   const bool keepAligned = mOrientationMode == ALIGNED && mAlignKeepAligned;
   if (!keepAligned)
      p.spin = mGraphs[SpinLife].getGraphValue(f) * p.baseSpin;
   p.fixedForce = clampTo(mGraphs[FixedForceBase], mGraphs[FixedForceLife].getGraphValue(f) * p.baseFixedForce);
   p.randomMotion =
      clampTo(mGraphs[RandomMotionBase], mGraphs[RandomMotionLife].getGraphValue(f) * p.baseRandomMotion);
   p.colour.red = clampTo(mGraphs[RedLife], mGraphs[RedLife].getGraphValue(f));
   p.colour.green = clampTo(mGraphs[GreenLife], mGraphs[GreenLife].getGraphValue(f));
   p.colour.blue = clampTo(mGraphs[BlueLife], mGraphs[BlueLife].getGraphValue(f));
   // The effect's visibility scale is read at the particle's life fraction, whereas integrate
   // reads the quantity scale at the effect's age.
   p.colour.alpha = clampTo(mGraphs[VisibilityLife], mGraphs[VisibilityLife].getGraphValue(f) *
                                                        e.graph(Fx::VisibilityScale).getGraphValue(f));
   if (mUsingAnimation)
      p.animation.updateAnimation(s);

   if (!mSingleParticle) {
      if (!plxMath::isNearZero(p.randomMotion)) {
         // Random motion changes the velocity, not the position, so its effect builds up. A value
         // of 4 adds between -2 and 2 times s on each axis.
         const F32 h = p.randomMotion * 0.5f;
         p.velocity.x += s * plxMath::getRandomF(-h, h);
         p.velocity.y += s * plxMath::getRandomF(-h, h);
      }
      if (!plxMath::isNearZero(p.fixedForce))
         p.velocity += mFixedForceDirection * (s * p.fixedForce);
      // A particle that hit something already stands at its contact point. The flag holds until
      // the next collision pass clears it.
      if (!p.collided)
         p.position += p.velocity * (s * p.speed);
   }

   bool rebuild;
   if (!keepAligned) {
      const bool spinning = !plxMath::isNearZero(p.spin);
      if (spinning)
         p.rotation = plxMath::fmodWrap(p.rotation + s * p.spin, 360.0f);
      rebuild = spinning || p.size.x != p.previousSize.x || p.size.y != p.previousSize.y;
   } else {
      // Reverses the launch formula in createParticle: velocity (5, 0) gives 90. atan2 returns
      // negative angles for the other half turn, so (-5, 0) gives -90 and becomes 270.
      F32 heading = std::atan2(p.velocity.x, -p.velocity.y) / kDegToRad;
      if (heading < 0.0f)
         heading += 360.0f;
      p.rotation = -mAlignAngleOffset - heading;
      // The direction may have changed while the size did not, so comparing sizes would not be
      // enough.
      rebuild = true;
   }
   if (rebuild) {
      const F32 r = p.rotation * kDegToRad;
      const F32 c = std::cos(r), sn = std::sin(r);
      // Scales first and rotates second. At 90 degrees a size of (4, 2) gives the rows (0, 2) and
      // (-4, 0), which take a pivot corner of (0.5, 0.5) to (1, -2).
      p.transform[0] = c * p.size.x;
      p.transform[1] = sn * p.size.y;
      p.transform[2] = -sn * p.size.x;
      p.transform[3] = c * p.size.y;
      p.previousSize = p.size;
   }
   // Corners include the position, so they are rebuilt even when the transform is kept.
   computeCorners(p);
}

void Em::computeCorners(Particle& p)
{
   for (U32 i = 0; i < 4; i++) {
      const plxVector& o = mPivotCorners[i];
      p.corners[i].set(p.position.x + p.transform[0] * o.x + p.transform[1] * o.y,
                       p.position.y + p.transform[2] * o.x + p.transform[3] * o.y);
   }
}

// ==========================================================================
// Tick
// ==========================================================================
void Em::integrate(F32, F32 elapsed, plxDebugStats* stats)
{
   if (!mParentEffect)
      return;
   // Walks from newest to oldest. The neighbour is saved first because freeParticle reuses
   // previous for the free list. Emission comes after this loop, so a new particle is not aged in
   // the tick that made it.
   for (Particle* p = mHead.previous; p != &mHead;) {
      Particle* older = p->previous;
      p->age += elapsed;
      // A lifetime of 0 or less has no life fraction to sample.
      if (!mSingleParticle && (p->age > p->lifetime || !(p->lifetime > 0.0f)))
         freeParticle(p);
      else
         updateParticle(*p, mSingleParticle ? 0.0f : p->age / p->lifetime, elapsed);
      p = older;
   }

   if (!mEmissionStopped) {
      if (mSingleParticle) {
         // A single particle never expires here, so one is made only when none is live.
         if (!mParticleCount)
            allocateParticle();
      } else {
         const F32 a = mParentEffect->getEffectAge();
         const plxGraphField& base = mGraphs[QuantityBase];
         // The variation is the full width of the spread: a value of 4 around a base of 10 gives 8
         // to 12 before scaling.
         const F32 v = mGraphs[QuantityVar].getGraphValue(a) * 0.5f;
         const F32 scale = Con::getFloatVariable("$pref::PLX::particleEngineQuantityScale", 1.0f);
         const F32 rate = clampTo(base, (base.getGraphValue(a) + plxMath::getRandomF(-v, v)) *
                                           (scale * mParentEffect->graph(Fx::QuantityScale).getGraphValue(a)));
         // Time spent at a rate of 0 is not owed later as a burst.
         if (rate > 0.0f) {
            mEmissionTime += elapsed;
            // Whole particles are made and the remaining time is carried over. Starting from 0, a
            // rate of 10 and a step of 0.25 owe 2.5, so 2 are made and about 0.05 is kept for the
            // next tick.
            const F32 owed = std::floor(mEmissionTime * rate);
            if (owed > 0.0f) {
               mEmissionTime = plxMath::getMax(0.0f, mEmissionTime - owed / rate);
               if (plxMath::isNearZero(mEmissionTime))
                  mEmissionTime = 0.0f;
               // What the cap leaves out is not made, nor owed later as a burst.
               const U32 room = mParticleCount < kMaxParticles ? kMaxParticles - mParticleCount : 0;
               // The comparison is made in floating point because converting an owed count too
               // large for U32 would be undefined.
               const U32 n = owed < F32(room) ? U32(owed) : room;
               for (U32 i = 0; i < n; i++)
                  allocateParticle();
            }
         }
      }
   }

   if (stats) {
      // Counts are added, not assigned, so one stats object can gather several emitters.
      stats->particlesFree += getPoolCapacity();
      stats->particlesUsed += mParticleCount;
   }
}

// ==========================================================================
// Collisions
// ==========================================================================
namespace
{
struct LineHits
{
   Vector<plxSceneObject*> objects;
   static void collect(plxSceneObject* object, void* data)
   {
      static_cast<LineHits*>(data)->objects.push_back(object);
   }
};
}

// Tests the path each particle is about to take and applies the effect's collision response.
// Returns true if at least one particle hit something, including those the hit removed.
bool Em::checkParticleCollisions(plxParticleEffect* effect, F32 elapsed)
{
   plxSceneGraph* scene = effect ? effect->getSceneGraph() : nullptr;
   if (!scene)
      return false;
   const plxPhysics& physics = effect->getPhysics();
   const plxCollisionResponseMode mode = physics.getCollisionResponse();
   const F32 restitution = physics.getRestitution();
   bool any = false;
   LineHits hits;
   for (Particle* p = mHead.previous; p != &mHead;) {
      Particle* older = p->previous;
      p->collided = false;
      // Has to match the step updateParticle takes, velocity times speed times time, or hits would
      // be tested on another path.
      const plxVector end = p->position + p->velocity * (p->speed * elapsed);
      hits.objects.clear();
      scene->getContainer().findObjectsOnLine(p->position, end, effect->getCollisionLayers(),
                                              effect->getCollisionGroups(), false, &LineHits::collect, &hits, effect);
      // castLine's t is a fraction of the path, so 2 lies beyond its end and stands for no hit.
      // The loop keeps the nearest one, whatever order the objects come in.
      F32 best = 2.0f;
      plxVector normal;
      for (plxSceneObject* object : hits.objects) {
         plxVector n;
         F32 t;
         if (object->getPhysics().castLine(p->position, end, n, t) && t < best) {
            best = t;
            normal = n;
         }
      }
      if (best <= 1.0f) {
         any = true;
         // Stops at the contact: a path from (0, 0) to (10, 0) with a hit at 0.25 ends at (2.5,
         // 0).
         p->position += (end - p->position) * best;
         const F32 d = p->velocity.x * normal.x + p->velocity.y * normal.y;
         switch (mode) {
         case plxResponseBounce:
            // With velocity (3, -4) and normal (0, 1), d is -4. A restitution of 1 gives (3, 4),
            // and 0.5 gives (3, 0).
            if (!plxMath::isNearZero(d))
               p->velocity -= normal * (2.0f * d * restitution);
            break;
         case plxResponseClamp:
            // Removes only the part along the normal, so the particle slides: (3, -4) against (0,
            // 1) becomes (3, 0).
            p->velocity -= normal * d;
            break;
         case plxResponseSticky:
            p->velocity.set(0.0f, 0.0f);
            break;
         default:
            break;
         }
         // Removal waits until the response is done, since the record must not be touched once
         // freed.
         if (mode == plxResponseKill)
            freeParticle(p);
         else
            p->collided = true;
      }
      p = older;
   }
   return any;
}

// ==========================================================================
// Drawing
// ==========================================================================
void Em::render()
{
   if (!mParticleCount || !mParentEffect)
      return;
   plxImageMapDatablock* map = nullptr;
   if (mUsingAnimation) {
      // The emitter's own controller decides whether anything is drawn; the frames come from the
      // particles' controllers.
      if (!mAnimationController.isActive())
         return;
   } else {
      map = mImageMap.getValid();
      if (!map || !map->getImageMapFrameCount())
         return;
   }

   glPushMatrix();
   // Intense particles take precedence over the blend factors set on the emitter.
   if (mIntenseParticles) {
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(0x0302), GLenum(1)); // source alpha, one;
   } else if (mBlending) {
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(mSrcBlendFactor), GLenum(mDstBlendFactor));
   } else {
      glDisable(GL_BLEND);
   }
   glEnable(GL_TEXTURE_2D);
   plxContentDraw::modulate();

   ImageMapTexCoords coords{};
   if (map) {
      // A recompiled image map may have fewer frames than the emitter names.
      const U32 frame = mFrame < map->getImageMapFrameCount() ? mFrame : map->getImageMapFrameCount() - 1;
      glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(S32(frame)).getGLTextureName());
      coords = map->getFrameTexCoords(S32(frame));
   }
   if (mAttachPosition) {
      // OpenGL applies the later call to the vertices first, so particles turn about the effect's
      // position and are then moved there.
      const plxVector& at = mParentEffect->getPosition();
      glTranslatef(at.x, at.y, 0.0f);
      if (mAttachRotation)
         glRotatef(mParentEffect->getRotation(), 0.0f, 0.0f, 1.0f);
   }

   // A red of -1 makes the first particle send its colour. After that, colour and texture are sent
   // only when they change.
   ColorF lastColour(-1.0f, -1.0f, -1.0f, 1.0f);
   GLuint lastTexture = 0;
   glBegin(GL_QUADS);
   // Later quads cover earlier ones. Starting from the newest draws the oldest last, which puts
   // the first particle in front.
   Particle* p = mFirstInFrontOrder ? mHead.previous : mHead.next;
   for (; p != &mHead; p = mFirstInFrontOrder ? p->previous : p->next) {
      const ImageMapTexCoords* t = &coords;
      if (mUsingAnimation) {
         if (!p->animation.isActive())
            continue;
         const GLuint name = p->animation.getTexture().getGLTextureName();
         if (name != lastTexture) {
            // A texture cannot be bound between glBegin and glEnd, so the batch is closed and
            // reopened around the change.
            glEnd();
            glBindTexture(GL_TEXTURE_2D, name);
            lastTexture = name;
            glBegin(GL_QUADS);
         }
         t = &p->animation.getFrameTexCoords();
      }
      if (p->colour != lastColour) {
         // Passes four floats starting at red, so ColorF must keep red, green, blue and alpha next
         // to each other in that order.
         glColor4fv(&p->colour.red);
         lastColour = p->colour;
      }
      glTexCoord2f(t->left, t->top);
      glVertex2f(p->corners[0].x, p->corners[0].y);
      glTexCoord2f(t->right, t->top);
      glVertex2f(p->corners[1].x, p->corners[1].y);
      glTexCoord2f(t->right, t->bottom);
      glVertex2f(p->corners[2].x, p->corners[2].y);
      glTexCoord2f(t->left, t->bottom);
      glVertex2f(p->corners[3].x, p->corners[3].y);
   }
   glEnd();
   // The current colour outlives this call, so it is set back to white for whatever is drawn next.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
   glPopMatrix();
}
