#pragma once
// Smoothed frame rates of real and virtual time, published a few times a
// second rather than every frame so they can be read.
#include "base/types.h"

class FpsCounter
{
public:
   /// One frame at the given real and virtual times in seconds; true when
   /// new rates are due for publication.
   bool sample(F64 realSeconds, F64 virtualSeconds);

   F64 getRealRate() const { return 1.0 / mRealAverage; }
   F64 getVirtualRate() const { return 1.0 / mVirtualAverage; }

private:
   bool mInitialized = false;
   F64 mRealStart = 0.0;
   F64 mVirtualStart = 0.0;
   F64 mLastReal = 0.0;
   F64 mLastVirtual = 0.0;
   F64 mRealAverage = 0.0;
   F64 mVirtualAverage = 0.0;
   F64 mNextPublish = 0.0;
   U32 mSamples = 0;
};
