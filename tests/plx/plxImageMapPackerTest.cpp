// The page packer on its own: page sizes chosen by the search, frame records
// in index order, frames spilling onto further pages, and no two frames
// sharing a texel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/intMath.h"
#include "plx/content/plxImageMapPacker.h"

namespace
{
// Runs lists of frame sizes through the packer and checks the pages and frame records that come
// back. Sizes become input frames here, pass through the small wrapper that calls the packer, and
// land in one struct whose counters, frames and pages the tests read. The first four tests check
// results worked out by hand or properties any packing must have. The last one packs the same
// input with a slow model and demands the same page sizes and the same place for every frame.
std::vector<ImageMapInputFrame> framesOf(const std::vector<std::pair<S32, S32>>& sizes, bool pad)
{
   std::vector<ImageMapInputFrame> inputs;
   for (const auto& [w, h] : sizes) {
      ImageMapInputFrame f;
      f.frameIndex = S32(inputs.size());
      // Source positions are made up from the index, so a record can be traced to its input: frame
      // 2 must come back with srcX 14 and srcY 3.
      f.x = f.copyX = f.frameIndex * 7;
      f.y = f.copyY = 3;
      f.width = w;
      f.height = h;
      // Padding is one texel on each side, so a 100 by 60 frame asks the packer for 102 by 62.
      f.paddedWidth = w + (pad ? 2 : 0);
      f.paddedHeight = h + (pad ? 2 : 0);
      inputs.push_back(f);
   }
   return inputs;
}

struct Packed
{
   plxImageMapPacker packer;
   std::vector<ImageMapFrame> frames;
   std::vector<ImageMapTexturePage> pages;
};

// The inputs come by value because the packer uses up the list it is given. An empty list
// afterwards means that no frame was left unplaced, and the caller's own list stays whole for
// comparing.
void pack(Packed& out, std::vector<ImageMapInputFrame> inputs, U32 maxSize, bool preferPerf, bool pad)
{
   out.packer.packFrames(inputs, maxSize, preferPerf, pad, out.frames, out.pages);
   EXPECT_TRUE(inputs.empty());
}
}

TEST(ImageMapPacker, OnePaddedFrameGetsTheSquarestPageThatHoldsIt)
{
   for (bool preferPerf : {true, false}) {
      Packed p;
      pack(p, framesOf({{100, 60}}, true), 1024, preferPerf, true);
      ASSERT_EQ(p.pages.size(), 1u);
      EXPECT_EQ(p.pages[0].width, 128u);
      EXPECT_EQ(p.pages[0].height, 64u);
      // The search starts at the largest width and the lowest power of two that takes the padded
      // height, here 1024 by 64, then halves the width while the padded 102 still fits.
      EXPECT_EQ(p.pages[0].frameCount, 1);
      // 1024, 512, 256 and 128 wide were tried; 64 is narrower than the frame.
      EXPECT_EQ(p.packer.iterations, 4u);
      EXPECT_EQ(p.packer.totalTexels, 128u * 64u);
      // The border counts as used: 8192 texels less 102 * 62 = 6324 leaves 1868.
      EXPECT_EQ(p.packer.unusedTexels, 128u * 64u - 102u * 62u);

      const ImageMapFrame& f = p.frames[0];
      // The recorded rectangle leaves the border out, so a frame packed into the page's corner
      // starts at (1,1). The texture coordinates follow the same rectangle: 1/128 to 101/128
      // across, which is 100 texels and not 102.
      EXPECT_EQ(f.pageRect.point.x, 1);
      EXPECT_EQ(f.pageRect.point.y, 1);
      EXPECT_EQ(f.pageRect.extent.x, 100);
      EXPECT_EQ(f.pageRect.extent.y, 60);
      EXPECT_EQ(f.srcX, 0);
      EXPECT_EQ(f.srcY, 3);
      EXPECT_FLOAT_EQ(f.texCoords.left, 1.0f / 128);
      EXPECT_FLOAT_EQ(f.texCoords.top, 1.0f / 64);
      EXPECT_FLOAT_EQ(f.texCoords.right, 101.0f / 128);
      EXPECT_FLOAT_EQ(f.texCoords.bottom, 61.0f / 64);
      EXPECT_FLOAT_EQ(f.texCoords.width, 100.0f / 128);
      EXPECT_FLOAT_EQ(f.texCoords.height, 60.0f / 64);
   }
}

TEST(ImageMapPacker, FourSquaresFillOnePageAndComeBackInIndexOrder)
{
   Packed p;
   pack(p, framesOf({{64, 64}, {64, 64}, {64, 64}, {64, 64}}, false), 128, true, false);
   ASSERT_EQ(p.pages.size(), 1u);
   EXPECT_EQ(p.pages[0].width, 128u);
   EXPECT_EQ(p.pages[0].height, 128u);
   EXPECT_EQ(p.pages[0].frameCount, 4);
   EXPECT_EQ(p.packer.unusedTexels, 0u);
   ASSERT_EQ(p.frames.size(), 4u);
   // Which square gets which quarter is left open. Each origin becomes a bit number, for example
   // (64,64) gives 1 + 2 * 1 = 3, and all four bits are set only if every quarter was taken once.
   U32 corners = 0;
   for (S32 i = 0; i < 4; i++) {
      EXPECT_EQ(p.frames[size_t(i)].frameIndex, i);
      EXPECT_EQ(p.frames[size_t(i)].srcX, i * 7);
      corners |= 1u << ((p.frames[size_t(i)].pageRect.point.x / 64) + 2 * (p.frames[size_t(i)].pageRect.point.y / 64));
   }
   EXPECT_EQ(corners, 0xFu);
}

TEST(ImageMapPacker, FramesBeyondOnePageGoOnToTheNext)
{
   Packed p;
   pack(p, framesOf({{64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64}, {32, 16}}, false), 128, true, false);
   ASSERT_EQ(p.pages.size(), 2u);
   EXPECT_EQ(p.pages[0].width, 128u);
   EXPECT_EQ(p.pages[0].height, 128u);
   // The split between the pages is not fixed here, only the sum. Followed through the model
   // below, the 32 by 16 frame goes in first and leaves room for two squares, so each page gets
   // three frames.
   EXPECT_EQ(p.pages[0].frameCount + p.pages[1].frameCount, 6);
   EXPECT_EQ(p.pages[1].pageIndex, 1);
   EXPECT_EQ(p.packer.totalTexels, 128u * 128u + p.pages[1].width * p.pages[1].height);
   S32 onSecond = 0;
   for (const ImageMapFrame& f : p.frames)
      onSecond += f.page == 1;
   EXPECT_EQ(onSecond, p.pages[1].frameCount);
}

TEST(ImageMapPacker, NoTwoFramesShareATexelAndEachStaysOnItsPage)
{
   // The multipliers scatter the sizes without a random generator, so a failure can be repeated:
   // widths stay within 1 to 61 and heights within 1 to 47. Even with padding the largest, 63 by
   // 49, fits a page of 128.
   std::vector<std::pair<S32, S32>> sizes;
   for (S32 i = 0; i < 40; i++)
      sizes.push_back({1 + (i * 37) % 61, 1 + (i * 53) % 47});
   for (bool pad : {false, true})
      for (bool preferPerf : {true, false}) {
         Packed p;
         pack(p, framesOf(sizes, pad), 128, preferPerf, pad);
         ASSERT_EQ(p.frames.size(), sizes.size());
         // One counter per texel and page. The check below reads the old count before raising it,
         // so the second frame to claim a texel is the one reported.
         std::vector<std::vector<U8>> used;
         for (const ImageMapTexturePage& page : p.pages)
            used.emplace_back(page.width * page.height, 0);
         for (size_t i = 0; i < p.frames.size(); i++) {
            const ImageMapFrame& f = p.frames[i];
            EXPECT_EQ(f.frameIndex, S32(i));
            EXPECT_EQ(f.pageRect.extent.x, sizes[i].first);
            EXPECT_EQ(f.pageRect.extent.y, sizes[i].second);
            const ImageMapTexturePage& page = p.pages[size_t(f.page)];
            const S32 border = pad ? 1 : 0;
            const RectI& r = f.pageRect;
            // These four stop the test at once, because a rectangle reaching off the page would
            // make the loop below index outside the counters. The border is included, so two
            // frames' borders may not overlap either.
            ASSERT_GE(r.point.x - border, 0);
            ASSERT_GE(r.point.y - border, 0);
            ASSERT_LE(r.point.x + r.extent.x + border, S32(page.width));
            ASSERT_LE(r.point.y + r.extent.y + border, S32(page.height));
            for (S32 y = r.point.y - border; y < r.point.y + r.extent.y + border; y++)
               for (S32 x = r.point.x - border; x < r.point.x + r.extent.x + border; x++)
                  EXPECT_EQ(used[size_t(f.page)][size_t(y) * page.width + size_t(x)]++, 0)
                     << "frame " << i << " at " << x << "," << y;
         }
      }
}

namespace
{
/// The packer as plainly as it can be written: every rectangle searched for
/// from the root of the tree, one page after the other. Where the packer
/// puts each frame is what a game draws, so the packer must agree with it
/// exactly, however it finds the place.
struct ModelPacker
{
   // A node is a free leaf, a used leaf, or a split with exactly two children that cover it. Only
   // leaves hold frames.
   struct Node
   {
      bool used = false;
      S32 x = 0, y = 0, w = 0, h = 0;
      std::vector<Node> children;
   };

   // Depth first, first child before second, so the place found is the first in tree order and not
   // the tightest. Null means nothing fits and leaves the tree unchanged. A node handed back stays
   // where it is while the root lives, since a used leaf is not split again.
   static Node* insert(Node& n, S32 w, S32 h)
   {
      if (!n.children.empty()) {
         if (Node* placed = insert(n.children[0], w, h))
            return placed;
         return insert(n.children[1], w, h);
      }
      if (n.used || n.w < w || n.h < h)
         return nullptr;
      if (n.w == w && n.h == h) {
         n.used = true;
         return &n;
      }
      // The cut runs so that the first child matches the frame in one direction, and the next call
      // cuts the other. For 32 by 16 in a 128 by 128 node, 96 <= 112 gives a strip of 128 by 16,
      // which is then cut into 32 and 96. An exact fit was handled above, so no child is empty.
      if (n.w - w <= n.h - h)
         n.children = {Node{false, n.x, n.y, n.w, h, {}}, Node{false, n.x, n.y + h, n.w, n.h - h, {}}};
      else
         n.children = {Node{false, n.x, n.y, w, n.h, {}}, Node{false, n.x + w, n.y, n.w - w, n.h, {}}};
      return insert(n.children[0], w, h);
   }

   /// Frames that fit a page of W by H, and the texels they leave.
   static std::pair<U32, U64> trial(const std::vector<ImageMapInputFrame>& in, U32 W, U32 H)
   {
      Node root{false, 0, 0, S32(W), S32(H), {}};
      U32 frames = 0;
      U64 unused = U64(W) * H;
      // From the back, which is the shortest frame first. The real placement further down uses the
      // same order, so it places the same frames that the trial counted.
      for (size_t i = in.size(); i-- > 0;)
         if (insert(root, in[i].paddedWidth, in[i].paddedHeight)) {
            frames++;
            unused -= U64(in[i].paddedWidth) * U64(in[i].paddedHeight);
         }
      return {frames, unused};
   }

   /// (page, x, y) of every frame by frame index, and each page's size.
   static void pack(std::vector<ImageMapInputFrame> in, U32 M, bool preferPerf,
                    std::vector<std::tuple<S32, S32, S32>>& placed, std::vector<std::pair<U32, U32>>& pages)
   {
      placed.assign(in.size(), {-1, 0, 0});
      // Every round must place something or the loop would not end. It does if each padded frame
      // fits M by M: the first one taken is the shortest, and the chosen page is wide and tall
      // enough for it.
      for (S32 page = 0; !in.empty(); page++) {
         // Stable, so that frames of equal height keep their order. The order decides where they
         // land, and an unstable sort could give another, equally tight page.
         std::stable_sort(in.begin(), in.end(), [](const ImageMapInputFrame& a, const ImageMapInputFrame& b) {
            return a.paddedHeight > b.paddedHeight;
         });
         U64 area = 0;
         U32 widest = 0;
         for (const ImageMapInputFrame& f : in) {
            area += U64(f.paddedWidth) * U64(f.paddedHeight);
            widest = std::max(widest, U32(f.paddedWidth));
         }
         // The narrowest page of height H worth trying. If the two shortest frames cannot be
         // stacked, no two can, and all widths are added up; otherwise the width of the shortest
         // frame alone is the answer. Two frames 34 by 34 need 68 at H = 64, but 34 at H = 128.
         auto minimumWidth = [&](U32 H) {
            U32 width = 0;
            for (size_t i = in.size(); i-- > 0;) {
               width += U32(in[i].paddedWidth);
               if (i == 0 || U64(in[i - 1].paddedHeight) + U64(in[i].paddedHeight) <= H)
                  break;
            }
            return width;
         };
         U32 W = M, H = nextPowerOfTwo(U32(in.back().paddedHeight));
         U32 bestW = M, bestH = M, bestFrames = 0, bestSquare = M;
         U64 bestUnused = U64(M) * M;
         bool tried = false;
         do {
            // A page that cannot hold everything is made taller, not wider. In a do loop, continue
            // goes to the condition, so a height beyond M ends the search.
            if (U64(W) * H < area || W < minimumWidth(H) || minimumWidth(H) > M) {
               H <<= 1;
               continue;
            }
            const auto [frames, unused] = trial(in, W, H);
            const U32 square = W > H ? W - H : H - W;
            bool better;
            if (preferPerf)
               better = frames > bestFrames ||
                        (frames == bestFrames && (square < bestSquare || unused < bestUnused));
            else
               better = unused < bestUnused ||
                        (unused == bestUnused && (square < bestSquare || frames > bestFrames));
            // The first page tried is taken whatever its score. If none was tried, because the
            // frames need more than M by M, the page stays at M by M and takes what it can.
            if (!tried || better) {
               tried = true;
               bestW = W, bestH = H, bestFrames = frames, bestUnused = unused, bestSquare = square;
            }
            W >>= 1;
         } while (H <= M && W >= widest);

         Node root{false, 0, 0, S32(bestW), S32(bestH), {}};
         std::vector<ImageMapInputFrame> misfits;
         while (!in.empty()) {
            const ImageMapInputFrame f = in.back();
            in.pop_back();
            if (Node* n = insert(root, f.paddedWidth, f.paddedHeight))
               placed[size_t(f.frameIndex)] = {page, n->x, n->y};
            else
               misfits.push_back(f);
         }
         // The misfits were gathered from back to front, so they are turned round to restore the
         // sorted order: C and then A becomes A, C.
         in.assign(misfits.rbegin(), misfits.rend());
         pages.push_back({bestW, bestH});
      }
   }
};
}

TEST(ImageMapPacker, FramesLandWhereASearchFromTheRootPutsThem)
{
   struct Case
   {
      const char* what;
      std::vector<std::pair<S32, S32>> sizes;
      U32 maxSize;
   };
   auto cells = [](S32 count, S32 w, S32 h) { return std::vector<std::pair<S32, S32>>(size_t(count), {w, h}); };
   auto mixed = [](S32 count, S32 spread) {
      std::vector<std::pair<S32, S32>> sizes;
      for (S32 i = 0; i < count; i++)
         sizes.push_back({1 + (i * 37) % spread, 1 + (i * 53) % spread});
      return sizes;
   };
   // Runs of one size broken by others: the search for a size that comes
   // back must look on from where it left off, and nowhere earlier.
   auto runs = [] {
      std::vector<std::pair<S32, S32>> sizes;
      // All of these are 6 high, so sorting by height leaves them in index order and the odd
      // widths stay between the runs.
      for (S32 i = 0; i < 300; i++)
         sizes.push_back(i % 7 == 0 ? std::pair<S32, S32>{5 + i % 11, 6} : std::pair<S32, S32>{6, 6});
      return sizes;
   };
   const Case cases[] = {
      {"a sheet of equal cells", cells(400, 8, 8), 256},
      {"equal cells over several pages", cells(300, 14, 10), 64},
      {"cells wider than tall", cells(90, 30, 4), 128},
      {"mixed sizes", mixed(120, 29), 128},
      {"mixed sizes over several pages", mixed(200, 40), 64},
      {"runs of one size broken by others", runs(), 128},
   };
   for (const Case& c : cases)
      for (bool pad : {false, true})
         for (bool preferPerf : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (pad ? ", padded" : "") + (preferPerf ? "" : ", texels first"));
            const std::vector<ImageMapInputFrame> inputs = framesOf(c.sizes, pad);
            std::vector<std::tuple<S32, S32, S32>> expected;
            std::vector<std::pair<U32, U32>> expectedPages;
            ModelPacker::pack(inputs, c.maxSize, preferPerf, expected, expectedPages);
            Packed p;
            pack(p, inputs, c.maxSize, preferPerf, pad);
            ASSERT_EQ(p.pages.size(), expectedPages.size());
            for (size_t i = 0; i < p.pages.size(); i++) {
               EXPECT_EQ(p.pages[i].width, expectedPages[i].first) << "page " << i;
               EXPECT_EQ(p.pages[i].height, expectedPages[i].second) << "page " << i;
            }
            ASSERT_EQ(p.frames.size(), inputs.size());
            const S32 border = pad ? 1 : 0;
            for (size_t i = 0; i < p.frames.size(); i++) {
               const ImageMapFrame& f = p.frames[i];
               // The model reports the corner of the padded rectangle, the packer that of the
               // frame inside it, so the border is taken off before they are compared. A frame the
               // model had not placed would show as page -1.
               EXPECT_EQ(std::make_tuple(f.page, f.pageRect.point.x - border, f.pageRect.point.y - border),
                         expected[i])
                  << "frame " << i;
            }
         }
}
