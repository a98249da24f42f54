#pragma once
// The shared geometry of tools that move, rotate and resize objects:
// nudging, moving with grid and guide snapping, rotating with angle
// snapping, resizing by eight handles, and drawing and finding those handles.
#include "editors/levelBuilder/levelBuilderBaseTool.h"
#include "math/mRect.h"

class LevelBuilderSceneEdit;

class LevelBuilderBaseEditTool : public LevelBuilderBaseTool
{
   typedef LevelBuilderBaseTool Parent;

public:
   enum SizingFlags : S32
   {
      SizeLeft = 1,
      SizeRight = 2,
      SizeTop = 4,
      SizeBottom = 8,
   };

   LevelBuilderBaseEditTool();
   DECLARE_CONOBJECT(LevelBuilderBaseEditTool);

   /// The position moved by (dx, dy), ten times that when `fast`.
   virtual Point2F nudge(Point2F position, S32 dx, S32 dy, bool fast);
   /// The proposed centre with the object's edges snapped to grid lines or guides.
   virtual Point2F move(LevelBuilderSceneEdit* sceneEdit, Point2F size, Point2F centre);
   /// Degrees in and out; the vectors run from the pivot to the start point
   /// and to the current mouse point.
   virtual F32 rotate(LevelBuilderSceneEdit* sceneEdit, F32 startRotation, Point2F startVector, Point2F currentVector);
   /// Resizes by the handle in `sizingFlags`, which it keeps up to date when
   /// the box turns inside out.
   virtual void size(LevelBuilderSceneEdit* sceneEdit, Point2F startSize, Point2F startCentre, Point2F mouse,
                     bool fromCentre, bool keepAspect, F32 aspect, Point2F& newSize, Point2F& newCentre, bool& flipX,
                     bool& flipY);
   virtual void drawSizingNuts(LevelBuilderSceneWindow* window, const RectF& rect);
   /// The sizing flags of the handle under a window point, 0 for none.
   virtual S32 hitSizingNut(LevelBuilderSceneWindow* window, Point2I point, const RectF& rect);

   S32 getSizingFlags() const { return sizingFlags; }
   void setSizingFlags(S32 flags) { sizingFlags = flags; }

protected:
   S32 sizingFlags = 0;
};
