#pragma once
// A scene object that fills its area with the whole first frame of an image
// map, repeated a given number of times, and scrolls it: the texture offset
// moves by a speed each tick and wraps within one texture period.
#include "plx/content/plxImageMapHandle.h"
#include "plx/core/plxSceneObject.h"

class plxScroller : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   plxScroller();
   ~plxScroller() override = default;
   DECLARE_CONOBJECT(plxScroller);
   static void declareFields();

   void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   /// The "2DSO" record, then "2DSC": repeats, speeds and the image map's name.
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;

   /// Takes a valid image map in FULL mode; a refusal keeps the one shown.
   bool setImageMap(const char* name);
   /// Copies across and down, each at least 0.0001.
   void setRepeat(F32 x, F32 y);
   /// Speeds in world units per second.
   void setScroll(F32 x, F32 y);
   /// A speed along a heading in degrees (0 up, 90 right).
   void setScrollPolar(F32 angle, F32 speed);
   /// The texture offset from world units, wrapped into one period.
   void setScrollPosition(F32 x, F32 y);
   void setScrollPositionX(F32 x);
   void setScrollPositionY(F32 y);

   /// The image map while it is set and valid, else null.
   plxImageMapDatablock* getImageMap() const { return imageMap.getValid(); }
   const char* getImageMapName() const;
   F32 getRepeatX() const { return repeatX; }
   F32 getRepeatY() const { return repeatY; }
   F32 getScrollX() const { return scrollX; }
   F32 getScrollY() const { return scrollY; }
   /// In texture periods, within (-1, 1).
   F32 getScrollPositionX() const { return scrollPositionX; }
   F32 getScrollPositionY() const { return scrollPositionY; }

private:
   /// `from` moved by world units along one side, in texture periods
   /// wrapped into one period.
   static F32 toPeriods(F32 worldUnits, F32 repeat, F32 side, F32 from);

   static bool saveVersion4(plxScroller& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadVersion4(plxScroller& o, Stream& s, const plxLoadContext& context);
   static const plxVersionTable<plxScroller>& streamVersionTable();

   F32 repeatX = 1.0f;
   F32 repeatY = 1.0f;
   F32 scrollX = 0.0f;
   F32 scrollY = 0.0f;
   plxImageMapHandle imageMap;
   InternedString imageMapName = nullptr;
   F32 scrollPositionX = 0.0f;
   F32 scrollPositionY = 0.0f;
   U32 serialiseKey = 1;
};
