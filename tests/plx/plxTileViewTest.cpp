// Tile layers drawn by the scene window on the offscreen GL context: a
// wrapped, auto-panning layer of static, animated and active tiles shows
// each tile where the pan puts it; tile scripts are raised on first draw;
// points pick the cells under them.
#include <cmath>

#include "core/fileStream.h"

#include "plx/content/plxAnimationDatablock.h"
#include "plx/tiles/plxGunTurret.h"
#include "plx/tiles/plxTestTile.h"
#include "plx/tiles/plxTileLayer.h"
#include "plxViewFixture.h"

class TileViewTest : public ViewTest
{
protected:
   void SetUp() override
   {
      ViewTest::SetUp();
      if (IsSkipped())
         return;
      // Four 8 x 8 cells: red, green, blue, white.
      const ColorI colours[4] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255),
                                 ColorI(255, 255, 255, 255)};
      GBitmap* bitmap = new GBitmap(32, 8, false, GBitmap::RGB);
      for (U32 y = 0; y < 8; y++)
         for (U32 x = 0; x < 32; x++)
            bitmap->setColor(x, y, colours[x / 8]);
      FileStream stream;
      ASSERT_TRUE(stream.open("tileCells.png", File::Write));
      ASSERT_TRUE(bitmap->writePNG(stream));
      stream.close();
      delete bitmap;
      // Made field by field rather than by script, whose compiler would
      // intern words such as the filter mode for every later test.
      auto datablock = [](SimDataBlock* block, const char* name,
                          std::initializer_list<std::pair<const char*, const char*>> fields) {
         for (const auto& [field, value] : fields)
            set(block, field, value);
         if (!block->registerObject(name))
            return false;
         Sim::getRootGroup()->addObject(block);
         return true;
      };
      ASSERT_TRUE(datablock(new plxImageMapDatablock, "TileCells",
                            {{"imageName", "tileCells"}, {"cellWidth", "8"}, {"cellHeight", "8"}, {"filterMode", "NONE"}}));
      ASSERT_TRUE(datablock(new plxAnimationDatablock, "TileBlue",
                            {{"imageMap", "TileCells"}, {"animationFrames", "2"}, {"animationTime", "1"}}));
      map = dynamic_cast<plxTileMap*>(scene->getGlobalTileMap());
      ASSERT_NE(map, nullptr);
   }

   /// A layer of `count` x 1 cells of 100 x 100 over world x 0..100 count, y 0..100.
   plxTileLayer* row(U32 count)
   {
      plxTileLayer* layer = dynamic_cast<plxTileLayer*>(Sim::findObject(U32(map->createTileLayer(count, 1, 100, 100))));
      if (layer) {
         layer->setArea(plxVector(0, 0), plxVector(100.0f * F32(count), 100));
         layer->updateSpatialConfig(true);
      }
      return layer;
   }

   plxTileMap* map = nullptr;
};

TEST_F(TileViewTest, AWrappedAutoPanningLayerShowsEachTileWhereThePanPutsIt)
{
   plxTileLayer* layer = row(5);
   ASSERT_NE(layer, nullptr);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "TileCells", 0));
   ASSERT_TRUE(layer->setStaticTile(1, 0, "TileCells", 1));
   ASSERT_TRUE(layer->setAnimatedTile(2, 0, "TileBlue", false));
   const S32 turretId = layer->setActiveTile(3, 0, "plxGunTurret", "");
   plxGunTurret* turret = dynamic_cast<plxGunTurret*>(Sim::findObject(U32(turretId)));
   ASSERT_NE(turret, nullptr);
   ASSERT_TRUE(turret->setImageMap("TileCells", 3));
   // Straight up from every cell, so the white frame stands unturned.
   plxSceneObject* target = make<plxSceneObject>("TurretTarget", Sim::getRootGroup());
   target->setPositionVector(plxVector(250, -1.0e7f));
   ASSERT_TRUE(turret->setTrackObject("TurretTarget"));
   plxTestTile* pulse = dynamic_cast<plxTestTile*>(Sim::findObject(U32(layer->setActiveTile(4, 0, "plxTestTile", ""))));
   ASSERT_NE(pulse, nullptr);

   // Panning left far past the grid's own width: the first index falls well
   // below minus the cell count and must still wrap into the grid.
   layer->setWrap(true, false);
   layer->setAutoPan(-450, 0);
   for (S32 i = 0; i < 22; i++)
      scene->updateScene(0.1f);
   const F32 panX = layer->getPanPosition().x;
   ASSERT_LT(panX, -900.0f);

   renderWithoutSwap();
   const char* expected[4] = {"100", "010", "001", "111"};
   for (S32 c = 0; c < 5; c++) {
      // The window x where the middle of cell c shows.
      F32 x = std::fmod((F32(c) + 0.5f) * 100.0f - panX, 500.0f);
      if (x < 0)
         x += 500.0f;
      const ColorI seen = pixel(S32(x), 50);
      if (c < 4) {
         EXPECT_EQ(rgb(seen), expected[c]) << "cell " << c << " at x " << x;
         continue;
      }
      const F32 k = pulse->getBrightness();
      const F32* colour = pulse->getColour();
      EXPECT_NEAR(seen.red, k * colour[0] * 255, 3) << "the test tile at x " << x;
      EXPECT_NEAR(seen.green, k * colour[1] * 255, 3);
      EXPECT_NEAR(seen.blue, k * colour[2] * 255, 3);
   }
   EXPECT_EQ(rgb(pixel(50, 150)), "000") << "nothing below the layer";

   // Without wrapping the panned-away grid leaves the layer empty.
   layer->setWrap(false, false);
   renderWithoutSwap();
   for (S32 x = 50; x < 500; x += 100)
      EXPECT_EQ(rgb(pixel(x, 50)), "000") << x;
}

TEST_F(TileViewTest, APanOfHalfATileCutsTheFirstColumnAndWrapsIntoTheLast)
{
   plxTileLayer* layer = row(4);
   ASSERT_NE(layer, nullptr);
   for (S32 c = 0; c < 4; c++)
      ASSERT_TRUE(layer->setStaticTile(c, 0, "TileCells", U32(c)));
   layer->setPanPosition(50, 0);
   scene->updateScene(0.01f);
   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(25, 50)), "100") << "column 0, half cut";
   EXPECT_EQ(rgb(pixel(75, 50)), "010");
   EXPECT_EQ(rgb(pixel(300, 50)), "111") << "column 3 whole";
   EXPECT_EQ(rgb(pixel(375, 50)), "000") << "the half cell past the grid stays empty";
   layer->setWrap(true, false);
   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(375, 50)), "100") << "with wrapping column 0 shows again";

   // A pan of minus one tile puts the last column at the left edge.
   layer->setPanPosition(-100, 0);
   renderWithoutSwap();
   EXPECT_EQ(rgb(pixel(50, 50)), "111");
   EXPECT_EQ(rgb(pixel(150, 50)), "100");
}

TEST_F(TileViewTest, ATileScriptIsRaisedOnItsFirstDrawAndAgainAfterAReset)
{
   plxTileLayer* layer = row(2);
   ASSERT_NE(layer, nullptr);
   ASSERT_TRUE(layer->setStaticTile(1, 0, "TileCells", 0));
   ASSERT_TRUE(layer->setTileScript(1, 0, "door"));
   run("$tileScripts = \"\"; function plxTileMap::onTileScript(%this, %layer, %cell, %script)"
       "{ $tileScripts = $tileScripts @ %layer @ \"|\" @ %cell @ \"|\" @ %script @ \";\"; }");
   scene->updateScene(0.01f);
   renderWithoutSwap();
   renderWithoutSwap();
   const std::string once = layer->getIdString() + std::string("|1 0|door;");
   EXPECT_EQ(run("return $tileScripts;"), once);
   layer->resetLayer();
   renderWithoutSwap();
   EXPECT_EQ(run("return $tileScripts;"), once + once);
   layer->setTileScript(1, 0, "door");
   renderWithoutSwap();
   EXPECT_EQ(run("return $tileScripts;"), once + once + once);

   // A script that deletes the layer while it draws leaves it drawn safely.
   run("function plxTileMap::onTileScript(%this, %layer, %cell, %script) { %layer.delete(); }");
   layer->resetLayer();
   renderWithoutSwap();
   EXPECT_EQ(map->getTileLayerCount(), 0u);
}

TEST_F(TileViewTest, PointsPickTheCellsUnderThem)
{
   plxTileLayer* layer = row(4);
   ASSERT_NE(layer, nullptr);
   struct Case
   {
      F32 panX;
      bool wrap;
      F32 x, y;
      const char* want;
   } cases[] = {
      {0, false, 0, 0, "0 0"},           // the first corner
      {0, false, 399, 99, "3 0"},
      {0, false, 401, 50, ""},           // outside the layer
      {100, false, 350, 50, ""},         // the last column panned away
      {100, true, 350, 50, "0 0"},       // wrapped back in
      {-100, true, 10, 50, "3 0"},       // minus one tile: the last column
      {-10050, true, 40, 50, "3 0"},     // far below minus the count
      {-10050, true, 60, 50, "0 0"},
      {50, false, 10, 50, "0 0"},
   };
   for (const Case& c : cases) {
      layer->setPanPosition(c.panX, 0);
      layer->setWrap(c.wrap, false);
      const std::string got = run(std::string("return ") + layer->getIdString() + ".pickTile(\"" +
                                  std::to_string(c.x) + " " + std::to_string(c.y) + "\");");
      EXPECT_EQ(got, c.want) << c.panX << " " << c.wrap << " at " << c.x << "," << c.y;
   }
   printed().clear();
   run(std::string(layer->getIdString()) + ".pickTile(1);");
   EXPECT_TRUE(wasPrinted("plxTileLayer::pickTile() - Invalid number of parameters!"));
}

TEST_F(TileViewTest, ATurnedLayerDrawsItsCellsAlongItsOwnAxes)
{
   plxTileLayer* layer = dynamic_cast<plxTileLayer*>(Sim::findObject(U32(map->createTileLayer(2, 1, 100, 100))));
   ASSERT_NE(layer, nullptr);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "TileCells", 0));
   ASSERT_TRUE(layer->setStaticTile(1, 0, "TileCells", 2));
   // 200 x 100 centred at (300, 300), turned a quarter: its x axis now runs
   // along the screen's y axis.
   layer->setSizeVector(plxVector(200, 100));
   layer->setPositionVector(plxVector(300, 300));
   layer->setRotation(90);
   layer->updateSpatialConfig(true);
   scene->updateScene(0.01f);
   renderWithoutSwap();
   const plxVector* c = layer->getWorldCorners();
   const plxVector along = (c[1] - c[0]) * 0.25f, across = (c[3] - c[0]) * 0.5f;
   const plxVector first = c[0] + along + across, second = c[0] + along * 3.0f + across;
   EXPECT_EQ(rgb(pixel(S32(first.x), S32(first.y))), "100") << "cell 0 at the first corner";
   EXPECT_EQ(rgb(pixel(S32(second.x), S32(second.y))), "001") << "cell 1 further along the layer's x axis";
   S32 x = -1, y = -1;
   ASSERT_TRUE(layer->pickTile(second, x, y));
   EXPECT_EQ(x, 1);
   EXPECT_EQ(y, 0);
}
