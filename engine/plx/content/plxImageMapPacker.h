#pragma once
// Packing the frames of an image map onto power-of-two texture pages: the
// records every drawing class reads (where a frame lies on which page, with
// its texture coordinates) and the packer that writes them. The packer knows
// nothing of bitmaps or GL, only rectangles, so each compilation runs its own.
#include <unordered_map>
#include <vector>

#include "base/types.h"
#include "math/mRect.h"
#include "xgl/textureManager.h"

class GBitmap;

/// A frame's place on its page in texture units.
struct ImageMapTexCoords
{
   F32 left = 0.0f;
   F32 top = 0.0f;
   F32 right = 0.0f;
   F32 bottom = 0.0f;
   F32 width = 0.0f;
   F32 height = 0.0f;
};

/// One frame as cutting found it, before packing.
struct ImageMapInputFrame
{
   S32 frameIndex = 0;
   S32 x = 0;
   S32 y = 0;
   S32 width = 0;
   S32 height = 0;
   /// Where the page copy reads from.
   S32 copyX = 0;
   S32 copyY = 0;
   /// The size with the one-texel filter border on each side, when padded.
   S32 paddedWidth = 0;
   S32 paddedHeight = 0;
};

/// One frame after packing.
struct ImageMapFrame
{
   S32 frameIndex = 0;
   S32 page = 0;
   S32 srcX = 0;
   S32 srcY = 0;
   S32 width = 0;
   S32 height = 0;
   /// The frame's texels on the page, without the filter border.
   RectI pageRect = RectI(0, 0, 0, 0);
   ImageMapTexCoords texCoords;
};

/// One texture page. The texture is empty while the page is not loaded; the
/// bitmap belongs to the texture once it is registered.
struct ImageMapTexturePage
{
   TextureHandle texture;
   GBitmap* bitmap = nullptr;
   S32 pageIndex = 0;
   S32 frameCount = 0;
   U32 width = 0;
   U32 height = 0;
};

class plxImageMapPacker
{
public:
   /// Packs every input frame (emptying the list) onto pages no larger than
   /// maxSize (a power of two that every padded frame fits). Frame records
   /// come out in frame-index order, pages in page order.
   void packFrames(std::vector<ImageMapInputFrame>& inputs, U32 maxSize, bool preferPerf, bool filterPad,
                   std::vector<ImageMapFrame>& frames, std::vector<ImageMapTexturePage>& pages);

   /// Passes of the page-size search over all pages.
   U32 iterations = 0;
   U32 totalTexels = 0;
   U32 unusedTexels = 0;

   /// The texture coordinates of a rectangle on a page of the given size.
   static ImageMapTexCoords texCoordsOf(const RectI& rect, U32 pageWidth, U32 pageHeight);

private:
   struct PackNode
   {
      bool used = false;
      S32 x = 0;
      S32 y = 0;
      S32 width = 0;
      S32 height = 0;
      S32 first = -1;
      S32 second = -1;
      S32 parent = -1;
   };

   struct Candidate
   {
      U32 width;
      U32 height;
      U32 frames;
      U64 unused;
      U32 squareness;
   };

   void packTexturePage(S32 pageIndex);
   U32 getMinimumPageWidth(U32 pageHeight) const;
   bool replacesBest(const Candidate& candidate, const Candidate& best) const;
   void trialPack(U32 width, U32 height, U32& frames, U64& unused);
   void placeFrames(S32 pageIndex, U32 width, U32 height);
   void resetPackTree(S32 x, S32 y, S32 width, S32 height);
   /// The index of the node the rectangle now occupies, or -1.
   S32 insert(S32 width, S32 height);
   /// Depth-first through the subtree at `top` alone: the node the rectangle
   /// now occupies, or -1; `found` is the leaf it was fitted into.
   S32 insertBelow(S32 top, S32 width, S32 height, S32& found);

   std::vector<ImageMapInputFrame>* mInputs = nullptr;
   std::vector<ImageMapFrame>* mFrames = nullptr;
   std::vector<ImageMapTexturePage>* mPages = nullptr;
   std::vector<PackNode> mNodes;
   std::vector<S32> mStack;
   /// Per padded size, the leaf its last insertion was fitted into (or
   /// NeverFits): every leaf before it in depth-first order was too small or
   /// used, and stays so, since leaves only split into smaller ones and never
   /// free up. The next rectangle of that size looks on from there.
   std::unordered_map<U64, S32> mResume;
   static constexpr S32 NeverFits = -2;
   U32 mMaxSize = 0;
   bool mPreferPerf = true;
   bool mFilterPad = false;
};
