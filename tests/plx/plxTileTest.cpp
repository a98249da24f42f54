// Tile maps and layers: shared counted nodes, grid checks, cells in both
// argument forms, the "2DTL" record byte for byte and its older version, and
// the map's layer list kept straight through deletion.
#include <gtest/gtest.h>
#include <vector>

#include "plx/content/plxAnimationDatablock.h"
#include "core/memStream.h"
#include "plx/tiles/plxGunTurret.h"
#include "plx/tiles/plxTestTile.h"
#include "plx/tiles/plxTileLayer.h"
#include "plxSpriteFixture.h"

// Gives each test a scene of its own with that scene's tile map, and registers "Spin", a
// one-second animation over the four frames of "FourCells".
class TileTest : public SpriteTest
{
protected:
   void SetUp() override
   {
      SpriteTest::SetUp();
      // A skip in the base SetUp only returns from that function, so it has to be checked here
      // before anything is built on the missing set-up.
      if (IsSkipped())
         return;
      scene = makeScene(nullptr, true);
      map = dynamic_cast<plxTileMap*>(scene->getGlobalTileMap());
      ASSERT_NE(map, nullptr) << "every scene has its own tile map";
      plxAnimationDatablock* animation = new plxAnimationDatablock;
      set(animation, "imageMap", "FourCells");
      set(animation, "animationFrames", "0 1 2 3");
      set(animation, "animationTime", "1");
      ASSERT_TRUE(animation->registerObject("Spin"));
      Sim::getRootGroup()->addObject(animation);
   }

   // Makes a layer of 1 x 1 tiles in the map. createTileLayer answers with an id and not a
   // pointer, so the layer is looked up by it, and the result is null when that finds no tile
   // layer.
   plxTileLayer* layer(U32 countX = 3, U32 countY = 2)
   {
      const S32 id = map->createTileLayer(countX, countY, 1.0f, 1.0f);
      return dynamic_cast<plxTileLayer*>(Sim::findObject(U32(id)));
   }

   plxTileMap* map = nullptr;
};

TEST_F(TileTest, CellsOfOneFrameOrAnimationShareOneCountedNode)
{
   plxTileLayer* l = layer();
   ASSERT_NE(l, nullptr);
   // A baseline, so that the counts below do not depend on who else holds the image map.
   const S32 usesBefore = strip->getReferenceCount();
   ASSERT_TRUE(l->setStaticTile(0, 0, "FourCells", 1));
   ASSERT_TRUE(l->setStaticTile(1, 0, "FourCells", 1));
   ASSERT_TRUE(l->setStaticTile(2, 0, "FourCells", 2));
   plxTileLayer::TileObject *a = nullptr, *b = nullptr;
   ASSERT_TRUE(l->getTileObject(0, 0, a));
   ASSERT_TRUE(l->getTileObject(1, 0, b));
   EXPECT_EQ(a->tileNode, b->tileNode);
   EXPECT_EQ(a->tileNode->referenceCount, 2u);
   // Two cells show frame 1 and one shows frame 2, which makes two nodes for three cells.
   EXPECT_EQ(map->getTileNodeCount(), 2u);
   EXPECT_EQ(strip->getReferenceCount(), usesBefore + 2) << "one use per node, not per cell";

   l->clearTile(0, 0);
   // Clearing one of two users lowers the count and leaves the node in place. b stays usable
   // because its own cell has not been cleared yet.
   EXPECT_EQ(b->tileNode->referenceCount, 1u);
   l->clearTile(1, 0);
   l->clearTile(2, 0);
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   EXPECT_EQ(strip->getReferenceCount(), usesBefore) << "released nodes give back their use";

   // Animations share unless a cell asks for its own controller.
   ASSERT_TRUE(l->setAnimatedTile(0, 1, "Spin", false));
   ASSERT_TRUE(l->setAnimatedTile(1, 1, "Spin", true));
   ASSERT_TRUE(l->setAnimatedTile(2, 1, "Spin", false));
   // Cells 0 and 2 share one controller and cell 1 has its own, so three cells use two.
   EXPECT_EQ(map->getAnimationControllerCount(), 2u);
   l->getTileObject(0, 1, a);
   l->getTileObject(2, 1, b);
   EXPECT_EQ(a->tileNode, b->tileNode) << "the next plain request shares the first matching node";

   // Shrinking keeps cell (0, 0) only and releases the rest.
   ASSERT_TRUE(l->setStaticTile(0, 0, "FourCells", 0));
   // Before this the map holds the node for frame 0 and the two animation controllers. The row
   // that used the controllers is cut off, so both have to go.
   ASSERT_TRUE(l->resizeLayer(1, 1));
   EXPECT_EQ(l->getTileType(0, 0), 0u);
   EXPECT_EQ(map->getTileNodeCount(), 1u);
   EXPECT_EQ(map->getAnimationControllerCount(), 0u);
}

TEST_F(TileTest, GridsThatCannotBeHeldOrDrawnAreRefused)
{
   struct Case
   {
      U32 countX, countY;
      F32 sizeX, sizeY;
      const char* warning;
   };
   // A count of 0, a product too large, a size of 0 and a negative size. The product 65536 * 65536
   // is 2^32, which wraps to 0 in 32 bits, so a check made after multiplying in U32 would not see
   // how large the grid is.
   const Case cases[] = {
      {0, 2, 1, 1, "plxTileMap::createTileLayer() - Invalid Tile Count [0/2]"},
      {65536, 65536, 1, 1, "plxTileMap::createTileLayer() - Invalid Tile Count [65536/65536]"},
      {2, 2, 0, 1, "plxTileMap::createTileLayer() - Invalid Tile Size [0.000000/1.000000]"},
      {2, 2, 1, -1, "plxTileMap::createTileLayer() - Invalid Tile Size [1.000000/-1.000000]"},
   };
   for (const Case& c : cases) {
      printed().clear();
      EXPECT_EQ(map->createTileLayer(c.countX, c.countY, c.sizeX, c.sizeY), 0) << c.warning;
      EXPECT_TRUE(wasPrinted(c.warning)) << c.warning;
   }
   // Infinity is greater than 0, so a test for positive sizes alone would let it through.
   EXPECT_FALSE(plxTileLayer::isValidGrid(1, 1, std::numeric_limits<F32>::infinity(), 1));
   EXPECT_EQ(map->getTileLayerCount(), 0u);
}

TEST_F(TileTest, ReplacingATileKeepsTheCellsSettingsAndAFailedPlacementEmptiesIt)
{
   plxTileLayer* l = layer();
   ASSERT_TRUE(l->setStaticTile(1, 1, "FourCells", 0));
   ASSERT_TRUE(l->setTileScript(1, 1, "hit"));
   ASSERT_TRUE(l->setTileCustomData(1, 1, "gold"));
   ASSERT_TRUE(l->setTileFlip(1, 1, true, false));
   // The cell changes from a static to an animated tile. The script, the custom data and the flip
   // belong to the cell and have to survive the change of node.
   ASSERT_TRUE(l->setAnimatedTile(1, 1, "Spin", false));
   EXPECT_EQ(l->getTileType(1, 1), 1u);
   EXPECT_STREQ(l->getTileScript(1, 1), "hit");
   EXPECT_STREQ(l->getTileCustomData(1, 1), "gold");
   EXPECT_EQ(call(l, {"getTileFlip", "1 1"}), "1 0");

   printed().clear();
   EXPECT_FALSE(l->setStaticTile(1, 1, "FourCells", 4));
   EXPECT_TRUE(wasPrinted(
      "plxTileLayer::setStaticTile() - Invalid Frame selected for plxImageMapDatablock Datablock! (FourCells, 4)"));
   // Type 3 is an empty cell. The refused frame does not bring the animated tile back: its node
   // has been released, as the count of 0 shows.
   EXPECT_EQ(l->getTileType(1, 1), 3u);
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   EXPECT_FALSE(l->setTileScript(1, 1, "x"));
   EXPECT_TRUE(wasPrinted("plxTileLayer::setTileScript() - Empty Tile Position! (1, 1)"));
   EXPECT_FALSE(l->setTileScript(-1, 0, "x"));
   EXPECT_TRUE(wasPrinted("plxTileLayer::setTileScript() - Invalid Tile Position! (-1, 0)"));

   // Active tiles name only active-tile classes; nothing else is created.
   const U32 before = Sim::getRootGroup()->size();
   // ScriptObject is a class the console can create, but it is not an active tile. The unchanged
   // size of the root group shows that no stray object was left there.
   EXPECT_EQ(l->setActiveTile(0, 0, "ScriptObject", ""), 0);
   EXPECT_TRUE(wasPrinted("plxTileMap::createActiveTileNode() - Couldn't create plxActiveTile class (ScriptObject)"));
   EXPECT_EQ(Sim::getRootGroup()->size(), before);
}

TEST_F(TileTest, CellsTakeTheirPositionAsOneArgumentOrTwo)
{
   plxTileLayer* l = layer();
   EXPECT_EQ(call(l, {"setStaticTile", "1 0", "FourCells", "2"}), "1");
   EXPECT_EQ(call(l, {"setStaticTile", "2", "1", "FourCells", "3"}), "1");
   EXPECT_EQ(call(l, {"getTileType", "1", "0"}), "static FourCells 2");
   EXPECT_EQ(call(l, {"getTileType", "2 1"}), "static FourCells 3");
   EXPECT_EQ(call(l, {"setTileCollisionScale", "2 1 0.5"}), "1");
   // The first 21 characters end with the number of polygon points, and the points after it are
   // not compared. The single factor 0.5 was used for both axes.
   EXPECT_EQ(call(l, {"getTileCollision", "2 1"}).substr(0, 21), "0 0.500000 0.500000 4");
   // The point count comes first, then the coordinates in one string. Afterwards the count reads 3
   // instead of 4 and the scale is still 0.5.
   EXPECT_EQ(call(l, {"setTileCollisionPolyCustom", "2", "1", "3", "-1 -1 1 -1 0 1"}), "1");
   EXPECT_EQ(call(l, {"getTileCollision", "2", "1"}).substr(0, 21), "0 0.500000 0.500000 3");
   printed().clear();
   // The lone "2" is only half a position, so too few arguments are left for the image map and the
   // frame.
   EXPECT_EQ(call(l, {"setStaticTile", "2", "FourCells"}), "0");
   EXPECT_TRUE(wasPrinted("plxTileLayer::setStaticTile() - Invalid number of parameters!"));
   EXPECT_EQ(call(l, {"getTileFlip", "0 0"}), "") << "an empty cell has no flips";
   call(l, {"setTileSize", "2"});
   EXPECT_EQ(call(l, {"getTileSize"}), "2.000000 2.000000");
   call(l, {"setAutoPanPolar", "450", "1"});
   // 450 degrees is one full turn and 90 more. The speed of 1 lies wholly along x, so angles are
   // measured from the y axis and not from x.
   EXPECT_NEAR(l->getAutoPan().x, 1.0f, 1e-5f);
   EXPECT_NEAR(l->getAutoPan().y, 0.0f, 1e-5f);
}

TEST_F(TileTest, TheLayerRecordIsExactAndLoadsBackInBothVersions)
{
   // Only cell (1, 0) is filled below, so the record shows an empty cell as well as a full one.
   plxTileLayer* l = layer(2, 1);
   l->setWrap(true, false);
   l->setPanPosition(0.5f, -2);
   l->setAutoPan(1, 0);
   ASSERT_TRUE(l->setStaticTile(1, 0, "FourCells", 3));
   l->setTileCustomData(1, 0, "gold");
   l->setTileScript(1, 0, "hit");
   l->setTileCollisionActive(1, 0, true);

   const std::string record = recordOf(l, 7);
   // Each save in this test uses a new key, because an object writes nothing the second time it
   // meets the same one.
   const size_t base = baseLengthOf(l, 8);
   plxTileLayer::TileObject* tile = nullptr;
   l->getTileObject(1, 0, tile);
   const std::string physics = written([&](Stream& s) { return tile->physics.saveStream(s, 9, 1); });
   Bytes expect;
   // After the ID and version come the tile counts, tile size, wrap flags, pan position and
   // auto-pan. The cells follow: a lone false for the empty cell (0, 0), then true and type 0 for
   // the static tile in (1, 0).
   expect << plxHeaderId("2DTL") << U32(3) << U32(2) << U32(1) << 1.0f << 1.0f << true << false << 0.5f << -2.0f
          << 1.0f << 0.0f << false << true << U32(0);
   expect.stream.writeString("FourCells");
   expect << U32(3);
   expect.raw(physics);
   expect.stream.writeString("gold");
   expect.stream.writeString("hit");
   expect << false << true << false << false;
   EXPECT_EQ(record.substr(base), expect.str());

   // Starts as a 1 x 1 layer, so the load has to take the grid size from the record to have a cell
   // (1, 0) at all.
   plxTileLayer* copy = layer(1, 1);
   ASSERT_TRUE(loadInto(copy, record));
   EXPECT_EQ(recordOf(copy, 10).substr(base), expect.str()) << "loaded, it writes the same record";
   EXPECT_STREQ(copy->getTileCustomData(1, 0), "gold");

   // Version 2 has no custom data.
   std::string old = record;
   patch<U32>(old, base + 4, 2);
   // A string is stored as a length byte followed by its characters. Taking out these five bytes
   // and setting the version, four bytes past the start, to 2 turns the record into the older
   // form.
   const std::string gold = std::string(1, '\4') + "gold";
   old.erase(old.find(gold), gold.size());
   plxTileLayer* older = layer(1, 1);
   ASSERT_TRUE(loadInto(older, old));
   EXPECT_EQ(older->getTileType(1, 0), 0u);
   // Custom data that was never set reads as null, not as an empty string.
   EXPECT_EQ(older->getTileCustomData(1, 0), nullptr);
   EXPECT_STREQ(older->getTileScript(1, 0), "hit");

   // A grid no layer can hold fails the load.
   std::string huge = record;
   // The two counts follow the ID and the version, at offsets 8 and 12. Their product is 2^32, the
   // same overflow that createTileLayer has to refuse.
   patch<U32>(huge, base + 8, 0x10000);
   patch<U32>(huge, base + 12, 0x10000);
   EXPECT_FALSE(loadInto(older, huge));
}

TEST_F(TileTest, TheMapListsEachLayerOnceAndForgetsDeletedOnes)
{
   plxTileLayer* a = layer();
   plxTileLayer* b = layer();
   plxTileLayer* c = layer();
   map->addTileLayer(a);
   EXPECT_EQ(map->getTileLayerCount(), 3u) << "a listed layer is not listed again";
   ASSERT_TRUE(a->setStaticTile(0, 0, "FourCells", 0));
   a->deleteObject();
   EXPECT_EQ(map->getTileLayerCount(), 2u);
   EXPECT_EQ(map->getTileNodeCount(), 0u) << "a deleted layer releases its nodes";
   // The layers behind a deleted one move down, so an index names a layer only until the list
   // changes. Its id stays valid.
   EXPECT_EQ(map->getTileLayer(0), S32(b->getId()));

   // Removing takes the layer off the list and leaves it alive without an owner, whereas
   // deleteObject above destroyed one.
   map->removeTileLayer(b);
   EXPECT_EQ(b->getOwningMap(), nullptr);
   EXPECT_EQ(map->getTileLayer(0), S32(c->getId()));
   printed().clear();
   map->deleteTileLayer(1);
   EXPECT_TRUE(wasPrinted("plxTileMap::deleteTileLayer() - Invalid Tile Layer '1'!  Currently '1' Layers available."));
   // An index out of range gives -1, unlike createTileLayer, which answers a refusal with 0.
   EXPECT_EQ(map->getTileLayer(1), -1);
   EXPECT_FALSE(b->setStaticTile(0, 0, "FourCells", 0)) << "a layer outside a map places nothing";
}

TEST_F(TileTest, ActiveTilesAreMadeByClassTickedStreamedAndReleased)
{
   plxTileLayer* l = layer(2, 1);
   // A refused class is never created: the next object takes the next id.
   SimObject* probe = make<SimObject>(nullptr, Sim::getRootGroup());
   // Ids are handed out in order, so an object created for a refused class and deleted again would
   // still leave a gap before the next one.
   const U32 idBefore = probe->getId();
   for (const char* refused : {"plxSceneObject", "SimObject", "NoSuchClass"})
      EXPECT_EQ(l->setActiveTile(0, 0, refused, ""), 0) << refused;
   EXPECT_EQ(make<SimObject>(nullptr, Sim::getRootGroup())->getId(), idBefore + 1);

   const S32 id = l->setActiveTile(0, 0, "plxTestTile", "");
   plxTestTile* tile = dynamic_cast<plxTestTile*>(Sim::findObject(U32(id)));
   ASSERT_NE(tile, nullptr);
   EXPECT_EQ(call(l, {"getTileType", "0 0"}), "active plxTestTile");
   EXPECT_EQ(map->getActiveTileCount(), 1u);
   plxTestTile* other = dynamic_cast<plxTestTile*>(Sim::findObject(U32(l->setActiveTile(1, 0, "plxTestTile", ""))));
   ASSERT_NE(other, nullptr);
   // The three components are copied into vectors because comparing the returned pointers would
   // only compare addresses.
   EXPECT_NE(std::vector<F32>(tile->getColour(), tile->getColour() + 3),
             std::vector<F32>(other->getColour(), other->getColour() + 3))
      << "each tile draws its own colour";

   // The map ticks its tiles; the brightness wraps once a second.
   map->integrateObject(0, 0.6f, nullptr);
   map->integrateObject(0, 0.6f, nullptr);
   // Two steps of 0.6 make 1.2, which wraps to 0.2.
   EXPECT_NEAR(tile->getTime(), 0.2f, 1e-5f);
   EXPECT_GE(tile->getBrightness(), 0.0f);
   EXPECT_LT(tile->getBrightness(), 1.0f);

   // The cell stores the class, no datablock, then the tile's own two blocks:
   // the base's empty one and the test tile's time.
   const std::string record = recordOf(l, 21);
   // Written out are the filled flag, type 2 for an active tile, the class name and an empty
   // datablock name. The bytes are searched for within the record, so the test does not depend on
   // the length of what comes before the cell.
   Bytes cellStart;
   cellStart << true << U32(2);
   cellStart.stream.writeString("plxTestTile");
   cellStart.stream.writeString("");
   cellStart << plxHeaderId("2DAT") << U32(1) << plxHeaderId("2DAT") << U32(1) << tile->getTime();
   EXPECT_NE(record.find(cellStart.str()), std::string::npos);
   plxTileLayer* copy = layer(1, 1);
   ASSERT_TRUE(loadInto(copy, record));
   plxTileLayer::TileObject* cell = nullptr;
   ASSERT_TRUE(copy->getTileObject(0, 0, cell));
   plxTestTile* loaded = dynamic_cast<plxTestTile*>(copy->activeTileAt(0, 0));
   ASSERT_NE(loaded, nullptr);
   EXPECT_EQ(loaded->getTime(), tile->getTime()) << "the time is read after the set-up hook ran";

   // A tile a script deletes leaves its cell safe to tick, draw and release.
   other->deleteObject();
   map->integrateObject(0, 0.1f, nullptr);
   worldView(-1, -1, 0.01f);
   // Gives the layer an extent of one unit per cell, so that drawing has an area in which to visit
   // the cell whose tile is gone.
   l->setArea(plxVector(0, 0), plxVector(2, 1));
   draw(l);
   static U8 sink[4096];
   MemStream out(sizeof(sink), sink);
   EXPECT_FALSE(l->saveStream(out, 30, 1)) << "nothing could be read back";
   EXPECT_TRUE(l->clearTile(1, 0));

   // Releasing the cell deletes its tile.
   EXPECT_TRUE(l->clearTile(0, 0));
   // The id is looked up because the pointer in tile no longer points to a living object here.
   EXPECT_EQ(Sim::findObject(U32(id)), nullptr);
   EXPECT_EQ(map->getActiveTileCount(), 2u) << "only the loaded copy's two tiles are left";
}

TEST_F(TileTest, AGunTurretChecksItsFrameAndDrawsOnlyWhileTracking)
{
   plxTileLayer* l = layer(1, 1);
   l->setArea(plxVector(0, 0), plxVector(1, 1));
   plxGunTurret* turret = dynamic_cast<plxGunTurret*>(Sim::findObject(U32(l->setActiveTile(0, 0, "plxGunTurret", ""))));
   ASSERT_NE(turret, nullptr);
   ASSERT_TRUE(turret->setImageMap("FourCells", 2));
   printed().clear();
   EXPECT_FALSE(turret->setImageMap("FourCells", 4));
   EXPECT_TRUE(wasPrinted("plxGunTurret::setImageMap() - Invalid Frame #4 for plxImageMapDatablock Datablock! (FourCells)"));
   EXPECT_EQ(turret->getFrame(), 2u) << "a refused frame keeps the previous one";
   EXPECT_FALSE(turret->setTrackObject("NoSuchObject"));
   EXPECT_TRUE(wasPrinted("plxGunTurret::setTrackObject() - Track Object is invalid! (NoSuchObject)"));

   worldView(-1, -1, 0.01f);
   draw(l);
   EXPECT_EQ(pixelAt(0.5f, 0.5f), ColorI(0, 0, 0, 255)) << "no tracked object, nothing drawn";
   plxSceneObject* target = makeObject(scene, "Tracked");
   // Straight above the middle of the cell and far outside it. The target itself is not drawn, so
   // a lit pixel can only come from the layer.
   target->setPositionVector(plxVector(0.5f, -100));
   ASSERT_TRUE(turret->setTrackObject("Tracked"));
   draw(l);
   EXPECT_NE(pixelAt(0.5f, 0.5f), ColorI(0, 0, 0, 255));
   target->deleteObject();
   EXPECT_EQ(turret->getTrackObject(), nullptr) << "a deleted target is let go";
}

TEST_F(TileTest, ALayerWidePolygonIsCutIntoTheCellsItCovers)
{
   plxTileLayer* l = layer(2, 1);
   ASSERT_TRUE(l->setStaticTile(0, 0, "FourCells", 0));
   ASSERT_TRUE(l->setStaticTile(1, 0, "FourCells", 0));
   // The polygon is given in the layer's own range of -1 to 1, whatever the number of cells. With
   // two columns, x from -1 to 0 is exactly column 0.
   const plxVector leftHalf[4] = {plxVector(-1, -1), plxVector(0, -1), plxVector(0, 1), plxVector(-1, 1)};
   l->setCollisionPolyCustom(4, leftHalf);
   plxTileLayer::TileObject *left = nullptr, *right = nullptr;
   l->getTileObject(0, 0, left);
   l->getTileObject(1, 0, right);
   EXPECT_TRUE(left->receiveCollision);
   EXPECT_EQ(left->physics.getCollisionPolyBasis().size(), 4u);
   EXPECT_FALSE(right->receiveCollision) << "a polygon that only touches a cell's edge leaves it alone";

   // The box from -1 to 1 has an area of 4. The diamond reaching 3 holds its corners, since 1 + 1
   // is less than 3, and so keeps the full 4. The one reaching 1.5 cuts a triangle with sides of
   // 0.5 off each corner: 4 * 0.125 = 0.5, which leaves 3.5.
   struct Case
   {
      std::vector<plxVector> polygon;
      F32 area;
   } cases[] = {
      {{plxVector(-2, -2), plxVector(2, -2), plxVector(2, 2), plxVector(-2, 2)}, 4.0f},       // covers the box
      {{plxVector(-0.5f, -0.5f), plxVector(0.5f, -0.5f), plxVector(0, 0.5f)}, 0.5f},          // inside it
      {{plxVector(0, -2), plxVector(2, -2), plxVector(2, 2), plxVector(0, 2)}, 2.0f},          // its right half
      {{plxVector(0, -3), plxVector(3, 0), plxVector(0, 3), plxVector(-3, 0)}, 4.0f},          // a diamond over it
      {{plxVector(0, -1.5f), plxVector(1.5f, 0), plxVector(0, 1.5f), plxVector(-1.5f, 0)}, 3.5f}, // corners cut off
   };
   for (const Case& c : cases) {
      Vector<plxVector> clipped;
      plxTileLayer::clipPolygonToBox(c.polygon.data(), U32(c.polygon.size()), plxVector(-1, -1), plxVector(1, 1),
                                     clipped);
      // Sums the cross products of neighbouring points, which gives twice the signed area. The
      // sign depends on which way round the points run, hence the absolute value and the half
      // below.
      F32 sum = 0;
      for (U32 i = 0; i < clipped.size(); i++) {
         const plxVector& a = clipped[i];
         const plxVector& b = clipped[(i + 1) % clipped.size()];
         EXPECT_LE(std::fabs(a.x), 1.0001f);
         EXPECT_LE(std::fabs(a.y), 1.0001f);
         sum += a.x * b.y - b.x * a.y;
      }
      EXPECT_NEAR(std::fabs(sum) * 0.5f, c.area, 1e-3f) << "a polygon of " << c.polygon.size() << " points";
   }
}

TEST_F(TileTest, CellBodiesStandWhereThePanPutsTheirCells)
{
   plxTileLayer* l = layer(3, 1);
   l->setArea(plxVector(0, 0), plxVector(3, 1));
   l->updateSpatialConfig(true);
   for (S32 x = 0; x < 3; x++)
      ASSERT_TRUE(l->setStaticTile(x, 0, "FourCells", 0));
   l->setTileCollisionActive(0, 0, true);
   l->setTileCollisionActive(2, 0, true);
   l->setWrap(true, false);
   // Panning by one tile moves the columns one place to the left, and wrapping brings column 0
   // back in at the right end.
   l->setPanPosition(1, 0);
   // A source whose owner decides its collisions may meet any body.
   plxPhysics anywhere;
   anywhere.setCollisionDetection(plxDetectCustom);
   const Vector<plxPhysics*>& bodies = l->getCollisionPhysicsList(anywhere, 1.0f, RectF());
   ASSERT_EQ(bodies.size(), 2u);
   // Columns 1, 2, 0 from the left edge: cell 2 in the middle, cell 0 last.
   EXPECT_VEC_NEAR(bodies[0]->getPosition(), 1.5f, 0.5f);
   EXPECT_VEC_NEAR(bodies[1]->getPosition(), 2.5f, 0.5f);
   EXPECT_STREQ(bodies[1]->getReferenceName(), "0 0") << "collisions name the cell";

   l->setWrap(false, false);
   // Without wrapping, cell 0 would stand at -0.5, left of the layer's edge at 0, so only cell 2
   // is offered.
   EXPECT_EQ(l->getCollisionPhysicsList(anywhere, 1.0f, RectF()).size(), 1u) << "cell 0 panned out of the layer";
}

// A long row of solid cells: a small source moving over a few of them is
// offered those alone, in the row's order; every other body still stands at
// its cell when the layer is saved, as if the query had placed it too.
TEST_F(TileTest, ACollisionQueryOffersTheBodiesNearItsSourceAndPlacesTheRestWhenRead)
{
   plxTileLayer* l = layer(1000, 1);
   l->setArea(plxVector(0, 0), plxVector(1000, 1));
   l->updateSpatialConfig(true);
   for (S32 x = 0; x < 1000; x++) {
      ASSERT_TRUE(l->setStaticTile(x, 0, "FourCells", 0));
      ASSERT_TRUE(l->setTileCollisionActive(x, 0, true));
   }
   plxPhysics source;
   // Half a unit in size, the source moves 2 * 0.5 = 1 unit to the right. Its lower edge is at
   // -0.25, a quarter unit above the row, so the query has to offer cells a little beyond the
   // search area too.
   source.setSize(plxVector(0.5f, 0.5f));
   source.setPosition(plxVector(500.2f, -0.5f));
   source.setLinearVelocity(plxVector(2, 0));
   RectF searchArea(500.0f, -0.75f, 1.5f, 0.5f);
   const Vector<plxPhysics*>& near = l->getCollisionPhysicsList(source, 0.5f, searchArea);
   ASSERT_GE(near.size(), 2u);
   EXPECT_LE(near.size(), 8u) << "a query reads the cells near its source, not the layer";
   for (U32 i = 0; i < near.size(); i++) {
      S32 x = 0, y = 0;
      ASSERT_EQ(sscanf(near[i]->getReferenceName(), "%d %d", &x, &y), 2);
      // The name gives the column back. Each body has to be exactly one column after the one
      // before, so this catches gaps and repeats as well as a wrong order.
      EXPECT_EQ(x, S32(near[0]->getPosition().x - 0.5f) + S32(i)) << "in the row's order";
      EXPECT_VEC_NEAR(near[i]->getPosition(), F32(x) + 0.5f, 0.5f);
   }

   // The far bodies take their places once something reads them.
   plxTileLayer::TileObject* far = nullptr;
   ASSERT_TRUE(l->getTileObject(7, 0, far));
   // Not placed by the query.
   EXPECT_VEC_NEAR(far->physics.getPosition(), 0.0f, 0.0f);
   // Four mebibytes on the heap, to leave room for the records of a thousand cells.
   std::vector<U8> bytes(1 << 22);
   MemStream out(U32(bytes.size()), bytes.data());
   ASSERT_TRUE(l->saveStream(out, 77, 0));
   // Cell 7 was outside the query, and saving gave it its place: 7 plus half a tile.
   EXPECT_VEC_NEAR(far->physics.getPosition(), 7.5f, 0.5f);
   // A cell switched off keeps where the queries left it; one switched on
   // after them is not moved by them.
   plxTileLayer::TileObject *off = nullptr, *late = nullptr;
   ASSERT_TRUE(l->getTileObject(900, 0, off));
   ASSERT_TRUE(l->setTileCollisionActive(900, 0, false));
   EXPECT_VEC_NEAR(off->physics.getPosition(), 900.5f, 0.5f);
   // The replaced tile starts with its body at the origin, and no query has run since. The save
   // uses a new key, so it really writes, and still has no place to give this body.
   ASSERT_TRUE(l->setStaticTile(901, 0, "FourCells", 1));
   ASSERT_TRUE(l->getTileObject(901, 0, late));
   ASSERT_TRUE(l->saveStream(out, 78, 0));
   EXPECT_VEC_NEAR(late->physics.getPosition(), 0.0f, 0.0f);
}

TEST_F(TileTest, AMovingObjectStopsAtTheFirstCellThatTakesCollisions)
{
   plxTileLayer* l = layer(3, 1);
   l->setArea(plxVector(0, 0), plxVector(3, 1));
   l->updateSpatialConfig(true);
   ASSERT_TRUE(l->setStaticTile(1, 0, "FourCells", 0));
   ASSERT_TRUE(l->setStaticTile(2, 0, "FourCells", 0));
   ASSERT_TRUE(l->setTileCollisionActive(2, 0, true)) << "cell 1 holds a tile but takes no collisions";
   l->setCollisionActive(false, true);
   // The handler stores the id of the object that was hit and the reference name it was given, so
   // the test can check both the layer and the cell.
   Con::evaluate("$tileHit = \"\"; function TileRunner::onCollision(%this, %dst, %srcRef, %dstRef)"
                 "{ $tileHit = %dst.getId() @ \"|\" @ %dstRef; }");
   plxSceneObject* runner = makeObject(scene, "TileRunner");
   runner->setSizeVector(plxVector(0.5f, 0.5f));
   runner->setPositionVector(plxVector(-3, 0.5f));
   runner->getPhysics().setLinearVelocity(plxVector(10, 0));
   runner->setCollisionActive(true, true);
   runner->setCollisionCallback(true);
   runner->updateSpatialConfig(true);
   // An update of no length moves nothing, so the whole way is covered in the one-second update
   // after it.
   scene->updateScene(0.0f);
   scene->updateScene(1.0f);
   // Unhindered the runner would go from -3 to 7. Cell 2 begins at 2 and half the runner's width
   // is 0.25, so its centre stops at 1.75, after passing over cell 1.
   EXPECT_NEAR(runner->getPosition().x, 1.75f, 1e-3f) << "stopped at cell 2's left edge";
   EXPECT_EQ(std::string(Con::getVariable("$tileHit")), l->getIdString() + std::string("|2 0"));
}
