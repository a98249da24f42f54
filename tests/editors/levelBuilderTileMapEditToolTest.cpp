// The level builder's tile tool: strokes that record each cell once and undo
// to how the cells were, strokes that change nothing, flood fill and select
// similar with their call limits, the brush's flags and refusals, the
// edit's changes to the scene put back, and steps whose datablock or layer
// is gone.
#include <gtest/gtest.h>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilderTileMapEditTool.h"
#include "platform/event.h"
#include "plx/content/plxAnimationDatablock.h"
#include "plx/plxSpriteFixture.h"
#include "plx/tiles/plxTileLayer.h"

namespace
{
// Drives the level builder's tile map tool over a real tile layer and reads the result back from
// the layer's cells, the undo history and script globals. The fixture wires scene, tile map, scene
// edit, window and tool together, with the tool active before a test body runs. Mouse events go
// straight to the tool's handlers as world points computed from a cell, so window pixel rounding
// plays no part. Brush and fill tests pass the tool an undo action held on the stack, while
// strokes, the delete key and applyToSelection leave their steps in the scene edit's history.
// Script callbacks count change notices and keep the last picked tile.
class TileMapEditToolTest : public SpriteTest
{
protected:
   void SetUp() override
   {
      SpriteTest::SetUp();
      // The base SetUp can skip the test. Returning here leaves the pointers null, and a skipped
      // test's body does not run.
      if (IsSkipped())
         return;
      scene = makeScene(nullptr, true);
      map = dynamic_cast<plxTileMap*>(scene->getGlobalTileMap());
      ASSERT_NE(map, nullptr);
      edit = make<LevelBuilderSceneEdit>("TileEdit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("TileWindow", Sim::getRootGroup());
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      window->resizeControl(Point2I(0, 0), Point2I(400, 300));
      window->setCurrentCameraPosition(0, 0, 100, 75);
      tool = make<LevelBuilderTileMapEditTool>("TileTool", Sim::getRootGroup());
      ASSERT_TRUE(edit->addTool(tool, false));
      ASSERT_TRUE(edit->activateTool(tool));
      // The layer's notice adds one to $changed, and a pick stores the layer, a space and the tile
      // in $picked. Both are plain script globals, so the count is set to 0 before the test body
      // starts.
      Con::evaluate("function plxTileLayer::onChanged(%this) { $changed++; }"
                    "function LevelBuilderTileMapEditTool::onTilePicked(%this, %l, %t) { $picked = %l SPC %t; }");
      Con::setIntVariable("$changed", 0);
   }

   // Creates a layer of 1 x 1 tiles through the map, which returns an object id. A failed
   // creation, or an id that is no tile layer, gives null.
   plxTileLayer* layer(U32 countX = 4, U32 countY = 4)
   {
      const S32 id = map->createTileLayer(countX, countY, 1.0f, 1.0f);
      plxTileLayer* l = dynamic_cast<plxTileLayer*>(Sim::findObject(U32(id)));
      if (l)
         l->updateSpatialConfig(true);
      return l;
   }

   /// The world point in the middle of a cell.
   static Point2F cellPoint(plxTileLayer* l, S32 x, S32 y)
   {
      // Adding a half lands in the middle of the cell and not on its edge: with 1 x 1 tiles, cell
      // (2, 3) is 2.5 and 3.5 units from the area's corner.
      const RectF area = l->getAreaRect();
      return Point2F(area.point.x + (F32(x) + 0.5f) * l->getTileSizeX(),
                     area.point.y + (F32(y) + 0.5f) * l->getTileSizeY());
   }
   // A single click by default. Tests that need a double click or a drag rectangle change the
   // returned status before sending it.
   LevelBuilderMouseStatus at(plxTileLayer* l, S32 x, S32 y, U8 modifier = 0)
   {
      LevelBuilderMouseStatus s;
      s.worldPoint = cellPoint(l, x, y);
      s.guiEvent.modifier = modifier;
      s.guiEvent.mouseClickCount = 1;
      return s;
   }

   // Reads the cell through the same readCell the undo records use. An empty cell gives -1, which
   // keeps it apart from a tile showing frame 0.
   static S32 frameAt(plxTileLayer* l, S32 x, S32 y)
   {
      UndoTileEditAction::CellState s;
      UndoTileEditAction::readCell(l, x, y, s);
      return *s.name ? s.frame : -1;
   }
   static std::string nameAt(plxTileLayer* l, S32 x, S32 y)
   {
      UndoTileEditAction::CellState s;
      UndoTileEditAction::readCell(l, x, y, s);
      return s.name;
   }
   // Counts the cells whose image name is not empty, whatever their frame.
   static S32 filled(plxTileLayer* l)
   {
      S32 n = 0;
      for (U32 x = 0; x < l->getTileCountX(); x++)
         for (U32 y = 0; y < l->getTileCountY(); y++)
            n += nameAt(l, S32(x), S32(y)).empty() ? 0 : 1;
      return n;
   }
   S32 changes() { return Con::getIntVariable("$changed"); }
   UndoManager* history() { return edit->getUndoManager(); }

   plxTileMap* map = nullptr;
   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
   LevelBuilderTileMapEditTool* tool = nullptr;
};
}

TEST_F(TileMapEditToolTest, AStrokeRecordsEachCellOnceAndUndoesToTheStateBeforeIt)
{
   plxTileLayer* l = layer();
   // Cell (0, 0) starts with frame 1 and (1, 0) starts empty, so one stroke covers both kinds of
   // state an undo must bring back.
   ASSERT_TRUE(l->setStaticTile(0, 0, "FourCells", 1));
   tool->editObject(l);
   tool->setMode(LevelBuilderTileMapEditTool::PAINT);
   tool->setImage("FourCells");
   tool->setFrame(2);
   tool->setCustomData("gold");

   // The pointer visits (0, 0), (0, 0), (1, 0), (0, 0): four events over two cells. Recording each
   // visit would give four records, and the later ones would hold the painted state in place of
   // the original one.
   EXPECT_TRUE(tool->onMouseDown(window, at(l, 0, 0)));
   EXPECT_TRUE(tool->onMouseDragged(window, at(l, 0, 0)));
   EXPECT_TRUE(tool->onMouseDragged(window, at(l, 1, 0)));
   EXPECT_TRUE(tool->onMouseDragged(window, at(l, 0, 0)));
   EXPECT_TRUE(tool->onMouseUp(window, at(l, 0, 0)));
   ASSERT_EQ(history()->getUndoCount(), 1u);
   EXPECT_STREQ(history()->getNextUndoName(), "Tile Edit");
   auto* step = dynamic_cast<UndoTileEditAction*>(history()->getUndoAction(0));
   ASSERT_NE(step, nullptr);
   EXPECT_EQ(step->getRecords().size(), 2u);
   // One notice for the whole stroke, not one for each cell painted.
   EXPECT_EQ(changes(), 1);
   EXPECT_EQ(frameAt(l, 1, 0), 2);
   EXPECT_STREQ(l->getTileCustomData(1, 0), "gold");

   edit->undoStep();
   EXPECT_EQ(frameAt(l, 0, 0), 1);
   // Custom data that was never set may come back as null or as an empty string; both count as
   // none.
   EXPECT_FALSE(l->getTileCustomData(0, 0) && *l->getTileCustomData(0, 0));
   EXPECT_EQ(frameAt(l, 1, 0), -1) << "empty again";
   // Undo and redo each raise one notice of their own, so the count goes 1, 2, 3.
   EXPECT_EQ(changes(), 2);
   edit->redoStep();
   EXPECT_EQ(frameAt(l, 0, 0), 2);
   EXPECT_EQ(changes(), 3);

   // Repainting what is there is no step and no notice; a press on no cell neither.
   EXPECT_TRUE(tool->onMouseDown(window, at(l, 1, 0)));
   EXPECT_TRUE(tool->onMouseUp(window, at(l, 1, 0)));
   LevelBuilderMouseStatus outside;
   outside.worldPoint.set(500, 500);
   EXPECT_TRUE(tool->onMouseDown(window, outside));
   EXPECT_TRUE(tool->onMouseUp(window, outside));
   EXPECT_EQ(history()->getUndoCount(), 1u);
   EXPECT_EQ(changes(), 3);
}

TEST_F(TileMapEditToolTest, FloodFillFollowsTheRegionAndKeepsToItsLimits)
{
   plxTileLayer* l = layer(5, 5);
   tool->editObject(l);
   // Given to the tool directly, so the fill runs without a mouse stroke and without the history.
   UndoTileEditAction a(l);

   // No brush image: an empty region stays empty.
   tool->floodFill(&a, 2, 2);
   EXPECT_EQ(filled(l), 0);

   // A region of one tile bordered by another fills exactly.
   for (S32 x = 0; x < 5; x++)
      l->setStaticTile(x, 2, "FourCells", 3);
   // The layer now has frame 1 in rows 0 and 1, frame 3 across row 2, and empty cells in rows 3
   // and 4. Row 2 is the border that the fill from (0, 0) must not cross.
   for (S32 x = 0; x < 5; x++)
      for (S32 y = 0; y < 2; y++)
         l->setStaticTile(x, y, "FourCells", 1);
   tool->setImage("FourCells");
   tool->setFrame(0);
   tool->floodFill(&a, 0, 0);
   S32 zeros = 0;
   for (S32 x = 0; x < 5; x++)
      for (S32 y = 0; y < 5; y++)
         zeros += frameAt(l, x, y) == 0 ? 1 : 0;
   // Five columns by two rows make 10 cells. The empty rows read as -1 and are not counted, so a
   // fill leaking past row 2 would raise the number.
   EXPECT_EQ(zeros, 10);
   EXPECT_EQ(frameAt(l, 0, 2), 3);

   // The region's own tile: only the start cell takes the other settings.
   tool->setFrame(3);
   // Brush and region now hold the same image and frame, and only the script differs. The start
   // cell (4, 2) gets it and its neighbour (3, 2) does not.
   tool->setTileScript("onStep();");
   tool->floodFill(&a, 4, 2);
   EXPECT_STREQ(l->getTileScript(4, 2), "onStep();");
   EXPECT_FALSE(l->getTileScript(3, 2) && *l->getTileScript(3, 2));

   // An empty region past the limit is filled only partly.
   plxTileLayer* big = layer(60, 60);
   // 60 x 60 gives 3600 empty cells in a single region, enough to run into the limit.
   tool->editObject(big);
   UndoTileEditAction b(big);
   tool->setTileScript("-");
   tool->floodFill(&b, 0, 0);
   const S32 painted = filled(big);
   // The lower bound shows that the fill spread well beyond its start before stopping. The upper
   // one leaves room for one cell more than the limit.
   EXPECT_GT(painted, 1000);
   EXPECT_LE(painted, LevelBuilderTileMapEditTool::FloodFillLimit + 1);

   // With the layer cleared, its cells are alike again, so selecting from the middle meets one
   // region of 3600 cells and has to stop at its own limit.
   big->clearLayer();
   tool->selectSimilar(30, 30);
   EXPECT_GT(tool->getSelection().size(), 500u);
   EXPECT_LE(tool->getSelection().size(), U32(LevelBuilderTileMapEditTool::SelectSimilarLimit + 1));
}

TEST_F(TileMapEditToolTest, TheBrushAppliesOnlyWhatItIsToldAndRefusesBadPolygons)
{
   plxTileLayer* l = layer();
   tool->editObject(l);
   UndoTileEditAction a(l);

   // A frame past the image map's frames paints frame 0 and stays at 0.
   tool->setImage("FourCells");
   tool->setFrame(9);
   tool->paintTile(&a, 0, 0);
   EXPECT_EQ(frameAt(l, 0, 0), 0);
   // Painting writes the corrected frame back to the brush, so a later paint starts from 0 and not
   // from 9.
   EXPECT_EQ(tool->getFrame(), 0);

   // Flip x applied with a custom polygon mirrors the polygon.
   tool->setFlipX("1");
   tool->setCollision("1");
   // The count and the coordinates come as strings, here three points as six numbers: (-0.5,
   // -0.5), (0.5, -0.5) and (0.25, 0.5).
   EXPECT_TRUE(tool->setCollisionPoly("3", "-0.5 -0.5 0.5 -0.5 0.25 0.5"));
   tool->paintTile(&a, 1, 0);
   plxTileLayer::TileObject* tile = nullptr;
   ASSERT_TRUE(l->getTileObject(1, 0, tile));
   ASSERT_NE(tile, nullptr);
   EXPECT_TRUE(tile->flipX);
   EXPECT_TRUE(tile->receiveCollision);
   ASSERT_EQ(tile->physics.getCollisionPolyBasis().size(), 3u);
   // Mirroring swaps the x values -0.5 and 0.5, which leaves the same set of values. Only the
   // third point, going from 0.25 to -0.25, tells a mirrored polygon from an unmirrored one.
   bool mirrored = false;
   for (const plxVector& p : tile->physics.getCollisionPolyBasis())
      mirrored = mirrored || std::fabs(p.x + 0.25f) < 1e-5f;
   EXPECT_TRUE(mirrored) << "the point at x 0.25 lands at -0.25";

   // A negative number stops applying flip x and keeps the value.
   tool->setFlipX("-1");
   EXPECT_FALSE(tool->getApplyFlipX());
   EXPECT_TRUE(tool->getFlipXValue());

   // Counts that do not match the numbers, or are too many, change nothing.
   std::string many = "65";
   std::string numbers;
   // 130 numbers make 65 points, so the count of 65 matches its numbers and the case is refused
   // for its size alone.
   for (S32 i = 0; i < 130; i++)
      numbers += "0.1 ";
   // Three points need six numbers and get four, two need four and get five, one count is
   // negative, and the last is too large.
   struct Case
   {
      const char* count;
      std::string numbers;
   } bad[] = {{"3", "0 0 1 1"}, {"2", "0 0 1 1 1"}, {"-1", ""}, {"65", numbers}};
   for (const Case& c : bad) {
      // Cleared for each case, so the message found was printed by that case and not by an earlier
      // one.
      printed().clear();
      EXPECT_FALSE(tool->setCollisionPoly(c.count, c.numbers.c_str())) << c.count;
      EXPECT_TRUE(wasPrinted("Invalid Polygon specified in LevelBuilderTileMapEditTool::setCollisionPoly()."));
      // The three points set earlier must survive each refusal.
      EXPECT_EQ(tool->getBrushPolygon().size(), 3u);
   }
   // An empty polygon is accepted, unlike the bad ones: the call returns true and the brush stops
   // applying a polygon.
   EXPECT_TRUE(tool->setCollisionPoly("", ""));
   EXPECT_FALSE(tool->getApplyPolygon());

   // An image that names no datablock clears the cell.
   tool->setImage("NoSuchImage");
   tool->paintTile(&a, 1, 0);
   EXPECT_EQ(frameAt(l, 1, 0), -1);

   // applyToSelection paints only with the select sub-tool.
   tool->setImage("FourCells");
   tool->setFrame(2);
   // Selecting (3, 3) directly leaves the sub-tool alone, so the same selection can be tried first
   // under PAINT and then under SELECT.
   tool->select(3, 3);
   tool->setMode(LevelBuilderTileMapEditTool::PAINT);
   tool->applyToSelection();
   EXPECT_EQ(frameAt(l, 3, 3), -1);
   tool->setMode(LevelBuilderTileMapEditTool::SELECT);
   tool->applyToSelection();
   EXPECT_EQ(frameAt(l, 3, 3), 2);
   // This step is named "Edit Tile", while a mouse stroke's step is named "Tile Edit".
   EXPECT_STREQ(history()->getNextUndoName(), "Edit Tile");
   // The paintTile calls above raised no notice either: the count has stayed at 0 for the whole
   // test.
   EXPECT_EQ(changes(), 0) << "applying to the selection raises no notice";
}

TEST_F(TileMapEditToolTest, AnEditChangesTheSceneAndPutsItBack)
{
   plxTileLayer* below = layer();
   plxTileLayer* l = layer();
   plxTileLayer* above = layer();
   // Values other than zero, so that the zeroing during the edit and the return to them afterwards
   // can both be seen.
   l->setAutoPan(2, 3);
   l->setPanPosition(4, 5);
   ASSERT_TRUE(edit->getGridVisible());

   tool->editObject(l);
   EXPECT_EQ(l->getAutoPan().x, 0.0f);
   EXPECT_EQ(l->getPanPosition().y, 0.0f);
   EXPECT_TRUE(l->getGridActive());
   EXPECT_TRUE(l->getDebugMask() & 32);
   // The other layers are faded while one is edited, the lower one to 0.25 and the upper one to
   // 0.1. The edited layer keeps full alpha.
   EXPECT_FLOAT_EQ(below->getBlendColour().alpha, 0.25f);
   EXPECT_FLOAT_EQ(above->getBlendColour().alpha, 0.1f);
   EXPECT_FLOAT_EQ(l->getBlendColour().alpha, 1.0f);
   // The scene edit's grid goes off while the layer's own grid is on; finishing swaps them back.
   EXPECT_FALSE(edit->getGridVisible());
   EXPECT_EQ(call(tool, {"getTileSize"}), "1.000000 1.000000");

   tool->finishEdit();
   EXPECT_EQ(l->getAutoPan().x, 2.0f);
   EXPECT_EQ(l->getPanPosition().y, 5.0f);
   EXPECT_FALSE(l->getGridActive());
   EXPECT_FALSE(l->getDebugMask() & 32);
   EXPECT_FLOAT_EQ(below->getBlendColour().alpha, 1.0f);
   EXPECT_FLOAT_EQ(above->getBlendColour().alpha, 1.0f);
   EXPECT_TRUE(edit->getGridVisible());
   // With no layer under edit the script method answers zeros.
   EXPECT_EQ(call(tool, {"getTileSize"}), "0.000000 0.000000");

   // Anything but a tile layer is refused.
   printed().clear();
   // Called through script, where the argument is an object name, so a window can be offered as
   // the layer.
   call(tool, {"editObject", "TileWindow"});
   EXPECT_TRUE(wasPrinted("Invalid object passed to LevelBuilderTileMapEditTool::editObject"));
   EXPECT_EQ(tool->getEditedLayer(), nullptr);

   // A layer that left its scene ends the edit at the next render.
   tool->editObject(l);
   // Taking the layer out of the scene does not tell the tool. The overlay render is called by
   // hand because that is where the tool notices, and the edit then ends with the grid restored as
   // finishEdit does.
   scene->removeFromScene(l);
   tool->onRenderOverlay(window);
   EXPECT_EQ(tool->getEditedLayer(), nullptr);
   EXPECT_TRUE(edit->getGridVisible());
}

TEST_F(TileMapEditToolTest, SelectionEyeDropperAndDeleteKey)
{
   plxTileLayer* l = layer();
   for (S32 x = 0; x < 4; x++)
      l->setStaticTile(x, 0, "FourCells", 1);
   tool->editObject(l);

   // No mode is set first: a new tool that has just been given a layer selects on a press.
   tool->onMouseDown(window, at(l, 1, 0));
   tool->onMouseUp(window, at(l, 1, 0));
   tool->onMouseDown(window, at(l, 2, 0, SI_LCTRL));
   tool->onMouseUp(window, at(l, 2, 0));
   EXPECT_EQ(tool->getSelection().size(), 2u);
   tool->onMouseDown(window, at(l, 2, 0, SI_LCTRL));
   tool->onMouseUp(window, at(l, 2, 0));
   EXPECT_EQ(tool->getSelection().size(), 1u) << "ctrl toggles";

   // A double click adds the cells of the same tile.
   LevelBuilderMouseStatus twice = at(l, 0, 0);
   twice.guiEvent.mouseClickCount = 2;
   // The walk starts at (0, 0) and meets (1, 0), which is already selected. The same tile at (2,
   // 0) and (3, 0) lies beyond it and is not reached, so the selection is those first two cells.
   tool->onMouseDown(window, twice);
   tool->onMouseUp(window, twice);
   // The selected cell (1, 0) stops the walk along the row.
   EXPECT_EQ(tool->getSelection().size(), 2u);

   // A shift rectangle selects every cell it covers.
   tool->onMouseDown(window, at(l, 1, 1, SI_LSHIFT));
   LevelBuilderMouseStatus end = at(l, 2, 3);
   const Point2F from = cellPoint(l, 1, 1), to = cellPoint(l, 2, 3);
   // The rectangle runs from the middle of (1, 1) to the middle of (2, 3) and touches two columns
   // and three rows, hence six cells after the release.
   end.dragRectWorldNormalized = RectF(from.x, from.y, to.x - from.x, to.y - from.y);
   tool->onMouseDragged(window, end);
   EXPECT_TRUE(tool->getSelection().empty()) << "the rectangle waits for the release";
   tool->onMouseUp(window, end);
   EXPECT_EQ(tool->getSelection().size(), 6u);

   tool->setMode(LevelBuilderTileMapEditTool::EYE);
   tool->onMouseDown(window, at(l, 3, 0));
   tool->onMouseUp(window, at(l, 3, 0));
   // The callback's text is the layer's id followed by the cell's x and y, joined by spaces.
   EXPECT_EQ(std::string(Con::getVariable("$picked")), std::string(l->getIdString()) + " 3 0");

   // Delete erases the selection into one step.
   tool->setMode(LevelBuilderTileMapEditTool::SELECT);
   tool->onMouseDown(window, at(l, 0, 0));
   tool->onMouseUp(window, at(l, 0, 0));
   GuiEvent del;
   del.keyCode = KEY_DELETE;
   EXPECT_FALSE(tool->onKeyDown(window, del)) << "not consumed";
   EXPECT_EQ(frameAt(l, 0, 0), -1);
   // A single step also shows that the selecting and the eye dropper before it recorded nothing.
   EXPECT_EQ(history()->getUndoCount(), 1u);
   EXPECT_EQ(changes(), 1);
}

TEST_F(TileMapEditToolTest, UndoSkipsALostDatablockAndStepsLeaveWithTheirLayer)
{
   // A 16 x 8 image cut into 8 x 8 cells has two frames, 0 and 1. It is a datablock of the test's
   // own, so it can be deleted without touching FourCells.
   writeImage("extraCells", pattern(16, 8, 7));
   plxImageMapDatablock* extra =
      makeImageMap("ExtraCells", {{"imageName", "extraCells"}, {"cellWidth", "8"}, {"cellHeight", "8"}});
   ASSERT_NE(extra, nullptr);
   plxTileLayer* l = layer();
   ASSERT_TRUE(l->setStaticTile(0, 0, "ExtraCells", 1));
   ASSERT_TRUE(l->setStaticTile(1, 0, "FourCells", 1));
   tool->editObject(l);
   tool->setMode(LevelBuilderTileMapEditTool::PAINT);
   tool->setImage("FourCells");
   tool->setFrame(3);
   // One stroke over two cells: its step remembers ExtraCells frame 1 for (0, 0) and FourCells
   // frame 1 for (1, 0).
   tool->onMouseDown(window, at(l, 0, 0));
   tool->onMouseDragged(window, at(l, 1, 0));
   tool->onMouseUp(window, at(l, 1, 0));
   ASSERT_EQ(history()->getUndoCount(), 1u);
   const S32 before = changes();

   // The step's record for (0, 0) now names an image that no longer exists, while the record for
   // (1, 0) can still be put back.
   extra->deleteObject();
   printed().clear();
   edit->undoStep();
   EXPECT_EQ(frameAt(l, 1, 0), 1) << "the other cells still go back";
   // The undo still raises its one notice although a cell was skipped.
   EXPECT_EQ(changes(), before + 1);

   l->deleteObject();
   // The undone step sits on the redo side by now, so both counts are added to show that it has
   // left the history altogether.
   EXPECT_EQ(history()->getUndoCount() + history()->getRedoCount(), 0u);
}
