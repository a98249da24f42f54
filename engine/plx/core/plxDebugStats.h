#pragma once
// The per-scene statistics of one update: what was drawn, collided and
// stepped, and how often the container was searched and objects re-binned.
#include "base/types.h"

struct plxDebugStats
{
   U32 objectsPotentialRender = 0;
   U32 objectsActualRender = 0;
   F32 objectsHitPercRender = 0.0f;
   U32 objectsLayerSorted = 0;
   U32 unused = 0;
   U32 objectsPotentialCollisions = 0;
   U32 objectsActualCollisions = 0;
   F32 objectsHitPercCollisions = 0.0f;
   U32 objectsContacts = 0;
   U32 particlesFree = 0;
   U32 particlesUsed = 0;
   U32 physicsIterations = 0;
   F32 physicsStepTime = 0.0f;
   F32 physicsUnfinishedTime = 0.0f;
   F32 physicsDroppedTime = 0.0f;
   U32 binRelocations = 0;
   U32 binSearches = 0;
   U32 binCollisions = 0;

   void reset() { *this = plxDebugStats(); }

   /// Receives the counts of every step of an update but the last.
   static plxDebugStats& scratch()
   {
      static plxDebugStats record;
      return record;
   }
};
