// Image maps on the offscreen GL context: frames cut in each mode, the checks
// with their error codes, the pack callbacks, the pages' texels read back
// from GL, the dump files, and the counted references that build and drop
// the page textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "plx/content/plxImageMapHandle.h"
#include "plxImageMapFixture.h"
#include "xgl/dgl.h"

namespace
{
// Writes small PNGs whose colours give away each pixel's position, builds image maps from them and
// compares the frames, pages, textures, messages and error codes with values worked out by hand.
// Registering a map is what compiles it, so the image files, preferences and script callbacks a
// test needs must be in place before the map is made. Refused maps are judged by the last error
// code and the printed lines, which are shared by all maps and therefore cleared or read straight
// after the failure. Later tests read texels back from GL and count handles to see when page
// textures exist.
struct Cut
{
   S32 x, y, w, h;
};

// Compares the source rectangles in order, so it checks the stepping order as well as the cuts. A
// refused map arrives as null and fails here, which lets callers pass the result of makeImageMap
// straight in. The count is asserted first because the loop indexes both lists with it.
void expectFrames(plxImageMapDatablock* map, const std::vector<Cut>& want)
{
   ASSERT_NE(map, nullptr);
   ASSERT_EQ(map->getImageMapFrameCount(), want.size());
   for (U32 i = 0; i < want.size(); i++) {
      const ImageMapFrame& f = map->getFrameRecord(i);
      EXPECT_EQ(f.frameIndex, S32(i));
      EXPECT_EQ(f.srcX, want[i].x) << "frame " << i;
      EXPECT_EQ(f.srcY, want[i].y) << "frame " << i;
      EXPECT_EQ(f.width, want[i].w) << "frame " << i;
      EXPECT_EQ(f.height, want[i].h) << "frame " << i;
   }
}
}

TEST_F(ImageMapTest, PointerFieldsHoldImageMapsOnly)
{
   writeImage("full", pattern(16, 16));
   plxImageMapDatablock* map = makeImageMap("Full", {{"imageName", "full"}, {"imageMode", "FULL"}});
   ASSERT_NE(map, nullptr);
   EXPECT_TRUE(ConsoleBaseType::getType(TypeplxImageMapDatablockPtr)->isDatablockType());
   EXPECT_STREQ(ConsoleBaseType::getType(TypeplxImageMapDatablockPtr)->getTypeClassName(), "plxImageMapDatablock");

   SimObjectPtr<SimObject> cell;
   const char* byName[] = {"Full"};
   Con::setData(TypeplxImageMapDatablockPtr, &cell, 0, 1, byName);
   // The field is written by name but reads back as the object's id.
   EXPECT_EQ(std::string(Con::getData(TypeplxImageMapDatablockPtr, &cell, 0)), map->getIdString());

   make<SimObject>("NotAnImageMap", Sim::getRootGroup());
   const char* other[] = {"NotAnImageMap"};
   Con::setData(TypeplxImageMapDatablockPtr, &cell, 0, 1, other);
   // An object of the wrong class does not leave the old value standing: the cell held the image
   // map before this and is empty after it.
   EXPECT_TRUE(cell.isNull());
   EXPECT_TRUE(wasPrinted("Object 'NotAnImageMap' is not a member of the 'plxImageMapDatablock' data block class"));

   const char* two[] = {"Full", "Full"};
   Con::setData(TypeplxImageMapDatablockPtr, &cell, 0, 2, two);
   EXPECT_TRUE(wasPrinted("Cannot set multiple args to a single pointer."));

   // The cell was emptied above, so it is filled again. Otherwise the empty string after the
   // deletion would prove nothing.
   Con::setData(TypeplxImageMapDatablockPtr, &cell, 0, 1, byName);
   map->deleteObject();
   EXPECT_EQ(std::string(Con::getData(TypeplxImageMapDatablockPtr, &cell, 0)), "");
}

TEST_F(ImageMapTest, FullModeIsOneFramePaddedOnlyWhenItIsNoPowerOfTwo)
{
   writeImage("square", pattern(256, 128));
   writeImage("odd", pattern(250, 128));
   plxImageMapDatablock* square = makeImageMap("Square", {{"imageName", "square"}, {"imageMode", "FULL"}});
   expectFrames(square, {{0, 0, 256, 128}});
   EXPECT_FALSE(square->getFilterPad());
   EXPECT_EQ(square->getPageRecord(0).width, 256u);
   EXPECT_EQ(square->getPageRecord(0).height, 128u);

   plxImageMapDatablock* odd = makeImageMap("Odd", {{"imageName", "odd"}, {"imageMode", "FULL"}});
   expectFrames(odd, {{0, 0, 250, 128}});
   EXPECT_TRUE(odd->getFilterPad());
   EXPECT_EQ(odd->getFrameArea(0).point.x, 1);
   EXPECT_EQ(odd->getFrameArea(0).point.y, 1);
   EXPECT_EQ(odd->getPageRecord(0).width, 256u);
   EXPECT_EQ(odd->getPageRecord(0).height, 256u);
   // One side that is no power of two is enough to pad both. 250 by 128 becomes 252 by 130, and
   // 130 no longer fits a height of 128, so the page doubles to 256 by 256 and 65536 - 32760 =
   // 32776 texels stay unused.
   EXPECT_EQ(odd->getUnusedTexels(), 256u * 256u - 252u * 130u);
}

TEST_F(ImageMapTest, CellModeStepsAcrossOrDownAndBackwards)
{
   writeImage("cells", pattern(100, 70));
   const char* cell = "32";
   // With no counts given, as many whole cells are cut as fit: three across 100 pixels and two
   // down 70. The 4 columns and 6 rows left over belong to no frame.
   expectFrames(makeImageMap("Across", {{"imageName", "cells"}, {"cellWidth", cell}, {"cellHeight", cell}}),
                {{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 32}, {0, 32, 32, 32}, {32, 32, 32, 32}, {64, 32, 32, 32}});
   expectFrames(makeImageMap("Down", {{"imageName", "cells"}, {"cellWidth", cell}, {"cellHeight", cell},
                                      {"cellRowOrder", "0"}}),
                {{0, 0, 32, 32}, {0, 32, 32, 32}, {32, 0, 32, 32}, {32, 32, 32, 32}, {64, 0, 32, 32}, {64, 32, 32, 32}});
   // A negative stride walks left from the offset, and the count is worked out in that direction:
   // 64, 32 and 0 make three cells.
   expectFrames(makeImageMap("Backwards", {{"imageName", "cells"}, {"cellWidth", cell}, {"cellHeight", cell},
                                           {"cellOffsetX", "64"}, {"cellStrideX", "-32"}, {"cellCountY", "1"}}),
                {{64, 0, 32, 32}, {32, 0, 32, 32}, {0, 0, 32, 32}});
   // The horizontal stride of 40 skips 20 pixels between cells 20 wide. No vertical stride is
   // given, so the rows step by the cell height, from 5 to 35.
   expectFrames(makeImageMap("Offset", {{"imageName", "cells"}, {"cellWidth", "20"}, {"cellHeight", "30"},
                                        {"cellOffsetX", "10"}, {"cellOffsetY", "5"}, {"cellStrideX", "40"},
                                        {"cellCountX", "2"}, {"cellCountY", "2"}}),
                {{10, 5, 20, 30}, {50, 5, 20, 30}, {10, 35, 20, 30}, {50, 35, 20, 30}});
}

TEST_F(ImageMapTest, CellModeRefusesCellsThatDoNotFitTheBitmap)
{
   writeImage("cells", pattern(100, 70));
   struct Case
   {
      std::vector<std::pair<const char*, const char*>> fields;
      S32 code;
      const char* line;
   };
   // Each entry breaks one rule of the 100 by 70 bitmap: 15 is for the cell size, 13 and 14 for
   // the offsets, 16 for the counts and 17 for cells that leave the bitmap. For example, 13 cells
   // of 8 need 104 columns, and three cells stepping back by 8 from 8 would end at -8. A count
   // that is not given shows in the message as worked out, such as the 8 rows that fit into 70.
   const Case cases[] = {
      {{{"cellWidth", "0"}, {"cellHeight", "8"}}, 15,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell Width of 0."},
      {{{"cellWidth", "8"}, {"cellHeight", "71"}}, 15,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell Height of 71."},
      {{{"cellWidth", "8"}, {"cellHeight", "8"}, {"cellOffsetX", "100"}}, 13,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX of 100."},
      {{{"cellWidth", "8"}, {"cellHeight", "8"}, {"cellOffsetY", "-1"}}, 14,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY of -1."},
      {{{"cellWidth", "8"}, {"cellHeight", "8"}, {"cellCountX", "0"}}, 16,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell CountX/Y of (0,8)."},
      {{{"cellWidth", "8"}, {"cellHeight", "8"}, {"cellCountX", "13"}}, 17,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(0)/Width(8)/CountX(13); off bitmap "
       "right-hand-side."},
      {{{"cellWidth", "8"}, {"cellHeight", "8"}, {"cellOffsetX", "8"}, {"cellStrideX", "-8"}, {"cellCountX", "3"}}, 17,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(8)/Width(8)/CountX(3); off bitmap "
       "left-hand-side."},
      {{{"cellWidth", "8"}, {"cellHeight", "8"}, {"cellOffsetY", "8"}, {"cellStrideY", "-8"}, {"cellCountY", "3"}}, 17,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY(8)/Height(8)/CountY(3); off bitmap "
       "top-side."},
      // The stepping stays inside, but the last cell (at 60) would reach 100 + 20.
      {{{"cellWidth", "60"}, {"cellHeight", "8"}, {"cellStrideX", "30"}, {"cellCountX", "3"}}, 17,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(0)/Width(60)/CountX(3); off bitmap "
       "right-hand-side."},
      // Stepping backwards from 50, the first cell itself hangs over the bottom.
      {{{"cellWidth", "8"}, {"cellHeight", "30"}, {"cellOffsetY", "50"}, {"cellStrideY", "-20"}}, 17,
       "plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY(50)/Height(30)/CountY(3); off bitmap "
       "bottom-side."},
   };
   // The map is built by hand because failureOf takes an initializer list, which cannot be made
   // from the vector in a case.
   for (const Case& c : cases) {
      // Cleared for each case, so that a line printed by an earlier one cannot satisfy the check.
      printed().clear();
      plxImageMapDatablock* map = new plxImageMapDatablock;
      set(map, "imageName", "cells");
      for (const auto& [field, value] : c.fields)
         set(map, field, value);
      EXPECT_FALSE(map->registerObject("Failing")) << c.line;
      // A map that refused to register was not added to the simulation, so it is freed with a
      // plain delete and not with deleteObject.
      delete map;
      EXPECT_EQ(plxImageMapDatablock::getLastError(), c.code) << c.line;
      EXPECT_TRUE(wasPrinted(c.line)) << c.line;
   }
}

TEST_F(ImageMapTest, KeyModeFindsFramesBetweenSeparators)
{
   // Key colour black: a separator row on top, two strips; the first strip
   // holds two frames of different widths, the second one frame that ends
   // where its left column meets the key colour.
   const ColorI key(0, 0, 0, 255);
   // The pattern's red and green start at 1 and reach only 96 at this size, so none of its pixels
   // is black by accident and every separator is one drawn below.
   GBitmap* bitmap = pattern(20, 12);
   for (U32 x = 0; x < 20; x++) {
      bitmap->setColor(x, 0, key);
      bitmap->setColor(x, 5, key);
   }
   // Columns 6 and 7 form one separator two pixels wide and must not yield an empty frame between
   // them. Column 15 is a single one, so the frames span 0 to 5, 8 to 14 and 16 to 19.
   for (U32 y = 1; y < 5; y++) {
      bitmap->setColor(6, y, key);
      bitmap->setColor(7, y, key);
      bitmap->setColor(15, y, key);
   }
   for (U32 x = 0; x < 20; x++)
      bitmap->setColor(x, 10, key);
   // Only the left pixel of the last row is key coloured, and that is enough: the row starts no
   // further strip, although the rest of it is pattern.
   bitmap->setColor(0, 11, key);
   writeImage("keyed", bitmap);
   expectFrames(makeImageMap("Keyed", {{"imageName", "keyed"}, {"imageMode", "KEY"}}),
                {{0, 1, 6, 4}, {8, 1, 7, 4}, {16, 1, 4, 4}, {0, 6, 20, 4}});

   // Only the left column is key coloured here. Seven columns of pattern remain beside it, yet no
   // strip begins and no frame is found.
   GBitmap* blank = pattern(8, 8);
   for (U32 y = 0; y < 8; y++)
      blank->setColor(0, y, key);
   writeImage("blank", blank);
   EXPECT_EQ(failureOf({{"imageName", "blank"}, {"imageMode", "KEY"}}), 19);
   EXPECT_TRUE(wasPrinted("ImageMap(Failing) Error: 'No frames have been acquired!' (19)"));
}

TEST_F(ImageMapTest, LinkModeJoinsTheFramesAndPagesOfOtherMaps)
{
   writeImage("a", pattern(16, 16));
   writeImage("b", pattern(40, 8));
   plxImageMapDatablock* a = makeImageMap("MapA", {{"imageName", "a"}, {"imageMode", "FULL"}});
   plxImageMapDatablock* b = makeImageMap("MapB", {{"imageName", "b"}, {"cellWidth", "8"}, {"cellHeight", "8"}});
   ASSERT_NE(a, nullptr);
   ASSERT_NE(b, nullptr);
   plxImageMapDatablock* link = makeImageMap("Linked", {{"imageMode", "LINK"}, {"linkImageMaps", "MapA\tMapB"}});
   ASSERT_NE(link, nullptr);
   // One frame from the full image and five cells of 8 from the image 40 wide, in the order the
   // maps are listed.
   ASSERT_EQ(link->getImageMapFrameCount(), 6u);
   ASSERT_EQ(link->getImageMapPageCount(), 2u);
   EXPECT_EQ(link->getFrameRecord(0).page, 0);
   EXPECT_EQ(link->getFrameRecord(3).page, 1);
   // Frame 3 of the joined map is frame 2 of the second map, as the first map takes up index 0.
   // Its page is renumbered as well, from 0 to 1, to fit the joined page list.
   EXPECT_EQ(link->getFrameRecord(3).srcX, b->getFrameRecord(2).srcX);
   EXPECT_EQ(link->getPageRecord(1).pageIndex, 1);
   // The same texture objects are shared, not copies of them.
   EXPECT_EQ(link->getFrameTexture(0).getObject(), a->getFrameTexture(0).getObject());
   EXPECT_EQ(link->getFrameTexture(5).getObject(), b->getFrameTexture(0).getObject());

   // The joined textures stay alive while the LINK map holds them.
   TextureObject* shared = a->getFrameTexture(0).getObject();
   a->deleteObject();
   EXPECT_EQ(link->getFrameTexture(0).getObject(), shared);
   EXPECT_GT(shared->refCount, 0);

   // Code 21 is for no list at all, 22 for fewer than two different maps and 23 for a name that
   // finds no image map.
   EXPECT_EQ(failureOf({{"imageMode", "LINK"}}), 21);
   EXPECT_EQ(failureOf({{"imageMode", "LINK"}, {"linkImageMaps", "MapB"}}), 22);
   EXPECT_EQ(failureOf({{"imageMode", "LINK"}, {"linkImageMaps", "MapB MapB"}}), 22);
   EXPECT_TRUE(wasPrinted("plxImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap 'MapB' (index 1) "
                          "in imageMap 'Failing'."));
   EXPECT_EQ(failureOf({{"imageMode", "LINK"}, {"linkImageMaps", "MapB NoSuchMap"}}), 23);
   // A LINK map can itself be linked. It still brings its six frames although one of its sources
   // was deleted above, and with the five of MapB that makes the 11 found.
   EXPECT_EQ(failureOf({{"imageMode", "LINK"}, {"linkImageMaps", "MapB Linked"}, {"frameCount", "7"}}), 20);
   EXPECT_TRUE(wasPrinted("plxImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of "
                          "imageMap frames in LINK mode imageMap! (Expected:7 / Found:11 / ImageMaps:2"));
}

TEST_F(ImageMapTest, ValidationChecksCountsAndTextureLimits)
{
   writeImage("cells", pattern(100, 70));
   // The 100 by 70 bitmap gives six cells of 32, so a stated count of 4 must be refused. The frame
   // count is a check on the result and does not limit the cutting.
   const Fields cells = {{"imageName", "cells"}, {"cellWidth", "32"}, {"cellHeight", "32"}, {"frameCount", "4"}};
   EXPECT_EQ(failureOf(cells), 20);
   EXPECT_TRUE(wasPrinted("plxImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap "
                          "frames! (Expected:4 / Found:6)"));
   EXPECT_TRUE(wasPrinted("ImageMap(Failing) Error: 'Number of frames acquired differs from that specified!' (20)"));

   EXPECT_EQ(failureOf({{"imageName", "missing"}, {"imageMode", "FULL"}}), 2);

   Con::setIntVariable("$pref::PLX::imageMapFixedMaxTextureSize", 64);
   EXPECT_EQ(failureOf({{"imageName", "cells"}, {"imageMode", "FULL"}}), 7);
   // The cell itself would just fit a page of 64, but its border makes it 66. That is why 62,
   // which is 64 with the border, is the largest cell accepted below.
   EXPECT_EQ(failureOf({{"imageName", "cells"}, {"cellWidth", "64"}, {"cellHeight", "64"}}), 9);
   EXPECT_NE(makeImageMap("Small", {{"imageName", "cells"}, {"cellWidth", "62"}, {"cellHeight", "62"}}), nullptr);
   // A limit between powers of two is the lower one: pages are powers of two.
   Con::setIntVariable("$pref::PLX::imageMapFixedMaxTextureSize", 100);
   EXPECT_EQ(failureOf({{"imageName", "cells"}, {"imageMode", "FULL"}}), 7);

   // The limit is asked of the running context, so the cases that exceed it do so on every
   // machine.
   const S32 hardware = getHardwareMaxTextureSize();
   ASSERT_GT(hardware, 0);
   Con::setIntVariable("$pref::PLX::imageMapFixedMaxTextureSize", hardware * 2);
   EXPECT_EQ(failureOf({{"imageName", "cells"}, {"imageMode", "FULL"}}), 12);
   // With this preference off, the same oversized limit is no longer an error: the map is made
   // with the hardware's limit and a warning is printed.
   Con::setIntVariable("$pref::PLX::imageMapFixedMaxTextureError", 0);
   printed().clear();
   EXPECT_NE(makeImageMap("Fallback", {{"imageName", "cells"}, {"imageMode", "FULL"}}), nullptr);
   EXPECT_TRUE(wasPrinted("plxImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than current "
                          "hardware limit! (Fallback)"));
   EXPECT_TRUE(wasPrinted("Using Hardware Size Limit of " + std::to_string(hardware) +
                          " instead of specified size: " + std::to_string(hardware * 2)));

   // One pixel wider than any texture of this context.
   Con::setVariable("$pref::PLX::imageMapFixedMaxTextureSize", "");
   // An empty preference leaves the hardware's limit in force. A single row of pixels is enough to
   // go over it and keeps the image small.
   writeImage("wide", pattern(U32(hardware) + 1, 1));
   EXPECT_EQ(failureOf({{"imageName", "wide"}, {"imageMode", "FULL"}}), 3);
}

TEST_F(ImageMapTest, CompilationRaisesItsCallbacksInOrder)
{
   writeImage("cells", pattern(100, 70));
   // Each callback appends to one variable, so the test sees the order of the calls as well as
   // their arguments.
   Con::evaluate("function onImageMapPackStart(%n) { $packLog = $packLog @ \"start:\" @ %n @ \";\"; }"
                 "function onImageMapPackEnd(%n) { $packLog = $packLog @ \"end:\" @ %n @ \";\"; }"
                 "function onImageMapError(%n, %c, %t) { $packLog = $packLog @ \"error:\" @ %n @ \",\" @ %c @ \",\" "
                 "@ %t @ \";\"; }");
   Con::setVariable("$packLog", "");
   plxImageMapDatablock* map = makeImageMap("Packed", {{"imageName", "cells"}, {"cellWidth", "32"}, {"cellHeight", "32"}});
   ASSERT_NE(map, nullptr);
   EXPECT_STREQ(Con::getVariable("$packLog"), "start:Packed;end:Packed;");

   Con::setVariable("$packLog", "");
   set(map, "cellWidth", "0");
   printed().clear();
   // Compiling again works on a map that is already registered. The end callback is raised even
   // when the compilation fails, and the error comes after it, so a script must not take the end
   // for success.
   EXPECT_FALSE(map->compile());
   EXPECT_STREQ(Con::getVariable("$packLog"), "start:Packed;end:Packed;error:Packed,15,Invalid CELL Dimension!;");
   EXPECT_TRUE(wasPrinted("ImageMap(Packed) Error: 'Invalid CELL Dimension!' (15)"));
   // A failed compilation leaves nothing to draw from.
   EXPECT_FALSE(map->getIsValid());
   // The six frames of the earlier, successful compilation are gone too. Asking for a frame's area
   // is still allowed then and gives an empty rectangle.
   EXPECT_EQ(map->getImageMapFrameCount(), 0u);
   EXPECT_EQ(map->getImageMapPageCount(), 0u);
   EXPECT_EQ(map->getFrameArea(0).extent.x, 0);

   // This silences the printed line only; the compilation fails as before.
   Con::setBoolVariable("$pref::PLX::imageMapEchoErrors", false);
   printed().clear();
   EXPECT_FALSE(map->compile());
   EXPECT_FALSE(wasPrinted("ImageMap(Packed) Error: 'Invalid CELL Dimension!' (15)"));

   set(map, "cellWidth", "32");
   // A failure is not final: with the field put right, the same object compiles and becomes valid
   // again.
   EXPECT_TRUE(map->compile());
   EXPECT_TRUE(map->getIsValid());
   // The callbacks belong to the console and not to the map, so they would go on logging for maps
   // compiled later. Empty functions take their place.
   Con::evaluate("function onImageMapPackStart() {} function onImageMapPackEnd() {} function onImageMapError() {}");
}

TEST_F(ImageMapTest, PagesHoldEveryFrameWithItsBorderAndDrawFromThere)
{
   // Three 10 x 10 cells, each tagged with its own blue.
   GBitmap* bitmap = new GBitmap(30, 10, false, GBitmap::RGB);
   // Coordinates restart in every cell, so the three differ in blue alone: 100, 150 and 200. A
   // frame copied to another's place would have the right red and green but the wrong blue.
   for (U32 y = 0; y < 10; y++)
      for (U32 x = 0; x < 30; x++)
         bitmap->setColor(x, y, colourAt(x % 10, y, U8(100 + x / 10 * 50)));
   writeImage("tiles", bitmap);
   Con::setBoolVariable("$pref::PLX::imageMapDumpTextures", true);
   plxImageMapDatablock* map = makeImageMap("Tiles", {{"imageName", "tiles"}, {"cellWidth", "10"}, {"cellHeight", "10"},
                                                      {"filterMode", "NONE"}});
   ASSERT_NE(map, nullptr);
   ASSERT_EQ(map->getImageMapPageCount(), 1u);
   const ImageMapTexturePage& page = map->getPageRecord(0);
   ASSERT_TRUE(page.texture);
   // Without filtering, a texel drawn larger keeps its exact colour, which the comparison of drawn
   // pixels at the end relies on.
   EXPECT_TRUE(page.texture.getObject()->filterNearest);

   // The page as GL holds it.
   std::vector<U8> texels(size_t(page.width) * page.height * 4);
   glBindTexture(GL_TEXTURE_2D, page.texture.getGLTextureName());
   // Rows are read without padding between them, which is how the lookup below computes its
   // offsets. The value is then put back to 4, GL's default, for whatever reads next.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
   glPixelStorei(GL_PACK_ALIGNMENT, 4);
   // Alpha is set to 255 instead of being read, because the source has no alpha and only the
   // colour is compared.
   auto texel = [&](S32 x, S32 y) {
      const U8* p = &texels[(size_t(y) * page.width + size_t(x)) * 4];
      return ColorI(p[0], p[1], p[2], 255);
   };
   for (U32 i = 0; i < 3; i++) {
      const RectI& r = map->getFrameArea(S32(i));
      const U8 tag = U8(100 + i * 50);
      // Running from -1 to 10 takes in the one-texel border around a cell of 10. The border
      // repeats the frame's edge, so that a filtered lookup at the edge blends with the frame's
      // own colour and not with its neighbour's.
      for (S32 y = -1; y <= 10; y++)
         for (S32 x = -1; x <= 10; x++) {
            // Inside, the frame; on the border, the nearest edge texel.
            const U32 sx = U32(std::clamp(x, 0, 9)), sy = U32(std::clamp(y, 0, 9));
            EXPECT_EQ(texel(r.point.x + x, r.point.y + y), colourAt(sx, sy, tag))
               << "frame " << i << " at " << x << "," << y;
         }
   }

   // The dump holds the same page.
   FileStream dump;
   ASSERT_TRUE(dump.open((dir / "imageMapDump/Tiles_Page_0.png").c_str(), File::Read));
   GBitmap dumped;
   ASSERT_TRUE(dumped.readPNG(dump));
   EXPECT_EQ(dumped.getWidth(), page.width);
   ColorI c;
   const RectI& last = map->getFrameArea(2);
   // One texel up and left of the last frame lies its corner border, which must repeat that
   // frame's first pixel. The dump is thus shown to be the finished page and not the bare frames.
   ASSERT_TRUE(dumped.getColor(U32(last.point.x - 1), U32(last.point.y - 1), c));
   EXPECT_EQ(c, colourAt(0, 0, 200));

   // Drawn through its texture coordinates, frame 1 appears eight times as large.
   xglSetCanonicalState();
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   xglSetClipRect(RectI(0, 0, 800, 600));
   glColor4f(1, 1, 1, 1);
   glClearColor(0, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, page.texture.getGLTextureName());
   // These coordinates leave the border out, so the ten texels of the frame fill exactly 80
   // pixels.
   const ImageMapTexCoords& t = map->getFrameTexCoords(1);
   glBegin(GL_QUADS);
   glTexCoord2f(t.left, t.top);
   glVertex2f(100, 100);
   glTexCoord2f(t.right, t.top);
   glVertex2f(180, 100);
   glTexCoord2f(t.right, t.bottom);
   glVertex2f(180, 180);
   glTexCoord2f(t.left, t.bottom);
   glVertex2f(100, 180);
   glEnd();
   glDisable(GL_TEXTURE_2D);
   glReadBuffer(GL_BACK);
   // Steps of 3 sample 0, 3, 6 and 9, so both edges of the frame are covered.
   for (U32 y = 0; y < 10; y += 3)
      for (U32 x = 0; x < 10; x += 3) {
         U8 p[4] = {};
         // The + 4 aims at the middle of each 8 by 8 block, away from its edges. GL counts rows
         // from the bottom, hence the flip: for y = 3 the row from the top is 128, which is read
         // as 599 - 128 = 471.
         glReadPixels(S32(100 + x * 8 + 4), 600 - 1 - S32(100 + y * 8 + 4), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
         EXPECT_EQ(ColorI(p[0], p[1], p[2], 255), colourAt(x, y, 150)) << "at " << x << "," << y;
      }
}

TEST_F(ImageMapTest, ReferencesBuildAndDropThePagesOfAnImageMapThatDoesNotPreload)
{
   writeImage("cells", pattern(64, 32));
   plxImageMapDatablock* map = makeImageMap("Lazy", {{"imageName", "cells"}, {"cellWidth", "32"}, {"cellHeight", "32"},
                                                     {"preload", "0"}, {"allowUnload", "1"}});
   ASSERT_NE(map, nullptr);
   // Valid means that the frames are known; the textures may still be missing. Frame areas can be
   // asked for at once, while a frame's texture is null until a handle exists.
   EXPECT_TRUE(map->getIsValid());
   EXPECT_FALSE(map->getTexturesLoaded());
   EXPECT_FALSE(map->getFrameTexture(0));
   // Kept as a copy, to be compared after the pages were dropped and built again. Rebuilding must
   // not move a frame.
   const RectI before = map->getFrameArea(1);
   {
      plxImageMapHandle first(map);
      plxImageMapHandle second = first;
      EXPECT_EQ(map->getReferenceCount(), 2);
      EXPECT_TRUE(map->getTexturesLoaded());
      EXPECT_TRUE(map->getFrameTexture(1));
      // Assigning the map a handle already holds leaves the count as it was: one reference is
      // given up and one taken.
      second = map;
      EXPECT_EQ(map->getReferenceCount(), 2);
   }
   // The last handle is gone, and since this map allows unloading, its pages go with it.
   EXPECT_EQ(map->getReferenceCount(), 0);
   EXPECT_FALSE(map->getTexturesLoaded());
   EXPECT_FALSE(map->getFrameTexture(0));

   plxImageMapHandle again(map);
   EXPECT_TRUE(map->getTexturesLoaded());
   EXPECT_EQ(map->getFrameArea(1).point.x, before.point.x);
   EXPECT_EQ(map->getFrameArea(1).point.y, before.point.y);

   // Clamping: past the end (and negative) is the last frame.
   EXPECT_EQ(map->getFrameArea(-1).point.x, map->getFrameArea(1).point.x);
   EXPECT_EQ(map->getFrameTexCoords(7).left, map->getFrameTexCoords(1).left);

   // The handle forgets an image map that is deleted.
   map->deleteObject();
   // The handle outlives the map and reads as null, so its own destruction at the end of the test
   // has no map to release.
   EXPECT_EQ(again.get(), nullptr);

   // A preloading image map keeps its pages with no user at all.
   Con::setBoolVariable("$pref::PLX::imageMapAllowUnloadDefault", true);
   plxImageMapDatablock* eager = makeImageMap("Eager", {{"imageName", "cells"}, {"cellWidth", "32"}, {"cellHeight", "32"}});
   ASSERT_NE(eager, nullptr);
   // The one reference is the map's own. Unloading is allowed by the preference set above, so this
   // reference alone keeps the pages when the user below comes and goes.
   EXPECT_EQ(eager->getReferenceCount(), 1);
   {
      plxImageMapHandle user(eager);
   }
   EXPECT_TRUE(eager->getTexturesLoaded());
}

TEST_F(ImageMapTest, ThePackingLogTellsWhereEveryFrameWent)
{
   writeImage("cells", pattern(64, 32));
   // Set before the map is made, because the log is printed while it compiles.
   Con::setBoolVariable("$pref::PLX::imageMapShowPacking", true);
   ASSERT_NE(makeImageMap("Logged", {{"imageName", "cells"}, {"cellWidth", "32"}, {"cellHeight", "32"}}), nullptr);
   EXPECT_TRUE(wasPrinted("\n********* Packing ImageMap: 'Logged' *********"));
   EXPECT_TRUE(wasPrinted("Frame Input: 0001 at (0032,0000) sized 0032(w) x 0032(h) padded to size 0034(w) x 0034(h)"));
   // Two padded cells of 34 need 68 texels side by side, which is too much for 64, so the page is
   // 128 wide and 64 high.
   EXPECT_TRUE(wasPrinted("Texture Page: 0000 is 0128(w) x 0064(h) and contains 0002 frames"));
   bool output = false;
   // Only the start of the line is compared, as rfind with position 0 matches nowhere else. Where
   // the frame went on the page is left open.
   for (const PrintedLine& line : printed())
      output |= line.text.rfind("Frame Output: 0001 is 0032(w) x 0032(h) - Relocated Src:(0032,0000) to Dst:(", 0) == 0;
   EXPECT_TRUE(output);
}

TEST_F(ImageMapTest, PageDumpsStayInsideTheGameFolder)
{
   writeImage("square", pattern(16, 16));
   Con::setBoolVariable("$pref::PLX::imageMapDumpTextures", true);
   ASSERT_NE(makeImageMap("../../escaped", {{"imageName", "square"}, {"imageMode", "FULL"}}), nullptr);
   // The control case: it shows that dumping was on and worked, without which the missing file
   // would mean nothing. It also makes sure the dump folder exists, so that the path through it in
   // the last check can be followed.
   ASSERT_NE(makeImageMap("Inside", {{"imageName", "square"}, {"imageMode", "FULL"}}), nullptr);
   EXPECT_TRUE(std::filesystem::exists(dir / "imageMapDump/Inside_Page_0.png"));
   EXPECT_FALSE(std::filesystem::exists(dir / "imageMapDump/../../escaped_Page_0.png"));
}
