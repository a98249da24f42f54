#pragma once
// The datablock that gives a shape file extra animation sequences kept in
// separate sequence files; preloading it appends them to the shared shape,
// once per shape.
#include "core/resourceObject.h"
#include "sim/simDatablock.h"

class KilnShapeConstructor : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   enum : U32
   {
      MaxSequences = 127,
   };

   KilnShapeConstructor();
   DECLARE_CONOBJECT(KilnShapeConstructor);
   static void declareFields();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, char errorBuffer[256]) override;

   InternedString mBaseShape = nullptr;
   InternedString mSequences[MaxSequences] = {};
   ResourceHandle mShape;
};
