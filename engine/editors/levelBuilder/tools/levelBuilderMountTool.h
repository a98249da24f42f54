#pragma once
// Carries one object with the pointer, snapping it to nearby link points,
// object positions and path nodes; a click mounts it to the object under
// the pointer, attaches it to a path whose node it sits on, or leaves it
// moved.
#include "editors/levelBuilder/levelBuilderBaseTool.h"
#include "plx/util/plxMath.h"

class LevelBuilderSceneEdit;
class plxSceneObject;

class LevelBuilderMountTool : public LevelBuilderBaseTool
{
   typedef LevelBuilderBaseTool Parent;

public:
   /// The scene graph's debug mode the tool shows while active.
   static constexpr U32 DebugMask = 4;
   /// How near (world units) a snapping candidate must be.
   static constexpr F32 SnapDistance = 2.5f;

   LevelBuilderMountTool();
   DECLARE_CONOBJECT(LevelBuilderMountTool);

   bool onAcquireObject(SimObject* object) override;
   void onRelinquishObject(SimObject* object) override;
   bool onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onRightMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override {}
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   /// Starts carrying the object (ending any carrying first).
   void editObject(plxSceneObject* object);
   /// Ends carrying and raises "onFinishEdit".
   void finishEdit();
   /// Dismounts a mounted object, or takes one that is not mounted off its
   /// path, with a history step.
   static void dismountObject(LevelBuilderSceneEdit* edit, plxSceneObject* object);
   plxSceneObject* getCarriedObject() const { return carried; }

   /// Where a carried object goes for a pointer at `world` over `picks`
   /// (snapping unless `free`).
   static plxVector snapTarget(const plxVector& world, const Vector<plxSceneObject*>& picks,
                               plxSceneObject* carried, bool free);

private:
   bool carryingIn(LevelBuilderSceneWindow* window) const;

   SimObjectPtr<LevelBuilderSceneWindow> sceneWindow;
   SimObjectPtr<plxSceneObject> carried;
   F32 savedAlpha = 1.0f;
   plxVector startPosition;
};
