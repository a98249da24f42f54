/*
 * Keeps running averages of real and virtual frame time, which the header's getters invert into
 * rates, and tells the caller when to publish them.
 */
#include "game/fpsCounter.h"

bool FpsCounter::sample(F64 real, F64 virt)
{
   if (!mInitialized) {
      mInitialized = true;
      mRealStart = real;
      mVirtualStart = virt;
      mNextPublish = real + 0.25;
      mRealAverage = mVirtualAverage = 0.0;
      mLastReal = mLastVirtual = 0.0;
      mSamples = 0;
   }
   ++mSamples;
   if (mSamples > 1) {
      mRealAverage = (real - mLastReal) * 0.07 + mRealAverage * 0.93;
      mVirtualAverage = (virt - mLastVirtual) * 0.07 + mVirtualAverage * 0.93;
   }
   mLastReal = real;
   mLastVirtual = virt;
   // The deadline lies 0.25 s ahead and must be passed by more than 0.5 s, so publications come
   // over 0.75 s apart.
   if (real - mNextPublish > 0.5) {
      mNextPublish = real + 0.25;
      return true;
   }
   return false;
}
