#pragma once
// A scene object that draws a chunked image over its area, stretched once or
// tiled a whole number of times across and down.
#include "plx/content/plxChunkedImageDatablock.h"
#include "plx/core/plxSceneObject.h"

class plxChunkedSprite : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   plxChunkedSprite() = default;
   ~plxChunkedSprite() override = default;
   DECLARE_CONOBJECT(plxChunkedSprite);

   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   /// Nothing of its own in the passes.
   bool restsBetweenSteps() const override { return isExactly<plxChunkedSprite>(); }
   /// The "2DSO" record, then "2DCS": the image's name and the repeats.
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;

   /// Shows the named chunked image; a refusal keeps the one shown.
   bool setChunkedImage(const char* name);
   /// Tiles across and down; counts below one are reported and become one.
   void setRepeat(S32 repeatX, S32 repeatY);

   /// The image while it is there and valid, else null.
   plxChunkedImageDatablock* getChunkedImage() const;
   U32 getRepeatX() const { return repeatX; }
   U32 getRepeatY() const { return repeatY; }

   /// Draws a chunked texture onto the quad q0..q3.
   static void renderChunkedTexture(const ChunkedTexture& texture, const plxVector* quad);

private:
   static bool saveVersion1(plxChunkedSprite& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadVersion1(plxChunkedSprite& o, Stream& s, const plxLoadContext& context);
   static const plxVersionTable<plxChunkedSprite>& streamVersionTable();

   // Self-clearing: a deleted datablock leaves the sprite showing nothing.
   SimObjectPtr<plxChunkedImageDatablock> chunkedImage;
   U32 repeatX = 1;
   U32 repeatY = 1;
   U32 serialiseKey = 1;
};
