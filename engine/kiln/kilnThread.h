#pragma once
// One animation thread of a shape instance: a sequence played at a position
// between 0 and 1, advanced with time at its own scale, optionally fading
// from the pose it had into a new sequence, and firing the sequence's
// triggers into the instance's trigger-state bits.
#include "kiln/kilnShape.h"

class KilnShapeInstance;

class KilnThread
{
public:
   struct Transition
   {
      bool inTransition = false;
      F32 duration = 0.0f;
      F32 pos = 0.0f;
      F32 direction = 1.0f;
      F32 targetScale = 1.0f;
      KilnIntegerSet oldRotationNodes;
      KilnIntegerSet oldTranslationNodes;
      KilnIntegerSet oldScaleNodes;
      S32 oldSequence = 0;
      F32 oldPos = 0.0f;
   };

   S32 priority = 0;
   KilnShapeInstance* owner = nullptr;
   /// Index of the sequence played (an index, so appended sequences never
   /// leave the thread pointing at moved storage).
   S32 sequence = 0;
   F32 pos = 0.0f;
   F32 timeScale = 1.0f;
   S32 keyNum1 = 0;
   S32 keyNum2 = 0;
   F32 keyPos = 0.0f;
   Transition transition;
   F32 pathStart = 0.0f;
   F32 pathEnd = 0.0f;
   S32 pathLoop = 0;
   bool makePath = false;

   explicit KilnThread(KilnShapeInstance* instance);

   /// The transition's duration while fading, else the sequence's.
   F32 getDuration() const;
   /// The transition's position while fading, else pos.
   F32 getPos() const;
   S32 getSequenceIndex() const { return sequence; }
   const KilnShape::Sequence& getSequence() const;
   bool isInTransition() const { return transition.inTransition; }

   /// Moves the position by delta (in position units) and fires triggers.
   void advancePos(F32 delta);
   /// Picks the two keyframes around pos.
   void selectKeyframes();

private:
   friend class KilnShapeInstance;

   /// Thread level: ends the transition, then plays seq from pos.
   void setSequence(S32 seq, F32 startPos);
   void transitionToSequence(S32 seq, F32 startPos, F32 duration, bool continuePlay);
   void fireTriggers(F32 from, F32 to);
   void animateTriggers();
};
