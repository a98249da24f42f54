// The level builder's tile tool in a window, fed mouse and key input from
// gui/journals/tileMapEditToolInput.txt: a paint stroke becomes one step
// that undoes to the cells before it, the eye dropper reports the cell, and
// the delete key erases the selection; the edit's changes to the scene are
// put back when it ends.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function plxTileLayer::onChanged(%this) { $TM::changed++; }
function TileTool::onTilePicked(%this, %layer, %tile) { $TM::picked = %layer SPC %tile; }

function tileMapEditToolTest()
{
   // Image maps need the canvas's GL.
   new plxImageMapDatablock(ToolCells) { imageName = "plx/images/cells"; cellWidth = 20; cellHeight = 70; };
   new plxSceneGraph(TileScene);
   $map = TileScene.getGlobalTileMap();

   new LevelBuilderSceneEdit(TileEdit);
   new LevelBuilderTileMapEditTool(TileTool);
   levelBuilderScene(Screen, TileWindow, TileScene, TileEdit, true);
   // Made while the window holds the scene still, and sized by setters that
   // leave the refresh to the scene: it is found where it is, unmoved.
   $layer = $map.createTileLayer("4 4", "10 10");
   $layer.setSizeX(40);
   $layer.setSizeY(40);
   checkEq("the fresh layer is picked at once", TileScene.pickPoint(15, 15), $layer.getId() @ " ");
   checkEq("in its corner cell", $layer.pickTile(15, 15), "3 3");
   check("a first tile", $layer.setStaticTile(0, 0, ToolCells, 1));
   TileWindow.setCurrentCameraPosition(0, 0, 100, 75);
   // Before the tool is active it has no window to edit in: it says so.
   %out = captureOutput("TileTool.editObject(" @ $layer @ ");");
   check("a tool not yet active says why it edits nothing", strstr(%out,
      "LevelBuilderTileMapEditTool::editObject - TileTool does not edit " @ $layer @ ": the tool edits only while " @
      "it is the active tool of a scene edit shown in a window. Make it active first " @
      "(sceneEdit.setActiveTool(TileTool);), then call editObject.\n") >= 0);
   checkEq("and edits nothing", TileTool.getTileSize(), "0.000000 0.000000");
   check("the tile tool activates", levelBuilderActivate(TileEdit, TileTool));
   checkEq("its name", TileTool.getToolName(), "Tile Map Tool");

   %out = captureOutput("TileTool.editObject(TileEdit);");
   check("anything but a tile layer is refused",
         strstr(%out, "Invalid object passed to LevelBuilderTileMapEditTool::editObject") >= 0);
   checkEq("no layer, no tile size", TileTool.getTileSize(), "0.000000 0.000000");
   %out = captureOutput("TileTool.setCollisionPoly(2, \"0 0 1\");");
   check("a polygon short of numbers is refused",
         strstr(%out, "Invalid Polygon specified in LevelBuilderTileMapEditTool::setCollisionPoly().") >= 0);

   TileTool.editObject($layer);
   checkEq("the layer's tile size", TileTool.getTileSize(), "10.000000 10.000000");
   check("the editor's grid is hidden while editing", !TileEdit.getGridVisibility());
   TileTool.setPaintTool();
   TileTool.setImage(ToolCells);
   TileTool.setFrame(3);
   TileTool.setCustomData("gold");
   $TM::changed = 0;
   guiAfterFrame("playJournal(\"gui/journals/tileMapEditToolInput.jrn\");");
}

function tileAfterStroke()
{
   checkEq("the stroke painted the first cell", $layer.getTileType(0, 0), "static ToolCells 3");
   checkEq("and the second", $layer.getTileType(1, 0), "static ToolCells 3");
   checkEq("with the custom data", $layer.getTileCustomData(1, 0), "gold");
   checkEq("one step", LevelBuilderUndoManager.getUndoCount(), 1);
   checkEq("named", LevelBuilderUndoManager.getNextUndoName(), "Tile Edit");
   checkEq("one change notice", $TM::changed, 1);
   LevelBuilderUndoManager.undo();
   checkEq("undo puts the first cell back", $layer.getTileType(0, 0), "static ToolCells 1");
   checkEq("and empties the second", $layer.getTileType(1, 0), "");
   LevelBuilderUndoManager.redo();
   checkEq("redo paints again", $layer.getTileType(1, 0), "static ToolCells 3");
   checkEq("each undo and redo notices", $TM::changed, 3);
}

function tileAfterEye()
{
   checkEq("the eye dropper names the layer and cell", $TM::picked, $layer.getId() SPC "2 1");
   checkEq("and changes nothing", LevelBuilderUndoManager.getUndoCount(), 1);
}

function tileAfterDelete()
{
   checkEq("delete erased the selected cell", $layer.getTileType(1, 0), "");
   checkEq("in a step of its own", LevelBuilderUndoManager.getUndoCount(), 2);
}

function tileDone()
{
   TileTool.finishEdit();
   check("the editor's grid is back", TileEdit.getGridVisibility());
   Screen.delete();
   TileEdit.delete();
   TileTool.delete();
   checkDone();
}

if (guiOpenCanvas("tile map edit tool by input"))
   tileMapEditToolTest();
else
   checkDone();
