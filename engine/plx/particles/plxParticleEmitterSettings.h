#pragma once
// The settings of a particle emitter that its records carry as plain values,
// held apart from the emitter so that a load reads them aside and the
// emitter takes them only once the whole record has been read.
#include "plx/util/plxMath.h"

class plxParticleEmitterSettings
{
public:
   enum OrientationMode : S32 { ALIGNED = 0, FIXED = 1, RANDOM = 2 };
   enum EmitterType : S32 { POINT = 0, LINEX = 1, LINEY = 2, AREA = 3 };

private:
   friend class plxParticleEmitter;

   plxVector mPivotPoint{0.5f, 0.5f};
   plxVector mPivotCorners[4];
   F32 mEmissionTime = 0.0f;
   bool mEmissionStopped = false;
   bool mFixedAspect = true;
   F32 mFixedForceAngle = 0.0f;
   plxVector mFixedForceDirection{0.0f, -1.0f};
   OrientationMode mOrientationMode = FIXED;
   F32 mAlignAngleOffset = 0.0f;
   bool mAlignKeepAligned = false;
   F32 mRandomAngleOffset = 0.0f;
   F32 mRandomArc = 360.0f;
   F32 mFixedAngleOffset = 0.0f;
   EmitterType mEmitterType = POINT;
   bool mUseEffectEmission = true;
   bool mLinkEmissionRotation = false;
   bool mIntenseParticles = false;
   bool mSingleParticle = false;
   bool mAttachPosition = false;
   bool mAttachRotation = false;
   bool mFirstInFrontOrder = false;
   bool mBlending = true;
   S32 mSrcBlendFactor = 770;
   S32 mDstBlendFactor = 771;
   bool mCollisionStatus = true;
};
