#pragma once
// A scene object that plays an animation over its area: the embedded
// controller advances in the scene's integration step, and scripts hear when
// an animation starts, when its frame changes (on request) and when one that
// does not cycle has ended.
#include "plx/content/plxAnimationController.h"
#include "plx/core/plxSceneObject.h"

class plxAnimatedSprite : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   plxAnimatedSprite() = default;
   ~plxAnimatedSprite() override = default;
   DECLARE_CONOBJECT(plxAnimatedSprite);
   static void declareFields();

   void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   /// The "2DSO" record, then "2DAS": the end flag and the controller's "2DAC".
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;

   /// Plays through the controller and raises "onAnimationStart" on success.
   bool playAnimation(const char* name, bool autoRestore, S32 frameIndex, bool mergeTime);
   void setFrameChangeCallback(bool on) { frameChangeCallback = on; }
   bool getFrameChangeCallback() const { return frameChangeCallback; }
   bool getEndRaised() const { return endRaised; }
   plxAnimationController& getController() { return controller; }
   const plxAnimationController& getController() const { return controller; }

private:
   static bool saveVersion4(plxAnimatedSprite& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadVersion4(plxAnimatedSprite& o, Stream& s, const plxLoadContext& context);
   static const plxVersionTable<plxAnimatedSprite>& streamVersionTable();

   plxAnimationController controller;
   bool endRaised = true;
   bool frameChangeCallback = false;
   U32 serialiseKey = 1;
   // The field's storage, which only the field system sees (by its offset):
   // the field reads through its own getter (the controller's name) and is
   // never set.
   [[maybe_unused]] InternedString animationNameField = nullptr;
};
