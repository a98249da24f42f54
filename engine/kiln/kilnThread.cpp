// Animation threads and the posing of a shape instance from them: node
// transforms, object visibility, mesh and texture frames, decal frames and
// ifl frames, each rebuilt only for the subtrees the threads made dirty.
#include "kiln/kilnThread.h"

#include <cmath>

#include "kiln/kilnShapeInstance.h"

namespace
{
// Library-wide scratch of the pose being built, sized to the node count of
// the shape animated last.
struct NodeScale
{
   // applyScale() reads uniform for code 0, factors for code 1, and factors with rotation for code
   // 2. The fields a keyframe does not supply hold neutral values.
   F32 uniform;
   Point3F factors;
   QuatF rotation;
};
Vector<QuatF> sRotations;
Vector<Point3F> sTranslations;
Vector<NodeScale> sScales;
// For each node, the plain thread that set the value, or null when it came from the rest pose.
// handleTransitionNodes() uses this to find whose fade applies.
Vector<KilnThread*> sRotationThreads;
Vector<KilnThread*> sTranslationThreads;
Vector<KilnThread*> sScaleThreads;
// A 1 marks a node whose value is settled, so later threads leave it alone.
Vector<U8> sRotationSet;
Vector<U8> sTranslationSet;
Vector<U8> sScaleSet;

// Scale kinds as the conversion code counts them: 0 uniform, 1 aligned, 2
// arbitrary.
U32 scaleCode(U32 flags)
{
   // Arbitrary is tested first, so it wins when both flags are present.
   if (flags & KilnShape::ArbitraryScale)
      return 2;
   if (flags & KilnShape::AlignedScale)
      return 1;
   return 0;
}

QuatF interpolate(QuatF q1, const QuatF& q2, F32 t)
{
   // q and -q are the same rotation. Flipping one when the dot product is negative takes the
   // shorter way round and keeps the blend from passing near zero length.
   if (q1.dot(q2) < 0.0f)
      q1 *= -1.0f;
   QuatF q = q1 + (q2 - q1) * t;
   // A polynomial stand-in for 1 / |q| that is close for the lengths that
   // interpolation between unit rotations produces.
   const F64 s = F64(q.x) * q.x + F64(q.y) * q.y + F64(q.z) * q.z + F64(q.w) * q.w;
   // At s = 1 this gives about 1.00004, and at s = 0.5 about 1.391 where the exact value is 1.414,
   // so the result is close to unit length but not exactly so.
   const F64 scale = s < 0.857 ? s * (s * 0.699368 - 1.819985) + 2.126369 : s * (s * 0.454012 - 1.403517) + 1.949542;
   q *= F32(scale);
   return q;
}

Point3F lerp(const Point3F& a, const Point3F& b, F32 t)
{
   return a + (b - a) * t;
}

// The position is saved and put back around the conversion, so replacing the rotation cannot lose
// a translation already stored in the matrix.
void setRotation(MatrixF& m, const QuatF& q)
{
   const Point3F position = m.getPosition();
   q.toMatrix(&m);
   m.setPosition(position);
}

void applyScale(MatrixF& m, U32 code, const NodeScale& scale)
{
   switch (code) {
   case 0:
      m.scale(Point3F(scale.uniform, scale.uniform, scale.uniform));
      break;
   case 1:
      m.scale(scale.factors);
      break;
   default: {
      // R x diag(f) x inverse(R).
      MatrixF rotation, inverse, scaled;
      scale.rotation.toMatrix(&rotation);
      inverse = rotation;
      // For a pure rotation the transpose is the inverse. It has to be taken before the factors
      // are scaled in, because after that the two differ.
      inverse.transpose();
      rotation.scale(scale.factors);
      scaled.mul(rotation, inverse);
      m.mul(scaled);
      break;
   }
   }
}

/// Reads a scale keyframe of a sequence (kind seqCode) as the shape's kind.
NodeScale readScale(const KilnShape& shape, U32 seqCode, U32 shapeCode, U32 index)
{
   NodeScale out = {1.0f, Point3F(1, 1, 1), QuatF(0, 0, 0, 1)};
   switch (seqCode) {
   case 0: {
      // A uniform value also fills the factors, so a shape of aligned or arbitrary kind can apply
      // it: 2 becomes uniform 2, factors (2, 2, 2) and no rotation.
      const F32 v = shape.nodeUniformScales[index];
      out.uniform = v;
      out.factors.set(v, v, v);
      break;
   }
   // The rotation stays the identity, which makes an arbitrary scale reduce to these factors along
   // the node's own axes.
   case 1:
      out.factors = shape.nodeAlignedScales[index];
      break;
   default:
      out.factors = shape.nodeArbitraryScaleFactors[index];
      out.rotation = shape.nodeArbitraryScaleRotations[index].getQuatF();
      break;
   }
   (void)shapeCode;
   return out;
}

// Blends all three representations, so the caller need not know which one applyScale() will read.
NodeScale interpolateScale(const NodeScale& a, const NodeScale& b, F32 t)
{
   NodeScale out;
   out.uniform = a.uniform + (b.uniform - a.uniform) * t;
   out.factors = lerp(a.factors, b.factors, t);
   out.rotation = interpolate(a.rotation, b.rotation, t);
   return out;
}

NodeScale defaultScale()
{
   return {1.0f, Point3F(1, 1, 1), QuatF(0, 0, 0, 1)};
}

// Covers the whole shape even when one subtree is posed, because the scratch is indexed by the
// shape's node numbers.
void sizeScratch(U32 nodes)
{
   sRotations.setSize(nodes);
   sTranslations.setSize(nodes);
   sScales.setSize(nodes);
   sRotationThreads.setSize(nodes);
   sTranslationThreads.setSize(nodes);
   sScaleThreads.setSize(nodes);
   sRotationSet.setSize(nodes);
   sTranslationSet.setSize(nodes);
   sScaleSet.setSize(nodes);
}

// Truncation toward zero that stays defined however far pos wandered.
F32 wholePart(F32 value)
{
   return std::trunc(value);
}
}

// ==========================================================================
// Thread
// ==========================================================================
KilnThread::KilnThread(KilnShapeInstance* instance) : owner(instance) {}

// During a fade this is already the sequence being faded to; the one left behind is kept in
// transition.oldSequence. The index is used unchecked, so it has to be validated before it is
// stored, as KilnShapeInstance::setSequence() does.
const KilnShape::Sequence& KilnThread::getSequence() const
{
   return owner->getShape()->sequences[U32(sequence)];
}

// While a fade runs, time is measured against the fade's length, so advanceTime() hands
// advancePos() a fraction of the fade and not of the sequence.
F32 KilnThread::getDuration() const
{
   return transition.inTransition ? transition.duration : getSequence().duration;
}

F32 KilnThread::getPos() const
{
   return transition.inTransition ? transition.pos : pos;
}

namespace
{
// A cyclic sequence starts just before its end at most; any other one is
// held inside [0, 1], so a start past the end plays from the last keyframe.
F32 startPosition(const KilnShape::Sequence& sequence, F32 pos)
{
   // A cyclic start of 1 would select the same pose as 0, so it is held at 0.9999. A negative
   // cyclic start passes through, and selectKeyframes() treats it as 0.
   if (sequence.testFlag(KilnShape::Sequence::Cyclic))
      return pos > 0.9999f ? 0.9999f : pos;
   return pos > 1.0f ? 1.0f : (pos < 0.0f ? 0.0f : pos);
}
}

// Turns pos into two keyframes and the blend between them. A cyclic sequence has as many intervals
// as keyframes, since the last one leads back to the first; any other has one fewer. It has to run
// after each change of pos or sequence, because the posing code reads only keyNum1, keyNum2 and
// keyPos for node, object and decal keyframes.
void KilnThread::selectKeyframes()
{
   const KilnShape::Sequence& seq = getSequence();
   const S32 n = seq.numKeyframes;
   if (n <= 0) {
      keyNum1 = keyNum2 = 0;
      keyPos = 0.0f;
      return;
   }
   // A position outside [0, 1] (a caller's start past the end) selects the
   // nearest end rather than a keyframe outside the sequence.
   F32 p = pos >= 0.0f ? (pos <= 1.0f ? pos : 1.0f) : 0.0f;
   if (seq.testFlag(KilnShape::Sequence::Cyclic)) {
      // With 4 keyframes and p 0.875, at is 3.5: keyframe 3 blends halfway into keyframe 0.
      const F32 at = F32(n) * p;
      keyNum1 = S32(at);
      // At p 1 the product equals n. Holding keyNum1 at the last keyframe makes keyPos 1, which is
      // keyframe 0 in full, so the loop closes without reading past the end.
      if (keyNum1 > n - 1)
         keyNum1 = n - 1;
      keyPos = at - F32(keyNum1);
      keyNum2 = keyNum1 == n - 1 ? 0 : keyNum1 + 1;
   } else if (p >= 1.0f) {
      keyNum1 = keyNum2 = n - 1;
      keyPos = 0.0f;
   } else {
      // With 5 keyframes and p 0.6, at is 2.4: keyframes 2 and 3 are blended with weight 0.4 on
      // the second.
      const F32 at = F32(n - 1) * p;
      keyNum1 = S32(at);
      keyPos = at - F32(keyNum1);
      keyNum2 = keyNum1 + 1 < n ? keyNum1 + 1 : n - 1;
   }
}

void KilnThread::setSequence(S32 seq, F32 startPos)
{
   // The fade is dropped while the old sequence is still in place, because clearTransition() may
   // rebuild the pose for the other fading threads and needs this thread's present motion.
   owner->clearTransition(this);
   sequence = seq;
   const KilnShape::Sequence& s = getSequence();
   pos = startPosition(s, startPos);
   priority = s.priority;
   makePath = s.testFlag(KilnShape::Sequence::MakePath);
   selectKeyframes();
}

// Switches to the new sequence at once and records what the fade needs: the nodes the old motion
// touched and a way back to it. The owner takes the starting pose separately, in
// updateTransitions(), so this is meant to be reached through
// KilnShapeInstance::transitionToSequence().
void KilnThread::transitionToSequence(S32 seq, F32 startPos, F32 duration, bool continuePlay)
{
   const KilnShape::Sequence& old = getSequence();
   // A fade that interrupts another one adds the interrupted target's nodes to those already
   // fading, so nodes still on their way from the earlier sequence are not dropped.
   if (transition.inTransition) {
      transition.oldRotationNodes.overlap(old.rotationMatters);
      transition.oldTranslationNodes.overlap(old.translationMatters);
      transition.oldScaleNodes.overlap(old.scaleMatters);
   } else {
      transition.oldRotationNodes = old.rotationMatters;
      transition.oldTranslationNodes = old.translationMatters;
      transition.oldScaleNodes = old.scaleMatters;
   }
   // Kept so that a fade played backward past its start can return to the old sequence where it
   // was left.
   transition.oldPos = pos;
   transition.oldSequence = sequence;
   transition.duration = duration;
   transition.pos = 0.0f;
   // advancePos() multiplies its step by this. A thread playing backward has negative steps, and
   // -0.1 * -1 still moves the fade forward by 0.1; changing the sign of the time scale during the
   // fade runs it back.
   transition.direction = timeScale > 0.0f ? 1.0f : -1.0f;
   // With 1 the new sequence plays on during the fade; with 0 it waits at its start position.
   transition.targetScale = continuePlay ? 1.0f : 0.0f;
   transition.inTransition = true;

   sequence = seq;
   const KilnShape::Sequence& s = getSequence();
   pos = startPosition(s, startPos);
   priority = s.priority;
   makePath = s.testFlag(KilnShape::Sequence::MakePath);
   selectKeyframes();
}

// Moves the thread by a fraction of its sequence, or of its fade while one is running. The fade
// goes first and may end here, then the step is converted for the sequence, pos is wrapped or
// clamped, triggers on the path fire and the keyframes are selected again.
void KilnThread::advancePos(F32 delta)
{
   if (!std::isfinite(delta))
      return;
   // Very small steps still move pos but do not ask for a new pose. A running fade needs the node
   // transforms even if the sequence's own flags leave them out.
   if (std::fabs(delta) > 0.00001f)
      owner->setDirty(getSequence().dirtyFlags | (transition.inTransition ? U32(KilnShapeInstance::TransformDirty) : 0u));

   if (transition.inTransition) {
      transition.pos += transition.direction * delta;
      // Reaching 1 leaves the new sequence in place; falling below 0 restores the old sequence at
      // its saved position.
      if (transition.pos < 0.0f || transition.pos >= 1.0f) {
         const bool back = transition.pos < 0.0f;
         owner->clearTransition(this);
         if (back)
            owner->setSequence(this, transition.oldSequence, transition.oldPos);
      }
      // The sequence is fetched again because ending the fade may have changed it. The step is
      // turned from a share of the fade into a share of the sequence: 0.1 of a 0.5 s fade is 0.05
      // s, which is 0.025 of a 2 s sequence.
      const F32 duration = getSequence().duration;
      delta = duration > 0.0f ? delta * transition.targetScale * transition.duration / duration : 0.0f;
   }

   const bool cyclic = getSequence().testFlag(KilnShape::Sequence::Cyclic);
   if (makePath) {
      pathStart = pos;
      pos += delta;
      if (cyclic) {
         // The floor counts loops in either direction: 2.3 gives 2 loops and 0.3, and -0.25 gives
         // -1 loop and 0.75. The count is limited to a billion either way so that the cast to S32
         // stays defined.
         const F64 loops = std::floor(F64(pos));
         pathLoop = loops > 1e9 ? 1000000000 : (loops < -1e9 ? -1000000000 : S32(loops));
         pos = F32(F64(pos) - loops);
         if (pos < 0.0f)
            pos += 1.0f;
         // Rounding can land on 1: a pos of -1e-10 less its floor of -1 is 0.9999999999, which
         // becomes 1.0 as an F32 and is brought back to 0 here.
         if (pos >= 1.0f)
            pos -= 1.0f;
      } else {
         pos = pos < 0.0f ? 0.0f : (pos > 1.0f ? 1.0f : pos);
         pathLoop = 0;
      }
      pathEnd = pos;
      // Runs after pathStart, pathEnd and pathLoop have been set for this step, as those three
      // describe the path it replays.
      animateTriggers();
   } else {
      pos += delta;
      if (cyclic) {
         // Truncation keeps the sign, so -1.25 becomes -0.25 and the next test lifts it to 0.75.
         pos -= wholePart(pos);
         if (pos < 0.0f)
            pos += 1.0f;
         if (pos >= 1.0f)
            pos -= 1.0f;
      } else {
         pos = pos < 0.0f ? 0.0f : (pos > 1.0f ? 1.0f : pos);
      }
   }
   selectKeyframes();
}

// Applies the triggers between two positions in travel order, and relies on them being stored in
// rising position. The lower bound is included and the upper one is not, so steps that meet at a
// trigger fire it once. With triggers at 0.2, 0.5 and 0.8, going from 0.1 to 0.5 fires the first,
// and going from 0.9 to 0.4 fires 0.8 and then 0.5.
void KilnThread::fireTriggers(F32 from, F32 to)
{
   const KilnShape& shape = *owner->getShape();
   const KilnShape::Sequence& seq = getSequence();
   const U32 first = U32(seq.firstTrigger);
   const U32 count = U32(seq.numTriggers);
   auto firstAtLeast = [&](F32 at) {
      for (U32 i = 0; i < count; i++)
         if (shape.triggers[first + i].pos >= at)
            return i;
      return count;
   };
   const U32 start = firstAtLeast(from);
   const U32 end = firstAtLeast(to);
   auto apply = [&](const KilnShape::Trigger& trigger, bool backward) {
      bool on = (trigger.state & KilnShape::Trigger::StateOn) != 0;
      // Such a trigger does the opposite when played backward, which undoes what it did on the way
      // forward.
      if (backward && (trigger.state & KilnShape::Trigger::InvertOnReverse))
         on = !on;
      owner->setTriggerStateBits(trigger.state & KilnShape::Trigger::StateMask, on);
   };
   if (start < end)
      for (U32 i = start; i < end; i++)
         apply(shape.triggers[first + i], false);
   else if (start > end)
      for (U32 i = start; i-- > end;)
         apply(shape.triggers[first + i], true);
}

void KilnThread::animateTriggers()
{
   if (getSequence().numTriggers <= 0)
      return;
   if (pathLoop == 0) {
      fireTriggers(pathStart, pathEnd);
   } else if (pathLoop == 1) {
      // A single wrap is split at the seam: the rest of the old loop, then the start of the new
      // one.
      fireTriggers(pathStart, 1.0f);
      fireTriggers(0.0f, pathEnd);
   } else if (pathLoop > 1) {
      // After several loops the earlier rounds would be overwritten anyway, so one full round
      // ending at pathEnd is replayed instead of each of them.
      fireTriggers(pathEnd, 1.0f);
      fireTriggers(0.0f, pathEnd);
   } else if (pathLoop == -1) {
      // The same split in reverse: a step from 0.1 back to 0.9 runs from 0.1 down to 0 and then
      // from 1 down to 0.9.
      fireTriggers(pathStart, 0.0f);
      fireTriggers(1.0f, pathEnd);
   } else {
      fireTriggers(pathEnd, 0.0f);
      fireTriggers(1.0f, pathEnd);
   }
}

// ==========================================================================
// Instance: threads
// ==========================================================================
KilnThread* KilnShapeInstance::addThread()
{
   if (!mShape || mShape->sequences.empty())
      return nullptr;
   KilnThread* thread = new KilnThread(this);
   mThreads.push_back(thread);
   setDirty(AllDirtyMask);
   setSequence(thread, 0, 0.0f);
   return thread;
}

void KilnShapeInstance::destroyThread(KilnThread* thread)
{
   if (!thread)
      return;
   // Takes the thread out of the transition list before it is deleted, so that no dangling pointer
   // stays behind there.
   clearTransition(thread);
   const S32 at = mThreads.find_next(thread);
   if (at >= 0)
      mThreads.erase(U32(at));
   delete thread;
   setDirty(AllDirtyMask);
   // The deleted thread may have been the one that scaled, so the flag is worked out again from
   // those that remain.
   mScaleAnimated = false;
   for (KilnThread* t : mThreads)
      if (t->getSequence().flags & KilnShape::Sequence::AnyScale)
         mScaleAnimated = true;
}

// Keeps mScaleAnimated true while some thread's sequence scales nodes, which lets posing leave out
// scale work otherwise. It has to be called after the thread has switched, because the search
// reads each thread's current sequence. That search is needed only when the flag is set and the
// new sequence does not scale.
void KilnShapeInstance::updateScaleAnimated(const KilnShape::Sequence* newSequence)
{
   const bool animates = (newSequence->flags & KilnShape::Sequence::AnyScale) != 0;
   if (mScaleAnimated && !animates) {
      mScaleAnimated = false;
      for (KilnThread* t : mThreads)
         if (t->getSequence().flags & KilnShape::Sequence::AnyScale)
            mScaleAnimated = true;
   } else if (!mScaleAnimated && animates) {
      mScaleAnimated = true;
   }
}

// Poses every subtree now instead of at the next animate(). This also fills the library-wide
// scratch with this instance's pose, which updateTransitions() copies as the start of the fades.
void KilnShapeInstance::bringTransformsUpToDate()
{
   setDirty(TransformDirty);
   animateNodeSubtrees(false);
}

void KilnShapeInstance::setSequence(KilnThread* thread, S32 seq, F32 pos)
{
   if (!thread || !mShape || seq < 0 || U32(seq) >= mShape->sequences.size())
      return;
   // Other fades restart from the pose as it looks now, so it has to be built before this thread
   // changes its sequence.
   if (!mTransitionThreads.empty())
      bringTransformsUpToDate();
   thread->setSequence(seq, pos);
   setDirty(AllDirtyMask);
   updateScaleAnimated(&mShape->sequences[U32(seq)]);
   updateTransitions();
}

void KilnShapeInstance::transitionToSequence(KilnThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay)
{
   if (!thread || !mShape || seq < 0 || U32(seq) >= mShape->sequences.size())
      return;
   // Built before the switch, so that the scratch holds the pose the fade is to start from.
   bringTransformsUpToDate();
   thread->transitionToSequence(seq, pos, duration, continuePlay);
   setDirty(AllDirtyMask);
   const KilnShape::Sequence& sequence = mShape->sequences[U32(seq)];
   updateScaleAnimated(&sequence);

   // Both the old and the new nodes take part: one that the new sequence does not animate still
   // has to fade, to the rest pose or to another thread's value.
   mTransitionRotationNodes.overlap(thread->transition.oldRotationNodes);
   mTransitionRotationNodes.overlap(sequence.rotationMatters);
   mTransitionTranslationNodes.overlap(thread->transition.oldTranslationNodes);
   mTransitionTranslationNodes.overlap(sequence.translationMatters);
   mTransitionScaleNodes.overlap(thread->transition.oldScaleNodes);
   mTransitionScaleNodes.overlap(sequence.scaleMatters);
   // A thread that is already fading is listed once, however often it is redirected.
   if (!mTransitionThreads.contains(thread))
      mTransitionThreads.push_back(thread);
   updateTransitions();
}

// Takes the present pose as the common starting point of the running fades and restarts each from
// it with the time it had left. It depends on the scratch still holding this instance's pose, so
// nothing may pose another instance between the rebuild and this call.
void KilnShapeInstance::updateTransitions()
{
   if (mTransitionThreads.empty() || !mShape)
      return;
   const U32 numNodes = mShape->nodes.size();
   mNodeReferenceRotations.setSize(numNodes);
   mNodeReferenceTranslations.setSize(numNodes);
   mNodeReferenceUniformScales.setSize(numNodes);
   mNodeReferenceScaleFactors.setSize(numNodes);
   mNodeReferenceArbitraryScaleRots.setSize(numNodes);
   // The pose the fade starts from is the one just built.
   const U32 available = sRotations.size() < numNodes ? sRotations.size() : numNodes;
   // These are local values, after the plain threads and earlier fades but before blend threads
   // and parent transforms. That is the same stage at which handleTransitionNodes() mixes them
   // back in.
   for (U32 i = 0; i < available; i++) {
      if (mTransitionRotationNodes.test(i))
         mNodeReferenceRotations[i].set(sRotations[i]);
      if (mTransitionTranslationNodes.test(i))
         mNodeReferenceTranslations[i] = sTranslations[i];
      if (mTransitionScaleNodes.test(i)) {
         mNodeReferenceUniformScales[i] = sScales[i].uniform;
         mNodeReferenceScaleFactors[i] = sScales[i].factors;
         mNodeReferenceArbitraryScaleRots[i].set(sScales[i].rotation);
      }
   }
   for (KilnThread* thread : mTransitionThreads) {
      // A 2 s fade that has reached 0.25 goes on as a 1.5 s fade from 0.
      thread->transition.duration *= 1.0f - thread->transition.pos;
      thread->transition.pos = 0.0f;
   }
}

void KilnShapeInstance::clearTransition(KilnThread* thread)
{
   if (!thread || !thread->transition.inTransition)
      return;
   // The remaining fades are about to restart from the current pose, so it is built while this
   // thread's fade still counts.
   if (mTransitionThreads.size() > 1)
      bringTransformsUpToDate();
   thread->transition.inTransition = false;
   const S32 at = mTransitionThreads.find_next(thread);
   if (at >= 0)
      mTransitionThreads.erase(U32(at));
   // The sets are rebuilt from the threads still fading, because a node of this fade may belong to
   // another one too and could not simply be removed.
   mTransitionRotationNodes.clearAll();
   mTransitionTranslationNodes.clearAll();
   mTransitionScaleNodes.clearAll();
   for (KilnThread* t : mTransitionThreads) {
      const KilnShape::Sequence& seq = t->getSequence();
      mTransitionRotationNodes.overlap(t->transition.oldRotationNodes);
      mTransitionRotationNodes.overlap(seq.rotationMatters);
      mTransitionTranslationNodes.overlap(t->transition.oldTranslationNodes);
      mTransitionTranslationNodes.overlap(seq.translationMatters);
      mTransitionScaleNodes.overlap(t->transition.oldScaleNodes);
      mTransitionScaleNodes.overlap(seq.scaleMatters);
   }
   setDirty(ThreadDirty);
   updateTransitions();
}

void KilnShapeInstance::setTimeScale(KilnThread* thread, F32 scale)
{
   if (thread)
      thread->timeScale = scale;
}

// Returns 0 without a thread, the same as for one that stands still.
F32 KilnShapeInstance::getTimeScale(KilnThread* thread) const
{
   return thread ? thread->timeScale : 0.0f;
}

// Turns seconds into a share of the duration: 0.1 s at time scale 2 in a 4 s sequence is a step of
// 0.05. A negative time scale steps backward, and a duration of 0 leaves the thread where it is.
void KilnShapeInstance::advanceTime(F32 seconds, KilnThread* thread)
{
   if (!thread)
      return;
   const F32 duration = thread->getDuration();
   if (duration > 0.0f)
      thread->advancePos(seconds * thread->timeScale / duration);
}

void KilnShapeInstance::advanceTime(F32 seconds)
{
   for (U32 i = 0; i < mThreads.size(); i++)
      advanceTime(seconds, mThreads[i]);
}

// During a fade this moves the fade's progress and not the sequence. The value is stored as given;
// selectKeyframes() limits what it picks from pos.
void KilnShapeInstance::setPos(KilnThread* thread, F32 pos)
{
   if (!thread)
      return;
   if (thread->transition.inTransition)
      thread->transition.pos = pos;
   else
      thread->pos = pos;
   thread->selectKeyframes();
   setDirty(thread->getSequence().dirtyFlags);
}

void KilnShapeInstance::setTriggerState(U32 stateNum, bool on)
{
   // States are numbered from 1, so state 3 is bit 2, mask 0x4. Other numbers are refused because
   // the shift would be undefined outside 0 to 31.
   if (stateNum < 1 || stateNum > 32)
      return;
   setTriggerStateBits(1u << (stateNum - 1), on);
}

void KilnShapeInstance::setTriggerStateBits(U32 bits, bool on)
{
   if (on)
      mTriggerStates |= bits;
   else
      mTriggerStates &= ~bits;
}

// With clearState the bit is reset as it is read, so a state set by a trigger is reported once
// until something sets it again.
bool KilnShapeInstance::getTriggerState(U32 stateNum, bool clearState)
{
   if (stateNum < 1 || stateNum > 32)
      return false;
   const U32 bit = 1u << (stateNum - 1);
   const bool on = (mTriggerStates & bit) != 0;
   if (clearState)
      mTriggerStates &= ~bit;
   return on;
}

// There is one set of flags for each subtree, and threads can reach any of them, so all are marked
// together.
void KilnShapeInstance::setDirty(U32 flags)
{
   for (U32& dirty : mDirtyFlags)
      dirty |= flags;
}

void KilnShapeInstance::clearDirty(U32 flags)
{
   for (U32& dirty : mDirtyFlags)
      dirty &= ~flags;
}

void KilnShapeInstance::sortThreads()
{
   // Plain sequences before blends, then higher priority first; insertion
   // keeps the present order of equal keys.
   auto before = [](const KilnThread* a, const KilnThread* b) {
      const bool blendA = a->getSequence().testFlag(KilnShape::Sequence::Blend);
      const bool blendB = b->getSequence().testFlag(KilnShape::Sequence::Blend);
      if (blendA != blendB)
         return !blendA;
      return a->priority > b->priority;
   };
   // Both orders matter. animateNodes() counts plain threads up to the first blend and lets the
   // first thread to reach a node keep it, and handleTransitionNodes() takes the first fading
   // thread that fits.
   for (Vector<KilnThread*>* list : {&mThreads, &mTransitionThreads})
      for (U32 i = 1; i < list->size(); i++)
         for (U32 j = i; j > 0 && before((*list)[j], (*list)[j - 1]); j--) {
            KilnThread* t = (*list)[j];
            (*list)[j] = (*list)[j - 1];
            (*list)[j - 1] = t;
         }
}

// ==========================================================================
// Instance: posing
// ==========================================================================
void KilnShapeInstance::animate(S32 detail)
{
   if (!mShape || detail < 0 || U32(detail) >= mShape->details.size())
      return;
   const S32 s = mShape->details[U32(detail)].subtree;
   if (s < 0 || U32(s) >= mDirtyFlags.size())
      return;
   const U32 dirty = mDirtyFlags[U32(s)];
   // Sorting comes first because the steps below settle conflicts between threads by their order
   // in the list.
   if (dirty & ThreadDirty)
      sortThreads();
   if (dirty & IflDirty)
      animateIfls();
   if (dirty & TransformDirty)
      animateNodes(s);
   if (dirty & VisDirty)
      animateVisibility(s);
   if (dirty & FrameDirty)
      animateFrames(s);
   if (dirty & MatFrameDirty)
      animateMatFrames(s);
   if (dirty & DecalDirty)
      animateDecals(s);
   mDirtyFlags[U32(s)] = 0;
}

void KilnShapeInstance::animateSubtrees(bool forceFull)
{
   if (!mShape)
      return;
   if (forceFull)
      setDirty(AllDirtyMask);
   // Several details may share a subtree. The first one clears its flags, so the others find
   // nothing left to do.
   for (U32 d = 0; d < mShape->details.size(); d++) {
      const S32 s = mShape->details[d].subtree;
      if (s >= 0 && U32(s) < mDirtyFlags.size() && (mDirtyFlags[U32(s)] & TransformDirty))
         animate(S32(d));
   }
}

void KilnShapeInstance::animateNodeSubtrees(bool forceFull)
{
   if (forceFull)
      setDirty(TransformDirty);
   for (U32 s = 0; s < mDirtyFlags.size(); s++)
      if (mDirtyFlags[s] & TransformDirty) {
         animateNodes(S32(s));
         // Only the transform bit is cleared; visibility, frames and the rest still wait for
         // animate().
         mDirtyFlags[s] &= ~U32(TransformDirty);
      }
}

// Builds the node matrices of one subtree in stages. Each node takes its rest pose or the
// keyframes of the first plain thread that animates it, then running fades mix in the saved pose.
// The result becomes a local matrix, blend threads multiply their motion onto it, and last the
// parents' transforms are applied. Each stage needs the result of the one before it.
void KilnShapeInstance::animateNodes(S32 subtree)
{
   const KilnShape& shape = *mShape;
   const U32 numNodes = shape.nodes.size();
   const S32 first = shape.subtreeFirstNode[U32(subtree)];
   const S32 end = first + shape.subtreeNumNodes[U32(subtree)];
   if (first >= end)
      return;
   sizeScratch(numNodes);
   const U32 shapeCode = scaleCode(shape.getScaleKind());

   // Relies on sortThreads() having placed blends last: the count stops at the first one.
   U32 plain = 0;
   while (plain < mThreads.size() && !mThreads[plain]->getSequence().testFlag(KilnShape::Sequence::Blend))
      plain++;

   // Nodes no plain thread animates take the rest pose.
   for (S32 i = first; i < end; i++) {
      const U32 n = U32(i);
      // Each channel starts as settled at the rest pose and is reopened when a plain thread
      // animates it, so rotation, translation and scale of one node can come from different
      // threads.
      sRotationSet[n] = sTranslationSet[n] = sScaleSet[n] = 1;
      for (U32 t = 0; t < plain; t++) {
         const KilnShape::Sequence& seq = mThreads[t]->getSequence();
         if (seq.rotationMatters.test(n))
            sRotationSet[n] = 0;
         if (seq.translationMatters.test(n))
            sTranslationSet[n] = 0;
         if (seq.scaleMatters.test(n))
            sScaleSet[n] = 0;
      }
      if (sRotationSet[n]) {
         sRotations[n] = shape.defaultRotations[n].getQuatF();
         sRotationThreads[n] = nullptr;
      }
      if (sTranslationSet[n]) {
         sTranslations[n] = shape.defaultTranslations[n];
         sTranslationThreads[n] = nullptr;
      }
      if (mScaleAnimated && sScaleSet[n]) {
         sScales[n] = defaultScale();
         sScaleThreads[n] = nullptr;
      }
      if (!mScaleAnimated)
         sScaleSet[n] = 1;
   }

   for (U32 t = 0; t < plain; t++) {
      KilnThread* thread = mThreads[t];
      const KilnShape::Sequence& seq = thread->getSequence();
      const U32 keys = U32(seq.numKeyframes);
      U32 n = 0;
      // n is the node's rank within the set, counted over nodes outside the subtree too, because
      // keyframes are stored member by member. With nodes 2, 5 and 9 in the set and 4 keyframes,
      // node 5 has rank 1 and its keyframe 2 lies at baseRotation + 6.
      for (S32 m = seq.rotationMatters.start(); m < S32(KilnIntegerSet::MaxSize); seq.rotationMatters.next(m), n++)
         if (m >= first && m < end && !sRotationSet[U32(m)]) {
            const U32 base = U32(seq.baseRotation) + n * keys;
            sRotations[U32(m)] = interpolate(shape.nodeRotations[base + U32(thread->keyNum1)].getQuatF(),
                                             shape.nodeRotations[base + U32(thread->keyNum2)].getQuatF(),
                                             thread->keyPos);
            // Closes the node to the threads after this one, so the earliest in sorted order wins.
            sRotationSet[U32(m)] = 1;
            sRotationThreads[U32(m)] = thread;
         }
      // Translation has its own set and data, so ranks start over.
      n = 0;
      for (S32 m = seq.translationMatters.start(); m < S32(KilnIntegerSet::MaxSize);
           seq.translationMatters.next(m), n++)
         if (m >= first && m < end && !sTranslationSet[U32(m)]) {
            const U32 base = U32(seq.baseTranslation) + n * keys;
            sTranslations[U32(m)] = lerp(shape.nodeTranslations[base + U32(thread->keyNum1)],
                                         shape.nodeTranslations[base + U32(thread->keyNum2)], thread->keyPos);
            sTranslationSet[U32(m)] = 1;
            sTranslationThreads[U32(m)] = thread;
         }
      const U32 kind = seq.scaleKind();
      if (mScaleAnimated && kind) {
         const U32 seqCode = scaleCode(kind);
         n = 0;
         for (S32 m = seq.scaleMatters.start(); m < S32(KilnIntegerSet::MaxSize); seq.scaleMatters.next(m), n++)
            if (m >= first && m < end && !sScaleSet[U32(m)]) {
               const U32 base = U32(seq.baseScale) + n * keys;
               // Both keyframes are widened to the common form, so a sequence can use another
               // scale kind than the shape does.
               sScales[U32(m)] = interpolateScale(readScale(shape, seqCode, shapeCode, base + U32(thread->keyNum1)),
                                                  readScale(shape, seqCode, shapeCode, base + U32(thread->keyNum2)),
                                                  thread->keyPos);
               sScaleSet[U32(m)] = 1;
               sScaleThreads[U32(m)] = thread;
            }
      }
   }

   if (!mTransitionThreads.empty())
      handleTransitionNodes(first, end);

   for (S32 i = first; i < end; i++) {
      MatrixF& m = mNodeTransforms[U32(i)];
      sRotations[U32(i)].toMatrix(&m);
      m.setPosition(sTranslations[U32(i)]);
      if (mScaleAnimated)
         applyScale(m, shapeCode, sScales[U32(i)]);
   }

   // Blend threads add their motion on top of the pose.
   for (U32 t = plain; t < mThreads.size(); t++) {
      KilnThread* thread = mThreads[t];
      const KilnShape::Sequence& seq = thread->getSequence();
      const U32 keys = U32(seq.numKeyframes);
      // One walk over the union handles the three channels together, but each keeps its own rank.
      // With rotation on nodes 1 and 3 and translation on node 3 alone, node 3 has rn 1 and tn 0.
      KilnIntegerSet all = seq.rotationMatters;
      all.overlap(seq.translationMatters);
      all.overlap(seq.scaleMatters);
      const U32 kind = seq.scaleKind();
      U32 rn = 0, tn = 0, sn = 0;
      for (S32 m = all.start(); m < S32(KilnIntegerSet::MaxSize); all.next(m)) {
         const bool rotates = seq.rotationMatters.test(U32(m));
         const bool moves = seq.translationMatters.test(U32(m));
         const bool scales = seq.scaleMatters.test(U32(m)) && kind;
         if (m >= first && m < end) {
            // Starts as the identity, so a channel this sequence does not animate adds nothing.
            MatrixF delta(true);
            if (rotates) {
               const U32 base = U32(seq.baseRotation) + rn * keys;
               setRotation(delta, interpolate(shape.nodeRotations[base + U32(thread->keyNum1)].getQuatF(),
                                              shape.nodeRotations[base + U32(thread->keyNum2)].getQuatF(),
                                              thread->keyPos));
            }
            if (moves) {
               const U32 base = U32(seq.baseTranslation) + tn * keys;
               delta.setPosition(lerp(shape.nodeTranslations[base + U32(thread->keyNum1)],
                                      shape.nodeTranslations[base + U32(thread->keyNum2)], thread->keyPos));
            }
            if (scales) {
               const U32 seqCode = scaleCode(kind);
               const U32 base = U32(seq.baseScale) + sn * keys;
               const NodeScale value =
                  interpolateScale(readScale(shape, seqCode, shapeCode, base + U32(thread->keyNum1)),
                                   readScale(shape, seqCode, shapeCode, base + U32(thread->keyNum2)), thread->keyPos);
               // A uniform sequence scales evenly whatever the shape's kind. Otherwise the factors
               // are enough for an aligned shape, and the remaining case needs the rotation as
               // well.
               const U32 applyCode =
                  (kind & KilnShape::Sequence::UniformScale) ? 0 : (shapeCode == 1 ? 1 : 2);
               applyScale(delta, applyCode, value);
            }
            // Multiplying on the right applies the motion in the node's own space, before its
            // local transform.
            mNodeTransforms[U32(m)].mul(delta);
         }
         // Ranks advance for nodes outside the subtree too; otherwise the nodes after them would
         // read another node's keyframes.
         rn += rotates;
         tn += moves;
         sn += seq.scaleMatters.test(U32(m));
      }
   }

   // Goes upward by index, so a parent in this subtree has to come before its children: its matrix
   // must already be complete when they multiply by it.
   for (S32 i = first; i < end; i++) {
      const S32 parent = shape.nodes[U32(i)].parentIndex;
      if (parent >= 0 && parent != i) {
         // Copied because the product is written over the matrix it is made from.
         MatrixF local = mNodeTransforms[U32(i)];
         mNodeTransforms[U32(i)].mul(mNodeTransforms[U32(parent)], local);
      }
   }
}

// Mixes the pose saved by updateTransitions() with the freshly built one, for nodes touched by a
// fade. Progress 0 gives the saved value and 1 the new one: a saved x of 4 and a new x of 8 give 5
// at 0.25.
void KilnShapeInstance::handleTransitionNodes(S32 first, S32 end)
{
   auto transitionThreadFor = [&](KilnThread* setter, U32 node, auto oldSet, auto currentSet) -> KilnThread* {
      // The thread that set the node lends its progress if it is fading. Otherwise the first
      // fading thread that animates the node, or did before its switch, is used; this covers a
      // node that has fallen back to the rest pose.
      if (setter && setter->transition.inTransition)
         return setter;
      for (KilnThread* t : mTransitionThreads)
         if ((t->transition.*oldSet).test(node) || (t->getSequence().*currentSet).test(node))
            return t;
      return nullptr;
   };
   // The saved pose covers the nodes known at the last updateTransitions(); a node beyond that has
   // nothing to fade from.
   const U32 limit = mNodeReferenceRotations.size();
   for (S32 i = first; i < end; i++) {
      const U32 n = U32(i);
      if (n >= limit)
         break;
      if (mTransitionRotationNodes.test(n))
         if (KilnThread* t = transitionThreadFor(sRotationThreads[n], n, &KilnThread::Transition::oldRotationNodes,
                                                 &KilnShape::Sequence::rotationMatters))
            sRotations[n] = interpolate(mNodeReferenceRotations[n].getQuatF(), sRotations[n], t->transition.pos);
      if (mTransitionTranslationNodes.test(n))
         if (KilnThread* t = transitionThreadFor(sTranslationThreads[n], n,
                                                 &KilnThread::Transition::oldTranslationNodes,
                                                 &KilnShape::Sequence::translationMatters))
            sTranslations[n] = lerp(mNodeReferenceTranslations[n], sTranslations[n], t->transition.pos);
      if (mScaleAnimated && mTransitionScaleNodes.test(n))
         if (KilnThread* t = transitionThreadFor(sScaleThreads[n], n, &KilnThread::Transition::oldScaleNodes,
                                                 &KilnShape::Sequence::scaleMatters)) {
            const F32 p = t->transition.pos;
            NodeScale& s = sScales[n];
            s.uniform = mNodeReferenceUniformScales[n] + (s.uniform - mNodeReferenceUniformScales[n]) * p;
            s.factors = lerp(mNodeReferenceScaleFactors[n], s.factors, p);
            s.rotation = interpolate(mNodeReferenceArbitraryScaleRots[n].getQuatF(), s.rotation, p);
         }
   }
}

// Objects that no thread animates take the default state stored under their own number. The others
// take the value of the first thread in the list that animates their visibility.
void KilnShapeInstance::animateVisibility(S32 subtree)
{
   const KilnShape& shape = *mShape;
   const S32 first = shape.subtreeFirstObject[U32(subtree)];
   const S32 end = first + shape.subtreeNumObjects[U32(subtree)];
   Vector<U8> set;
   set.setSize(U32(end - first));
   for (S32 o = first; o < end; o++) {
      bool animated = false;
      for (KilnThread* t : mThreads)
         animated = animated || t->getSequence().visMatters.test(U32(o));
      set[U32(o - first)] = !animated;
      if (!animated)
         mMeshObjects[U32(o)].visibility = shape.objectStates[U32(o)].visibility;
   }
   for (KilnThread* t : mThreads) {
      const KilnShape::Sequence& seq = t->getSequence();
      // An object state holds visibility, frame and material frame together, so an object in any
      // of the three sets has a run of states and counts toward the rank n. With visibility on
      // object 0, frames on object 2 and 5 keyframes, object 2's run starts at baseObjectState +
      // 5.
      KilnIntegerSet all = seq.visMatters;
      all.overlap(seq.frameMatters);
      all.overlap(seq.matFrameMatters);
      U32 n = 0;
      for (S32 m = all.start(); m < S32(KilnIntegerSet::MaxSize); all.next(m), n++) {
         if (m < first || m >= end || set[U32(m - first)] || !seq.visMatters.test(U32(m)))
            continue;
         const U32 base = U32(seq.baseObjectState) + n * U32(seq.numKeyframes);
         // Between 1 and 0.5 a keyPos of 0.25 gives 0.875. Between 1 and 0 it stays 1 until keyPos
         // reaches 0.5 and is 0 from there on.
         const F32 a = shape.objectStates[base + U32(t->keyNum1)].visibility;
         const F32 b = shape.objectStates[base + U32(t->keyNum2)].visibility;
         // A visibility that switches outright stays a switch.
         if ((a - b) * (a - b) > 0.99f)
            mMeshObjects[U32(m)].visibility = t->keyPos < 0.5f ? a : b;
         else
            mMeshObjects[U32(m)].visibility = (1.0f - t->keyPos) * a + t->keyPos * b;
         set[U32(m - first)] = 1;
      }
   }
}

// Works like animateVisibility(), except that frame numbers are whole and cannot be blended.
void KilnShapeInstance::animateFrames(S32 subtree)
{
   const KilnShape& shape = *mShape;
   const S32 first = shape.subtreeFirstObject[U32(subtree)];
   const S32 end = first + shape.subtreeNumObjects[U32(subtree)];
   Vector<U8> set;
   set.setSize(U32(end - first));
   for (S32 o = first; o < end; o++) {
      bool animated = false;
      for (KilnThread* t : mThreads)
         animated = animated || t->getSequence().frameMatters.test(U32(o));
      set[U32(o - first)] = !animated;
      if (!animated)
         mMeshObjects[U32(o)].frame = shape.objectStates[U32(o)].frameIndex;
   }
   for (KilnThread* t : mThreads) {
      const KilnShape::Sequence& seq = t->getSequence();
      // The rank is taken over all three sets although only frames are read, because they share
      // one run of states for each object.
      KilnIntegerSet all = seq.visMatters;
      all.overlap(seq.frameMatters);
      all.overlap(seq.matFrameMatters);
      U32 n = 0;
      for (S32 m = all.start(); m < S32(KilnIntegerSet::MaxSize); all.next(m), n++) {
         if (m < first || m >= end || set[U32(m - first)] || !seq.frameMatters.test(U32(m)))
            continue;
         const U32 base = U32(seq.baseObjectState) + n * U32(seq.numKeyframes);
         // The nearer keyframe is used; an exact half goes to the second.
         const S32 key = t->keyPos < 0.5f ? t->keyNum1 : t->keyNum2;
         mMeshObjects[U32(m)].frame = shape.objectStates[base + U32(key)].frameIndex;
         set[U32(m - first)] = 1;
      }
   }
}

// Follows animateFrames(), with its own set deciding which objects are animated, so an object may
// take its mesh frame from one thread and its texture frame from another.
void KilnShapeInstance::animateMatFrames(S32 subtree)
{
   const KilnShape& shape = *mShape;
   const S32 first = shape.subtreeFirstObject[U32(subtree)];
   const S32 end = first + shape.subtreeNumObjects[U32(subtree)];
   Vector<U8> set;
   set.setSize(U32(end - first));
   for (S32 o = first; o < end; o++) {
      bool animated = false;
      for (KilnThread* t : mThreads)
         animated = animated || t->getSequence().matFrameMatters.test(U32(o));
      set[U32(o - first)] = !animated;
      if (!animated)
         mMeshObjects[U32(o)].matFrame = shape.objectStates[U32(o)].matFrameIndex;
   }
   for (KilnThread* t : mThreads) {
      const KilnShape::Sequence& seq = t->getSequence();
      KilnIntegerSet all = seq.visMatters;
      all.overlap(seq.frameMatters);
      all.overlap(seq.matFrameMatters);
      U32 n = 0;
      for (S32 m = all.start(); m < S32(KilnIntegerSet::MaxSize); all.next(m), n++) {
         if (m < first || m >= end || set[U32(m - first)] || !seq.matFrameMatters.test(U32(m)))
            continue;
         const U32 base = U32(seq.baseObjectState) + n * U32(seq.numKeyframes);
         const S32 key = t->keyPos < 0.5f ? t->keyNum1 : t->keyNum2;
         mMeshObjects[U32(m)].matFrame = shape.objectStates[base + U32(key)].matFrameIndex;
         set[U32(m - first)] = 1;
      }
   }
}

// Decals have their own state array with one value an entry, so the rank n counts decalMatters
// alone. Without a thread, the entry under the decal's own number is its default.
void KilnShapeInstance::animateDecals(S32 subtree)
{
   const KilnShape& shape = *mShape;
   const S32 first = shape.subtreeFirstDecal[U32(subtree)];
   const S32 end = first + shape.subtreeNumDecals[U32(subtree)];
   Vector<U8> set;
   set.setSize(U32(end - first));
   for (S32 d = first; d < end; d++) {
      bool animated = false;
      for (KilnThread* t : mThreads)
         animated = animated || t->getSequence().decalMatters.test(U32(d));
      set[U32(d - first)] = !animated;
      if (!animated)
         mDecalObjects[U32(d)].frame = shape.decalStates[U32(d)];
   }
   for (KilnThread* t : mThreads) {
      const KilnShape::Sequence& seq = t->getSequence();
      U32 n = 0;
      for (S32 m = seq.decalMatters.start(); m < S32(KilnIntegerSet::MaxSize); seq.decalMatters.next(m), n++) {
         if (m < first || m >= end || set[U32(m - first)])
            continue;
         const U32 base = U32(seq.baseDecalState) + n * U32(seq.numKeyframes);
         const S32 key = t->keyPos < 0.5f ? t->keyNum1 : t->keyNum2;
         mDecalObjects[U32(m)].frame = shape.decalStates[base + U32(key)];
         set[U32(m - first)] = 1;
      }
   }
}

// Picks the image each ifl material shows from the sequence time. The first thread in the list
// whose sequence drives the material decides, and without one it stays at frame 0.
void KilnShapeInstance::animateIfls()
{
   const KilnShape& shape = *mShape;
   for (U32 i = 0; i < mIflMaterials.size(); i++) {
      IflMaterialInstance& ifl = mIflMaterials[i];
      ifl.frame = 0;
      for (KilnThread* t : mThreads) {
         const KilnShape::Sequence& seq = t->getSequence();
         if (!seq.iflMatters.test(i))
            continue;
         const KilnShape::IflMaterial& material = *ifl.iflMaterial;
         F32 time = seq.duration * t->pos + seq.toolBegin;
         const S32 frames = material.numFrames;
         const U32 offTimes = U32(material.firstFrameOffTime);
         // The off times run on from the first frame, so the last of them is the length of the
         // whole ifl.
         const F32 total = frames > 0 ? shape.iflFrameOffTimes[offTimes + U32(frames) - 1] : 0.0f;
         // Removes whole rounds: with a total of 2 a time of 5 becomes 1. A time equal to the
         // total is not wrapped and shows the last frame.
         if (total > 0.0f && total < time)
            time -= total * std::trunc(time / total);
         // The last frame is the default when no earlier one ends late enough. With off times 0.5,
         // 1 and 2, a time of 0.75 passes the first and stops at frame 1.
         S32 frame = frames - 1;
         for (S32 k = 0; k + 1 < frames; k++)
            if (time <= shape.iflFrameOffTimes[offTimes + U32(k)]) {
               frame = k;
               break;
            }
         ifl.frame = frame;
         break;
      }
   }
   // Ifl materials belong to the instance and not to a subtree, so one pass serves them all and
   // the flag is cleared everywhere.
   clearDirty(IflDirty);
}
