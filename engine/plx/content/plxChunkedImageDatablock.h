#pragma once
// A bitmap larger than one texture may be, loaded as a chunked texture: cut
// into 256 x 256 chunks, each its own texture. Chunked sprites draw it.
#include "plx/core/plxBaseDatablock.h"
#include "xgl/textureManager.h"

class plxChunkedImageDatablock : public plxBaseDatablock
{
   typedef plxBaseDatablock Parent;

public:
   plxChunkedImageDatablock() = default;
   ~plxChunkedImageDatablock() override = default;
   DECLARE_CONOBJECT(plxChunkedImageDatablock);
   static void declareFields();

   /// Loads the chunked texture of `imageName`; refuses to be added without one.
   bool onAdd() override;

   /// A counted copy of the handle (empty before a successful add).
   ChunkedTextureHandle getChunkedTexture() const { return texture; }
   const char* getImageName() const { return imageName ? imageName : ""; }

private:
   InternedString imageName = nullptr;
   ChunkedTextureHandle texture;
};
