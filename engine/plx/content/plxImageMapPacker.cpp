#include "plx/content/plxImageMapPacker.h"

#include <algorithm>

#include "core/intMath.h"

ImageMapTexCoords plxImageMapPacker::texCoordsOf(const RectI& rect, U32 pageWidth, U32 pageHeight)
{
   const F32 invWidth = 1.0f / F32(pageWidth);
   const F32 invHeight = 1.0f / F32(pageHeight);
   ImageMapTexCoords t;
   t.left = F32(rect.point.x) * invWidth;
   t.top = F32(rect.point.y) * invHeight;
   t.width = F32(rect.extent.x) * invWidth;
   t.height = F32(rect.extent.y) * invHeight;
   t.right = t.left + t.width;
   t.bottom = t.top + t.height;
   return t;
}

void plxImageMapPacker::packFrames(std::vector<ImageMapInputFrame>& inputs, U32 maxSize, bool preferPerf,
                                   bool filterPad, std::vector<ImageMapFrame>& frames,
                                   std::vector<ImageMapTexturePage>& pages)
{
   mInputs = &inputs;
   mFrames = &frames;
   mPages = &pages;
   mMaxSize = maxSize;
   mPreferPerf = preferPerf;
   mFilterPad = filterPad;

   for (S32 page = 0; !inputs.empty(); page++)
      packTexturePage(page);

   if (frames.size() >= 2)
      std::stable_sort(frames.begin(), frames.end(),
                       [](const ImageMapFrame& a, const ImageMapFrame& b) { return a.frameIndex < b.frameIndex; });
   mInputs = nullptr;
   mFrames = nullptr;
   mPages = nullptr;
}

void plxImageMapPacker::packTexturePage(S32 pageIndex)
{
   std::vector<ImageMapInputFrame>& inputs = *mInputs;
   if (inputs.size() > 1)
      std::stable_sort(inputs.begin(), inputs.end(), [](const ImageMapInputFrame& a, const ImageMapInputFrame& b) {
         return a.paddedHeight > b.paddedHeight;
      });

   const U32 M = mMaxSize;
   U32 H = nextPowerOfTwo(U32(inputs.back().paddedHeight));
   U32 W = M;
   U64 area = 0;
   U32 widest = 0;
   for (const ImageMapInputFrame& f : inputs) {
      area += U64(U32(f.paddedWidth)) * U32(f.paddedHeight);
      widest = std::max(widest, U32(f.paddedWidth));
   }

   Candidate best{M, M, 0, U64(M) * M, M};
   U32 tried = 0;
   U32 boundHeight = 0;
   U32 bound = 0;
   do {
      iterations++;
      const U64 texels = U64(W) * H;
      if (texels < area) {
         H <<= 1;
         continue;
      }
      // The width bound depends on H alone; it is worked out again only
      // when H has moved on.
      if (H != boundHeight) {
         bound = getMinimumPageWidth(H);
         boundHeight = H;
      }
      if (W < bound || bound > M) {
         H <<= 1;
         continue;
      }
      Candidate candidate{W, H, 0, 0, W > H ? W - H : H - W};
      trialPack(W, H, candidate.frames, candidate.unused);
      if (++tried == 1 || replacesBest(candidate, best))
         best = candidate;
      W >>= 1;
   } while (H <= M && W >= widest);

   placeFrames(pageIndex, best.width, best.height);
}

U32 plxImageMapPacker::getMinimumPageWidth(U32 pageHeight) const
{
   const std::vector<ImageMapInputFrame>& inputs = *mInputs;
   U32 width = 0;
   for (size_t i = inputs.size(); i-- > 0;) {
      width += U32(inputs[i].paddedWidth);
      if (i == 0)
         break;
      if (U64(U32(inputs[i - 1].paddedHeight)) + U32(inputs[i].paddedHeight) <= pageHeight)
         break;
   }
   return width;
}

bool plxImageMapPacker::replacesBest(const Candidate& c, const Candidate& best) const
{
   if (mPreferPerf) {
      if (c.frames > best.frames)
         return true;
      if (c.frames == best.frames)
         return c.squareness < best.squareness || c.unused < best.unused;
      return false;
   }
   if (c.unused < best.unused)
      return true;
   if (c.unused == best.unused)
      return c.squareness < best.squareness || c.frames > best.frames;
   return false;
}

void plxImageMapPacker::trialPack(U32 width, U32 height, U32& frames, U64& unused)
{
   const std::vector<ImageMapInputFrame>& inputs = *mInputs;
   resetPackTree(0, 0, S32(width), S32(height));
   unused = U64(width) * height;
   frames = 0;
   for (size_t i = inputs.size(); i-- > 0;) {
      const ImageMapInputFrame& f = inputs[i];
      if (insert(f.paddedWidth, f.paddedHeight) >= 0) {
         unused -= U64(U32(f.paddedWidth)) * U32(f.paddedHeight);
         frames++;
      }
   }
}

void plxImageMapPacker::placeFrames(S32 pageIndex, U32 width, U32 height)
{
   std::vector<ImageMapInputFrame>& inputs = *mInputs;
   resetPackTree(0, 0, S32(width), S32(height));
   U64 unused = U64(width) * height;
   ImageMapTexturePage page;
   page.pageIndex = pageIndex;
   page.width = width;
   page.height = height;

   std::vector<ImageMapInputFrame> misfits;
   while (!inputs.empty()) {
      const ImageMapInputFrame f = inputs.back();
      inputs.pop_back();
      const S32 node = insert(f.paddedWidth, f.paddedHeight);
      if (node < 0) {
         misfits.push_back(f);
         continue;
      }
      unused -= U64(U32(f.paddedWidth)) * U32(f.paddedHeight);
      const PackNode& n = mNodes[size_t(node)];
      ImageMapFrame record;
      record.frameIndex = f.frameIndex;
      record.page = pageIndex;
      record.srcX = f.copyX;
      record.srcY = f.copyY;
      record.width = f.width;
      record.height = f.height;
      if (mFilterPad)
         record.pageRect.set(n.x + 1, n.y + 1, n.width - 2, n.height - 2);
      else
         record.pageRect.set(n.x, n.y, n.width, n.height);
      record.texCoords = texCoordsOf(record.pageRect, width, height);
      mFrames->push_back(record);
      page.frameCount++;
   }
   // Back in the order they came: tallest first.
   for (size_t i = misfits.size(); i-- > 0;)
      inputs.push_back(misfits[i]);

   totalTexels += width * height;
   unusedTexels += U32(unused);
   mPages->push_back(page);
}

void plxImageMapPacker::resetPackTree(S32 x, S32 y, S32 width, S32 height)
{
   mNodes.clear();
   mResume.clear();
   PackNode root;
   root.x = x;
   root.y = y;
   root.width = width;
   root.height = height;
   mNodes.push_back(root);
}

// The rectangle goes into the first leaf, in depth-first order from the root
// (first child before second), that is free and large enough. Rectangles of
// one size come in runs (the cells of a sheet), so the search for a size
// resumes where the last one of that size ended instead of at the root: the
// leaves it skips could not take it. A sheet of cells then packs in time
// proportional to its cells, not to their square.
S32 plxImageMapPacker::insert(S32 width, S32 height)
{
   const U64 key = (U64(U32(width)) << 32) | U32(height);
   auto resume = mResume.find(key);
   S32 top = 0;
   if (resume != mResume.end()) {
      if (resume->second == NeverFits)
         return -1;
      top = resume->second;
   }
   for (;;) {
      S32 found = -1;
      const S32 placed = insertBelow(top, width, height, found);
      if (placed >= 0) {
         mResume[key] = found;
         return placed;
      }
      // On to the subtree that follows this one in depth-first order: the
      // second child of the nearest ancestor entered through its first.
      for (;;) {
         const S32 parent = mNodes[size_t(top)].parent;
         if (parent < 0) {
            mResume[key] = NeverFits;
            return -1;
         }
         if (mNodes[size_t(parent)].first == top) {
            top = mNodes[size_t(parent)].second;
            break;
         }
         top = parent;
      }
   }
}

// Without recursion: the tree can grow as deep as there are frames.
S32 plxImageMapPacker::insertBelow(S32 top, S32 width, S32 height, S32& found)
{
   mStack.clear();
   mStack.push_back(top);
   while (!mStack.empty()) {
      const S32 index = mStack.back();
      mStack.pop_back();
      PackNode node = mNodes[size_t(index)];
      if (node.first >= 0) {
         mStack.push_back(node.second);
         mStack.push_back(node.first);
         continue;
      }
      if (node.used || node.width < width || node.height < height)
         continue;
      if (found < 0)
         found = index;
      if (node.width == width && node.height == height) {
         mNodes[size_t(index)].used = true;
         return index;
      }
      PackNode first, second;
      if (node.width - width <= node.height - height) {
         first.x = node.x, first.y = node.y, first.width = node.width, first.height = height;
         second.x = node.x, second.y = node.y + height, second.width = node.width, second.height = node.height - height;
      } else {
         first.x = node.x, first.y = node.y, first.width = width, first.height = node.height;
         second.x = node.x + width, second.y = node.y, second.width = node.width - width, second.height = node.height;
      }
      first.parent = second.parent = index;
      const S32 firstIndex = S32(mNodes.size());
      mNodes.push_back(first);
      mNodes.push_back(second);
      mNodes[size_t(index)].first = firstIndex;
      mNodes[size_t(index)].second = firstIndex + 1;
      // The first child holds the rectangle in one direction exactly, so it
      // takes it (splitting once more at most).
      mStack.push_back(firstIndex);
   }
   return -1;
}
