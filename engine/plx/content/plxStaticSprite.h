#pragma once
// The simplest textured scene object: one frame of an image map stretched
// over the object's four world corners.
#include "plx/content/plxImageMapHandle.h"
#include "plx/core/plxSceneObject.h"

class plxStaticSprite : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   plxStaticSprite() = default;
   ~plxStaticSprite() override = default;
   DECLARE_CONOBJECT(plxStaticSprite);
   static void declareFields();

   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   /// Nothing of its own in the passes.
   bool restsBetweenSteps() const override { return isExactly<plxStaticSprite>(); }
   bool drawsThroughQuadBatch() const override;
   /// The "2DSO" record, then "2DSS": whether an image map is shown, and
   /// which one at which frame.
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;

   /// Shows `frame` of the named image map; a refusal keeps what was shown.
   bool setImageMap(const char* name, U32 frame);
   bool setFrame(U32 frame);
   /// The shown image map's object name, or null when none is valid.
   const char* getImageMapName() const;
   /// The image map while it is set and valid, else null.
   plxImageMapDatablock* getImageMap() const { return imageMap.getValid(); }
   U32 getFrame() const { return frame; }

private:
   static bool saveVersion3(plxStaticSprite& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadVersion3(plxStaticSprite& o, Stream& s, const plxLoadContext& context);
   static const plxVersionTable<plxStaticSprite>& streamVersionTable();

   // Counted: the pages stay built while the sprite shows them, and the
   // handle empties itself when the datablock is deleted.
   plxImageMapHandle imageMap;
   InternedString imageMapName = nullptr;
   U32 frame = 0;
   U32 serialiseKey = 1;
};
