// The page packer on its own: page sizes chosen by the search, frame records
// in index order, frames spilling onto further pages, and no two frames
// sharing a texel.
#include <gtest/gtest.h>

#include <vector>

#include "plx/content/plxImageMapPacker.h"

namespace
{
std::vector<ImageMapInputFrame> framesOf(const std::vector<std::pair<S32, S32>>& sizes, bool pad)
{
   std::vector<ImageMapInputFrame> inputs;
   for (const auto& [w, h] : sizes) {
      ImageMapInputFrame f;
      f.frameIndex = S32(inputs.size());
      f.x = f.copyX = f.frameIndex * 7;
      f.y = f.copyY = 3;
      f.width = w;
      f.height = h;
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
      EXPECT_EQ(p.pages[0].frameCount, 1);
      // 1024, 512, 256 and 128 wide were tried; 64 is narrower than the frame.
      EXPECT_EQ(p.packer.iterations, 4u);
      EXPECT_EQ(p.packer.totalTexels, 128u * 64u);
      EXPECT_EQ(p.packer.unusedTexels, 128u * 64u - 102u * 62u);

      const ImageMapFrame& f = p.frames[0];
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
   std::vector<std::pair<S32, S32>> sizes;
   for (S32 i = 0; i < 40; i++)
      sizes.push_back({1 + (i * 37) % 61, 1 + (i * 53) % 47});
   for (bool pad : {false, true})
      for (bool preferPerf : {true, false}) {
         Packed p;
         pack(p, framesOf(sizes, pad), 128, preferPerf, pad);
         ASSERT_EQ(p.frames.size(), sizes.size());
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
