#pragma once
// The container and physics-rate settings a scene graph can take from its
// "config" field when it is added.
#include "plx/core/plxBaseDatablock.h"

class plxSceneGraphDatablock : public plxBaseDatablock
{
   typedef plxBaseDatablock Parent;

public:
   plxSceneGraphDatablock() = default;
   ~plxSceneGraphDatablock() override = default;
   DECLARE_CONOBJECT(plxSceneGraphDatablock);
   static void declareFields();

   void packData(BitStream* stream) override { Parent::packData(stream); }
   void unpackData(BitStream* stream) override { Parent::unpackData(stream); }

   F32 containerBinSize = 20.0f;
   S32 containerBinCount = 256;
   bool useLayerSorting = true;
   bool lastInFrontSorting = true;
   F32 scenePhysicsLimitFPS = 0.5f;
   F32 scenePhysicsTargetFPS = 80.0f;
   S32 scenePhysicsMaxIterations = 3;
   bool scenePhysicsFPSActive = false;
};
